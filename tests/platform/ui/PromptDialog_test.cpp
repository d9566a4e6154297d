// The message-box dialog: the buttons asked for are offered, and the button pressed comes back
// with the original numbering.
#include "platform/ui/PromptDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

// Show blocks until the box is answered, so the test presses the button from a timer that fires
// inside the box's own event loop. The timer has to be started before Show is called.
TEST(PromptDialog, OffersTheButtonsAndAnswersWithThePressedOne)
{
    const std::unique_ptr<IPrompt> dialog = CreateLinuxPrompt();
    // The last row asks for no buttons at all and still expects an Ok button, so that the box can
    // be closed, along with the information icon.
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
        // Declared afresh for each case, so nothing read from the previous box can satisfy the
        // checks of this one.
        QString text;
        QMessageBox::StandardButtons offered;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The first ticks may come before the box is up; the timer keeps running and tries
            // again a millisecond later.
            if (!box)
                return;
            // Stopped before the click, so that no later tick handles the box a second time.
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

// Read from the sofa: the box's text grows with the screen (30 px on 1080 lines, 60 on 2160),
// never below the desktop's 13 px, and the button with the focus is framed.
TEST(PromptDialog, TextScalesWithTheScreenAndTheFocusIsFramed)
{
    // The size is the height divided by 36: 1080 gives 30, 2160 gives 60 and 720 gives 20. A
    // height of 300 would give about 8, so the lower limit of 13 applies.
    const struct
    {
        int height;
        const char* size;
    } cases[] = {{1080, "font-size: 30px"}, {2160, "font-size: 60px"}, {720, "font-size: 20px"}, {300, "font-size: 13px"}};
    for (const auto& c : cases)
        EXPECT_TRUE(TenFootDialogStyle(c.height).contains(c.size)) << c.height << ": " << TenFootDialogStyle(c.height).toStdString();
    EXPECT_TRUE(TenFootDialogStyle(1080).contains("QPushButton:focus { border"));

    // The box shown carries the style.
    const std::unique_ptr<IPrompt> dialog = CreateLinuxPrompt();
    QString style;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        answer.stop();
        // Read before the click, while the box is still open.
        style = box->styleSheet();
        box->button(QMessageBox::Ok)->click();
    });
    answer.start(1);
    EXPECT_EQ(dialog->Show("Folder offline", TMsgDlgType::mtError, mbOK), mrOk);
    // The size follows the screen the test runs on, so only the presence of a font size is
    // checked.
    EXPECT_TRUE(style.contains("font-size:")) << style.toStdString();
}
