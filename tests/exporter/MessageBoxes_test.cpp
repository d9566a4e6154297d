// The desktop message boxes the exporter and the controller show, in-process: a box is as wide
// as its longest line (a long file path is neither cut nor wrapped), a short one stays small,
// its caption is the program's, its text is shown as written (no markup), and the wide
// question with captioned buttons grows for a long text instead of cutting it.
#include "widgets/TGX_MessageBoxes.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct tSeen
{
    QString Caption;
    int LabelWidth = 0;
    int LabelHeight = 0;
    int TextWidth = 0;    // the widest line in the label's font
    int TextHeight = 0;   // the height the label's text needs at the label's width
    int WrappedWidth = 0; // the width it takes there, wrapped
    int BoxWidth = 0;
    Qt::TextFormat Format = Qt::AutoText;
    QRect ButtonsBox; // the buttons' bounding box, in the dialog
};

// Shows a box through Show; once it is up and laid out, measures it and presses its first
// button (a bounded number of polls, then the box is closed unmeasured).
tSeen Measure(const QString& LabelName, const std::function<void()>& Show)
{
    tSeen seen;
    int polls = 0, ticks = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QDialog* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) box = d;
        if (++ticks > 1000 && box) { // never laid out as expected: close it unmeasured
            box->reject();
            return;
        }
        if (!box) return;
        auto* label = box->findChild<QLabel*>(LabelName);
        if (!label) return;
        ++polls;
        // The box fits itself once it is shown; give its layout a few turns.
        if (polls < 5) return;
        const QFontMetrics fm(label->font());
        seen.Caption = box->windowTitle();
        seen.LabelWidth = label->width();
        seen.LabelHeight = label->height();
        for (QString line : label->text().split('\n')) seen.TextWidth = qMax(seen.TextWidth, fm.horizontalAdvance(line.remove('\r')));
        const QRect wrapped = fm.boundingRect(QRect(0, 0, label->width(), 100000), Qt::TextWordWrap, label->text());
        seen.TextHeight = wrapped.height();
        seen.WrappedWidth = wrapped.width();
        seen.BoxWidth = box->width();
        seen.Format = label->textFormat();
        for (QPushButton* b : box->findChildren<QPushButton*>()) seen.ButtonsBox |= b->geometry();
        poll.stop();
        box->findChildren<QPushButton*>().value(0)->click();
    });
    poll.start();
    Show();
    poll.stop();
    return seen;
}

} // namespace

TEST(MessageBoxes, ABoxIsAsWideAsItsLongestLineAndShowsItsTextAsWritten)
{
    TDesktopPrompt prompt(QStringLiteral("TGX Metadata Exporter"));
    // A file path of some 70 characters: the stock box cuts it at a few hundred pixels.
    const QString path = QStringLiteral("/home/viewer/.config/TanagerWorks/Personalization/Backgrounds/Default.jpg");
    const tSeen wide = Measure("qt_msgbox_label", [&] {
        prompt.Show(QStringLiteral("[ERROR] Cannot read the picture\r\n\r\n") + path + QStringLiteral("\r\n\r\n<b>not bold</b>"),
            TMsgDlgType::mtError, mbOK);
    });
    EXPECT_EQ(wide.Caption, "TGX Metadata Exporter");
    EXPECT_GT(wide.TextWidth, 450);
    EXPECT_GE(wide.LabelWidth, wide.TextWidth) << "the longest line is cut or wrapped";
    EXPECT_GE(wide.LabelHeight, wide.TextHeight) << "the lines do not all show";
    EXPECT_EQ(wide.Format, Qt::PlainText);

    // A path wider than the screen wraps after its folder separators instead of being cut.
    QString longPath;
    for (int i = 0; i < 16; ++i) longPath += QStringLiteral("/Folder%1WithALongName").arg(i);
    const tSeen tooWide = Measure("qt_msgbox_label", [&] { prompt.Show("Cannot write " + longPath, TMsgDlgType::mtError, mbOK); });
    EXPECT_GT(tooWide.TextWidth, tooWide.LabelWidth) << "the path fits the screen: no test of wrapping";
    EXPECT_LE(tooWide.WrappedWidth, tooWide.LabelWidth) << "the path is cut";
    EXPECT_GE(tooWide.LabelHeight, tooWide.TextHeight) << "the wrapped lines do not all show";

    const tSeen small = Measure("qt_msgbox_label", [&] { prompt.ShowCaptioned("Saved", "Done.", TMsgDlgType::mtInformation, mbOK); });
    EXPECT_EQ(small.Caption, "Saved");
    EXPECT_GE(small.LabelWidth, small.TextWidth);
    EXPECT_LT(small.BoxWidth, 450) << "a short text makes no wide box";
}

TEST(MessageBoxes, TheWideQuestionGrowsForALongText)
{
    QString text;
    for (int i = 1; i <= 20; ++i) text += QStringLiteral("Line %1 of a long explanation.\r\n").arg(i);
    const tSeen seen = Measure("Message", [&] {
        EXPECT_EQ(MessageDlgCustomButtons("  A question", text, TMsgDlgType::mtWarning, 0, {"First", "Second"}), 0);
    });
    EXPECT_EQ(seen.Caption, "  A question");
    EXPECT_EQ(seen.LabelWidth, 700);
    EXPECT_GE(seen.LabelHeight, seen.TextHeight) << "the text is cut";
    EXPECT_GE(seen.ButtonsBox.top(), 30 + seen.LabelHeight) << "the buttons cover the text";
}
