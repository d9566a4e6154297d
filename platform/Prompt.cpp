#include "Prompt.h"
#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <atomic>

namespace {
class DialogPrompts : public PromptService
{
public:
    int Show(const QString& text, TMsgDlgType type, unsigned buttons) override
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            qWarning("%s", qPrintable(text));
            return (buttons & mbYes) ? mrYes : mrOk;
        }
        QMessageBox box;
        box.setText(text);
        box.setIcon(type == TMsgDlgType::mtError ? QMessageBox::Critical
                    : type == TMsgDlgType::mtWarning ? QMessageBox::Warning
                    : type == TMsgDlgType::mtConfirmation ? QMessageBox::Question
                                                          : QMessageBox::Information);
        struct B { unsigned bit; QMessageBox::StandardButton std; int result; };
        const B map[] = {{mbYes, QMessageBox::Yes, mrYes}, {mbNo, QMessageBox::No, mrNo}, {mbOK, QMessageBox::Ok, mrOk},
                         {mbCancel, QMessageBox::Cancel, mrCancel}, {mbAbort, QMessageBox::Abort, mrAbort},
                         {mbRetry, QMessageBox::Retry, mrRetry}, {mbIgnore, QMessageBox::Ignore, mrIgnore}};
        QMessageBox::StandardButtons sb;
        for (const B& b : map) if (buttons & b.bit) sb |= b.std;
        if (!sb) sb = QMessageBox::Ok;
        box.setStandardButtons(sb);
        const int r = box.exec();
        for (const B& b : map) if (r == b.std) return b.result;
        return mrCancel;
    }
};

DialogPrompts g_dialogs;
std::atomic<PromptService*> g_service{&g_dialogs};

bool onUiThread()
{
    auto* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}
}

PromptService& Prompts() { return *g_service.load(); }
void SetPromptService(PromptService* service) { g_service.store(service ? service : &g_dialogs); }

void ShowMessage(const QString& text)
{
    if (onUiThread()) {
        Prompts().Show(text, TMsgDlgType::mtCustom, mbOK);
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), [text] { Prompts().Show(text, TMsgDlgType::mtCustom, mbOK); },
                              Qt::QueuedConnection);
}

int MessageDlg(const QString& text, TMsgDlgType type, unsigned buttons)
{
    if (onUiThread()) return Prompts().Show(text, type, buttons);
    int result = mrCancel;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { result = Prompts().Show(text, type, buttons); },
                              Qt::BlockingQueuedConnection);
    return result;
}

int ScriptedPrompts::Show(const QString& text, TMsgDlgType, unsigned buttons)
{
    shown.append(text);
    if (!answers.isEmpty()) return answers.takeFirst();
    if (defaultAnswer >= 0) return defaultAnswer;
    return (buttons & mbYes) ? mrYes : mrOk;
}

ScopedScriptedPrompts::ScopedScriptedPrompts() { SetPromptService(&prompts_); }
ScopedScriptedPrompts::~ScopedScriptedPrompts() { SetPromptService(nullptr); }
