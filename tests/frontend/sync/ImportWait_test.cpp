// The sync's wait for its import: the per-title status texts at a readable pace.
#include "frontend/sync/TGX_ImportWait.h"

#include <gtest/gtest.h>

namespace {

struct Step
{
    qint64 at;       // clock in milliseconds
    const char* msg; // a text of the import; nullptr: a flush when the timer fires
    int due;         // what Take or Flush returns
};

TEST(ImportStatusThrottle, ShowsOneTextPerTargetAndIntervalAndTheLastBeforeAnyOtherText)
{
    const Step steps[] = {
        {0, "LabelProcessingStatus=A", -1},    // the first is shown
        {10, "LabelProcessingStatus=B", 240},  // too soon: held
        {20, "LabelTotalTitles=| 2", 230},     // another target: shown
        {30, "LabelProcessingStatus=C", 220},  // replaces B
        {40, "LabelTotalTitles=| 3", 210},     // held
        {100, nullptr, 150},                   // nothing is due yet
        {250, nullptr, 20},                    // C is due, TotalTitles not
        {270, nullptr, -1},                    // TotalTitles 3
        {300, "LabelProcessingStatus=D", 200}, // held
        {310, "MMXMLParsingRunning=False", -1} // D first, then the end
    };
    qint64 now = 0;
    QStringList shown;
    TImportStatusThrottle throttle([&](const QString& m) { shown << m; }, 250, [&] { return now; });
    for (const Step& s : steps) {
        now = s.at;
        const int due = s.msg ? throttle.Take(QString::fromUtf8(s.msg)) : throttle.Flush(false);
        EXPECT_EQ(due, s.due) << s.at;
    }
    EXPECT_EQ(shown, QStringList({"LabelProcessingStatus=A", "LabelTotalTitles=| 2", "LabelProcessingStatus=C", "LabelTotalTitles=| 3", "LabelProcessingStatus=D", "MMXMLParsingRunning=False"}));
}

TEST(ImportStatusThrottle, ThousandsOfTitlesInASecondShowAHandfulAndTheLast)
{
    qint64 now = 0;
    QStringList shown;
    TImportStatusThrottle throttle([&](const QString& m) { shown << m; }, 250, [&] { return now; });
    for (int i = 0; i < 10000; ++i) {
        now = i / 10; // ten texts a millisecond
        throttle.Take(QStringLiteral("LabelProcessingStatus=Title %1").arg(i));
        if (i % 100 == 0) throttle.Flush(false);
    }
    throttle.Flush(true);
    EXPECT_LE(shown.size(), 6);
    EXPECT_EQ(shown.last(), "LabelProcessingStatus=Title 9999");
}

} // namespace
