// The texts of an import on their way to the main thread: with a pace, the status texts give
// way to later ones of their kind, the other texts all arrive in order and at once, and the
// main thread is woken a bounded number of times however many texts come.
#include "frontend/sync/TGX_ImportMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Kinds as the sync's wait gives them: "A=..." and "B=..." are status texts, the rest not.
int KindOfLetter(const QString& m)
{
    if (m.startsWith(QLatin1String("A="))) return 0;
    if (m.startsWith(QLatin1String("B="))) return 1;
    return -1;
}

// The posted hand-overs of a queue and what they delivered.
struct MainThreadSide
{
    explicit MainThreadSide(TImportMessageQueue& q) : queue(q) {}
    TImportMessageQueue& queue;
    std::vector<int> posted; // delays of the hand-overs on their way
    QStringList delivered;
    std::vector<size_t> batches; // texts per hand-over run

    void Push(const QString& m)
    {
        std::vector<QString> spent;
        const int delay = queue.Push(m, spent);
        if (delay >= 0) posted.push_back(delay);
    }
    // Runs the posted hand-over at place i.
    void Run(size_t i)
    {
        const int delay = posted[i];
        posted.erase(posted.begin() + std::ptrdiff_t(i));
        QString m;
        size_t n = 0;
        while (queue.Next(delay, m)) {
            delivered << m;
            queue.Spent(std::move(m));
            ++n;
        }
        batches.push_back(n);
    }
    void RunAll()
    {
        while (!posted.empty()) Run(0);
    }
};

TEST(ImportMessageQueue, WithoutAPaceEveryTextArrivesInOrderWithOneBatchAtATime)
{
    TImportMessageQueue queue;
    MainThreadSide main(queue);
    const QStringList texts = {"A=1", "A=2", "B=1", "MMXMLParsingRunning=False", "A=3"};
    for (const QString& t : texts) main.Push(t);
    ASSERT_EQ(main.posted, std::vector<int>({TImportMessageQueue::kBatchMs}));
    main.Run(0);
    main.Push("A=4"); // the batch is over: the next text posts a new one
    ASSERT_EQ(main.posted, std::vector<int>({TImportMessageQueue::kBatchMs}));
    main.RunAll();
    EXPECT_EQ(main.delivered, QStringList({"A=1", "A=2", "B=1", "MMXMLParsingRunning=False", "A=3", "A=4"}));
}

TEST(ImportMessageQueue, ThousandsOfStatusTextsWakeTheMainThreadOnceAndLeaveTheLatestOfEachKind)
{
    TImportMessageQueue queue({KindOfLetter, 250});
    MainThreadSide main(queue);
    for (int i = 0; i < 100000; ++i) main.Push(QStringLiteral("%1=%2").arg(i % 3 == 0 ? 'B' : 'A').arg(i));
    EXPECT_EQ(main.posted, std::vector<int>({250})); // one delayed hand-over for all of them
    main.Push("End");
    EXPECT_EQ(main.posted, std::vector<int>({250, 0})); // the other text goes at once
    main.Run(1);
    EXPECT_EQ(main.delivered, QStringList({"A=99998", "B=99999", "End"}));
    main.Run(0); // the delayed one finds nothing left
    EXPECT_EQ(main.delivered.size(), 3);
    EXPECT_TRUE(main.posted.empty());
}

// Generated runs: status texts of two kinds and other texts, the posted hand-overs run at
// random moments. Per run: every other text arrives once and in order, after the latest text
// of each kind sent before it; each kind's texts keep their order and none arrives twice; at
// the end the last text of each kind has arrived and no text is left behind; never two
// hand-overs of one delay on their way, and one hand-over takes at most one text of a kind
// between two other texts.
TEST(ImportMessageQueue, GeneratedRunsLoseNothingThatCountsAndKeepTheOrder)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rnd(seed);
        TImportMessageQueue queue({KindOfLetter, 250});
        MainThreadSide main(queue);
        std::vector<QString> sent;
        int counts[3] = {0, 0, 0};
        const int count = 20 + int(rnd() % 500);
        for (int i = 0; i < count; ++i) {
            const int r = int(rnd() % 100);
            const int kind = r < 55 ? 0 : r < 95 ? 1
                                                 : 2;
            const QString m = QStringLiteral("%1=%2").arg(kind == 0 ? "A" : kind == 1 ? "B"
                                                                                      : "Other")
                                  .arg(counts[kind]++);
            sent.push_back(m);
            main.Push(m);
            ASSERT_LE(std::count(main.posted.begin(), main.posted.end(), 0), 1) << "seed " << seed;
            ASSERT_LE(std::count_if(main.posted.begin(), main.posted.end(), [](int d) { return d > 0; }), 1) << "seed " << seed;
            if (!main.posted.empty() && rnd() % 8 == 0) main.Run(rnd() % main.posted.size());
        }
        main.RunAll();

        // nothing left behind: a later hand-over would find no text
        std::vector<QString> spent;
        EXPECT_EQ(queue.Push("Last", spent), 0) << "seed " << seed;
        QString left;
        ASSERT_TRUE(queue.Next(0, left));
        EXPECT_EQ(left, "Last");
        EXPECT_FALSE(queue.Next(0, left));

        int lastOf[2] = {-1, -1};
        int others = 0;
        for (const QString& m : main.delivered) {
            const auto at = std::find(sent.begin(), sent.end(), m);
            ASSERT_NE(at, sent.end()) << "seed " << seed;
            const int n = m.section('=', 1).toInt();
            const int kind = KindOfLetter(m);
            if (kind >= 0) {
                EXPECT_GT(n, lastOf[kind]) << "seed " << seed; // in order, none twice
                lastOf[kind] = n;
                continue;
            }
            EXPECT_EQ(n, others++) << "seed " << seed;
            for (int k = 0; k < 2; ++k) {
                int latest = -1; // the latest text of k sent before this one
                for (auto it = sent.begin(); it != at; ++it)
                    if (KindOfLetter(*it) == k) latest = it->section('=', 1).toInt();
                EXPECT_GE(lastOf[k], latest) << "seed " << seed;
            }
        }
        EXPECT_EQ(others, counts[2]) << "seed " << seed;
        for (int k = 0; k < 2; ++k) EXPECT_EQ(lastOf[k], counts[k] - 1) << "seed " << seed;
        // a hand-over takes at most one text of a kind between two other texts
        qsizetype at = 0;
        for (size_t b : main.batches) {
            int inSegment[2] = {0, 0};
            for (size_t i = 0; i < b; ++i) {
                const int kind = KindOfLetter(main.delivered[at++]);
                if (kind < 0)
                    inSegment[0] = inSegment[1] = 0;
                else
                    EXPECT_LE(++inSegment[kind], 1) << "seed " << seed;
            }
        }
    }
}

} // namespace
