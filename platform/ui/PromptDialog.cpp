#include "platform/ui/PromptDialog.h"

#include "platform/ui/PromptPathChooser.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace {

// The screen the box comes up on: the one of the window in front, else the primary one.
int ScreenHeight()
{
    if (QWidget* w = QApplication::activeWindow(); w && w->screen())
        return w->screen()->geometry().height();
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 1080;
}

} // namespace

QString TenFootDialogStyle(int ScreenHeight)
{
    const int text = qMax(13, qRound(kDialogTextAt1080 * ScreenHeight / 1080.0));
    const int line = qMax(2, text / 8);
    return QStringLiteral("QMessageBox, QMessageBox QLabel, QMessageBox QPushButton { font-size: %1px; }"
                          " QMessageBox QPushButton { min-width: %2px; padding: %3px %4px; border: %5px solid #5A6E8C;"
                          " border-radius: %3px; background: #1A3366; color: white; }"
                          " QMessageBox QPushButton:focus { border: %5px solid #FFD700; background: #2E5AA8; }")
        .arg(text)
        .arg(text * 5)
        .arg(text / 3)
        .arg(text)
        .arg(line);
}

namespace {

class DialogPrompt : public IPrompt
{
public:
    int Show(const QString& text, TMsgDlgType type, unsigned buttons) override
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            qWarning("%s", qPrintable(text));
            return (buttons & mbYes) ? mrYes : mrOk;
        }
        QMessageBox box;
        box.setStyleSheet(TenFootDialogStyle(ScreenHeight()));
        box.setText(text);
        box.setIcon(type == TMsgDlgType::mtError      ? QMessageBox::Critical
                : type == TMsgDlgType::mtWarning      ? QMessageBox::Warning
                : type == TMsgDlgType::mtConfirmation ? QMessageBox::Question
                                                      : QMessageBox::Information);
        struct B
        {
            unsigned bit;
            QMessageBox::StandardButton std;
            int result;
        };
        const B map[] = {{mbYes, QMessageBox::Yes, mrYes}, {mbNo, QMessageBox::No, mrNo}, {mbOK, QMessageBox::Ok, mrOk},
            {mbCancel, QMessageBox::Cancel, mrCancel}, {mbAbort, QMessageBox::Abort, mrAbort},
            {mbRetry, QMessageBox::Retry, mrRetry}, {mbIgnore, QMessageBox::Ignore, mrIgnore}};
        QMessageBox::StandardButtons sb;
        for (const B& b : map)
            if (buttons & b.bit) sb |= b.std;
        if (!sb) sb = QMessageBox::Ok;
        box.setStandardButtons(sb);
        const int r = box.exec();
        for (const B& b : map)
            if (r == b.std) return b.result;
        return mrCancel;
    }
    QString ChooseFolder(const QString& Title, const QString& AcceptText, const QString& StartDir) override
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return IPrompt::ChooseFolder(Title, AcceptText, StartDir);
        return ChoosePathInDialog(tPathChoice::Folder, Title, AcceptText, QString(), StartDir);
    }
    QString ChooseFile(const QString& Title, const QString& Filter, const QString& StartDir) override
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return IPrompt::ChooseFile(Title, Filter, StartDir);
        return ChoosePathInDialog(tPathChoice::File, Title, QStringLiteral("Open"), Filter, StartDir);
    }
};

} // namespace

std::unique_ptr<IPrompt> CreateLinuxPrompt()
{
    return std::make_unique<DialogPrompt>();
}
