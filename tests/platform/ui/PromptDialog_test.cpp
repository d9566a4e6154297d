// The message-box dialog: the buttons asked for are offered, and the button pressed comes back
// with the original numbering.
#include "platform/ui/PromptDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

TEST(PromptDialog, OffersTheButtonsAndAnswersWithThePressedOne)
{
    const std::unique_ptr<IPrompt> dialog = CreateLinuxPrompt();
    const struct
    {
        TMsgDlgType type;
        unsigned buttons;
        QMessageBox::StandardButtons offered;
        QMessageBox::StandardButton press;
        QMessageBox::Icon icon;
        int result;
    } cases[] = {
        {TMsgDlgType::mtConfirmation, mbYes | mbNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Question, mrNo},
        {TMsgDlgType::mtConfirmation, mbYes | mbNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::Question, mrYes},
        {TMsgDlgType::mtWarning, mbOK | mbCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Warning, mrCancel},
        {TMsgDlgType::mtError, mbAbort | mbRetry | mbIgnore, QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
            QMessageBox::Ignore, QMessageBox::Critical, mrIgnore},
        {TMsgDlgType::mtCustom, 0, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Information, mrOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.press));
        QString text;
        QMessageBox::StandardButtons offered;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            answer.stop();
            text = box->text();
            offered = box->standardButtons();
            icon = box->icon();
            box->button(c.press)->click();
        });
        answer.start(1);
        EXPECT_EQ(dialog->Show("Delete it?", c.type, c.buttons), c.result);
        EXPECT_EQ(text, "Delete it?");
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(icon, c.icon);
    }
}
