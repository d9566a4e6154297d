/*
 * Routes message boxes to the installed prompt and onto the UI thread. The free functions call the
 * prompt directly when they already run there or no application exists; otherwise they post the
 * call to the application's thread.
 */
#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <atomic>

namespace {

class WindowlessPrompt : public IPrompt
{
public:
    int Show(const QString& text, TMsgDlgType, unsigned buttons) override
    {
        qWarning("%s", qPrintable(text));
        return (buttons & mbYes) ? mrYes : mrOk;
    }
};

WindowlessPrompt g_windowless;
std::atomic<IPrompt*> g_prompt{&g_windowless};

bool onUiThread()
{
    auto* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

} // namespace

IPrompt& Prompt()
{
    return *g_prompt.load();
}

void SetPrompt(IPrompt* prompt)
{
    g_prompt.store(prompt ? prompt : &g_windowless);
}

void ShowMessage(const QString& text)
{
    if (onUiThread()) {
        Prompt().Show(text, TMsgDlgType::mtCustom, mbOK);
        return;
    }
    // The lambda owns a copy of the text, because the caller may have returned before it runs.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [text] { Prompt().Show(text, TMsgDlgType::mtCustom, mbOK); },
        Qt::QueuedConnection);
}

int MessageDlg(const QString& text, TMsgDlgType type, unsigned buttons)
{
    if (onUiThread())
        return Prompt().Show(text, type, buttons);
    // Stays the answer if the call cannot be delivered.
    int result = mrCancel;
    // Capturing by reference works since this thread waits for the end; on the UI thread itself
    // this connection would deadlock, hence the check above.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { result = Prompt().Show(text, type, buttons); },
        Qt::BlockingQueuedConnection);
    return result;
}

int MessageDlgCaptioned(const QString& caption, const QString& text, TMsgDlgType type, unsigned buttons)
{
    if (onUiThread())
        return Prompt().ShowCaptioned(caption, text, type, buttons);
    int result = mrCancel;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&] { result = Prompt().ShowCaptioned(caption, text, type, buttons); },
        Qt::BlockingQueuedConnection);
    return result;
}
