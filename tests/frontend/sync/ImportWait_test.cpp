// The sync's wait for its import: the per-title status texts at a readable pace.
#include "frontend/sync/TGX_ImportWait.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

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

// Generated runs of texts of both throttled targets and others, the timer firing exactly when
// Take or Flush says the held texts are due. Per run: every other text is shown once and in
// order, and before it the latest text of each target that came before it; each target's texts
// keep their order and none shows twice, and what one call shows comes in the order it was sent; a held text waits at most the interval after its
// target's last text, except that texts in between come no sooner than that; at the end the
// last text of each target is shown.
TEST(ImportStatusThrottle, GeneratedRunsLoseNothingKeepTheOrderAndThePace)
{
    constexpr int kInterval = 250;
    const QString targets[] = {QStringLiteral("LabelProcessingStatus"), QStringLiteral("LabelTotalTitles"), QStringLiteral("Other")};
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 rnd(seed);
        qint64 now = 0;
        bool forced = false; // a show caused by another text or the end
        struct Shown
        {
            int target;
            int n;
            int seq; // the text's place among all texts sent
            qint64 at;
            bool forced;
            int call; // the Take or Flush that showed it
        };
        std::vector<Shown> shown;
        int call = 0;
        struct Sent
        {
            int target;
            int n;
            int seq;
        };
        std::map<QString, Sent> sent;
        TImportStatusThrottle throttle(
            [&](const QString& m) {
                const auto it = sent.find(m);
                ASSERT_NE(it, sent.end()) << m.toStdString();
                shown.push_back({it->second.target, it->second.n, it->second.seq, now, forced, call});
            },
            kInterval, [&] { return now; });

        struct Send
        {
            int n;
            int seq;
            qint64 at;
        };
        std::vector<Send> sends[3]; // per target
        qint64 timerAt = -1;
        auto arm = [&](int due) { timerAt = due < 0 ? -1 : now + due; };
        auto armSooner = [&](int due) { // a running timer is moved only to an earlier time
            if (due >= 0 && (timerAt < 0 || now + due < timerAt)) arm(due);
        };
        const int count = 50 + int(rnd() % 400);
        for (int i = 0; i < count; ++i) {
            const qint64 next = now + qint64(rnd() % (rnd() % 4 == 0 ? 400 : 30));
            while (timerAt >= 0 && timerAt <= next) { // the timer fires on its time
                now = timerAt;
                ++call;
                arm(throttle.Flush(false));
            }
            now = next;
            const int r = int(rnd() % 100);
            const int target = r < 60 ? 0 : r < 97 ? 1
                                                   : 2;
            const int n = int(sends[target].size());
            const QString msg = targets[target] + QLatin1Char('=') + QString::number(n);
            sent[msg] = {target, n, i};
            sends[target].push_back({n, i, now});
            forced = target == 2;
            ++call;
            const int due = throttle.Take(msg);
            forced = false;
            if (target == 2) {
                EXPECT_EQ(due, -1);
            }
            armSooner(due);
        }
        forced = true;
        ++call;
        EXPECT_EQ(throttle.Flush(true), -1);

        // what one call shows comes in the order it was sent
        for (size_t i = 1; i < shown.size(); ++i)
            if (shown[i].call == shown[i - 1].call) {
                EXPECT_GT(shown[i].seq, shown[i - 1].seq) << "seed " << seed;
            }

        // the others: all, once, in order, each after the latest texts of the targets before it
        std::vector<int> others;
        int lastShown[2] = {-1, -1};
        for (const Shown& s : shown) {
            if (s.target == 2) {
                others.push_back(s.n);
                for (int t = 0; t < 2; ++t) {
                    int latest = -1; // the latest text of t sent before this one
                    for (const Send& x : sends[t])
                        if (x.seq < s.seq) latest = x.n;
                    EXPECT_GE(lastShown[t], latest) << "seed " << seed;
                }
            } else {
                EXPECT_GT(s.n, lastShown[s.target]) << "seed " << seed; // in order, none twice
                lastShown[s.target] = s.n;
            }
        }
        ASSERT_EQ(others.size(), sends[2].size()) << "seed " << seed;
        for (size_t i = 0; i < others.size(); ++i) EXPECT_EQ(others[i], int(i)) << "seed " << seed;
        for (int t = 0; t < 2; ++t)
            if (!sends[t].empty()) {
                EXPECT_EQ(lastShown[t], sends[t].back().n) << "seed " << seed;
            }

        // the pace
        for (int t = 0; t < 2; ++t) {
            const Shown* prev = nullptr;
            for (const Shown& s : shown) {
                if (s.target != t) continue;
                if (prev && !s.forced) {
                    qint64 firstWaiting = -1; // the first text of t that came after the previous show
                    for (const Send& x : sends[t])
                        if (x.n > prev->n) {
                            firstWaiting = x.at;
                            break;
                        }
                    EXPECT_GE(s.at - prev->at, kInterval) << "seed " << seed;
                    EXPECT_LE(s.at, std::max(prev->at + kInterval, firstWaiting)) << "seed " << seed;
                }
                prev = &s;
            }
        }
    }
}

} // namespace
