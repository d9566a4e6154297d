#include "platform/ui/PromptDialog.h"

#include <QApplication>
#include <QMessageBox>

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
};

} // namespace

std::unique_ptr<IPrompt> CreateLinuxPrompt()
{
    return std::make_unique<DialogPrompt>();
}
