// The window log's view (shared by the exporter's and the controller's main windows): lines
// reach the view together, not one by one; a replaced last line, a clear and a reload show as
// the log has them; the view and the window log keep only their newest lines.
#include "controller/engine/TGXME_LogWindow.h"
#include "widgets/TGX_LogView.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {

// An empty view gives a list with one empty string, not an empty list, because splitting an empty
// text yields one part.
QStringList Shown(const QPlainTextEdit& v) { return v.toPlainText().split(QLatin1Char('\n')); }

// Joins a log to a view through the three signals, so the tests drive the log and look at the
// edit.
struct Bound
{
    Bound(int maxLines = kLogViewLines) : view(new TLogView(&edit, maxLines))
    {
        QObject::connect(&log, &TLogWindow::LineAdded, view, &TLogView::Append);
        QObject::connect(&log, &TLogWindow::LastReplaced, view, &TLogView::ReplaceLast);
        QObject::connect(&log, &TLogWindow::Cleared, view, &TLogView::Clear);
    }
    // The order matters: the edit must exist before the view that is built on it, and the log,
    // declared last, is destroyed first.
    QPlainTextEdit edit;
    TLogView* view;
    TLogWindow log;
};

TEST(LogView, LinesReachTheViewTogether)
{
    Bound b;
    // No event loop runs between these calls, so no timer can flush the lines early.
    for (int i = 0; i < 300; ++i) b.log.Add(QStringLiteral("line %1").arg(i));
    // Nothing is drawn per line: the lines wait for the next flush.
    EXPECT_TRUE(b.edit.toPlainText().isEmpty());
    EXPECT_EQ(b.view->Pending(), 300);
    b.view->Flush();
    EXPECT_EQ(Shown(b.edit), b.log.Lines());
    EXPECT_EQ(b.view->Pending(), 0);
}

TEST(LogView, ReplacedClearedAndReloadedLinesShowAsTheLogHasThem)
{
    struct Case
    {
        const char* name;
        std::function<void(TLogWindow&, TLogView&)> steps;
    };
    // Each case leaves its last steps unflushed; the loop below flushes once more and compares the
    // view with the log. ReplaceLast takes a list, so one line may become several.
    const std::vector<Case> cases = {
        {"replace a pending line",
            [](TLogWindow& l, TLogView&) {
                l.Add("a");
                l.Add("Checking ...");
                l.ReplaceLast({"Checking ... done", "b"});
            }},
        {"replace a shown line",
            [](TLogWindow& l, TLogView& v) {
                l.Add("a");
                l.Add("Checking ...");
                // Puts the line into the edit first, so the replacement has to change shown text
                // and not just the waiting lines.
                v.Flush();
                l.ReplaceLast({"Checking ... done"});
                l.Add("c");
            }},
        {"replace the only shown line twice",
            [](TLogWindow& l, TLogView& v) {
                l.Add("x");
                v.Flush();
                // The replaced line is the whole document here, with no earlier line break to cut
                // back to.
                l.ReplaceLast({"y"});
                v.Flush();
                l.ReplaceLast({"z", "w"});
            }},
        {"clear then add",
            [](TLogWindow& l, TLogView& v) {
                l.Add("a");
                v.Flush();
                l.Clear();
                l.Add("b");
            }},
    };
    for (const Case& c : cases) {
        Bound b;
        c.steps(b.log, *b.view);
        b.view->Flush();
        EXPECT_EQ(Shown(b.edit), b.log.Lines()) << c.name;
    }
}

TEST(LogView, TheViewKeepsItsNewestLines)
{
    Bound b(100);
    for (int i = 0; i < 250; ++i) {
        b.log.Add(QString::number(i));
        // Flushes at 0, 70, 140 and 210, so the limit of 100 is crossed between flushes and 39
        // lines still wait at the end.
        if (i % 70 == 0) b.view->Flush();
    }
    b.view->Flush();
    const QStringList shown = Shown(b.edit);
    ASSERT_EQ(shown.size(), 100);
    EXPECT_EQ(shown.first(), "150");
    EXPECT_EQ(shown.last(), "249");
    // A reload with all 250 lines must be cut the same way, to the last 100.
    b.view->SetAll(b.log.Lines());
    b.view->Flush();
    EXPECT_EQ(Shown(b.edit), b.log.Lines().mid(150));
}

TEST(LogView, TheWindowLogKeepsItsNewestLines)
{
    TLogWindow log;
    const int total = kWindowLogLines * 2 + 17;
    for (int i = 0; i < total; ++i) log.Add(QString::number(i));
    // The log may run up to a tenth over its limit, so the size is checked as a range.
    EXPECT_LE(log.Lines().size(), kWindowLogLines + kWindowLogLines / 10);
    EXPECT_GE(log.Lines().size(), kWindowLogLines);
    EXPECT_EQ(log.Lines().last(), QString::number(total - 1));
    // Shows that only the oldest lines went: were the limit 100, 217 lines would be added, and
    // with 105 kept the first would be 112.
    EXPECT_EQ(log.Lines().first().toInt(), total - log.Lines().size());
}

} // namespace
