// File times of the folder listing as local date-time values, across the zone's offset
// changes, against the conversion through a local QDateTime.
#include "library/TGX_FolderScan_List.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QFile>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Sets the time zone of the whole process for the length of a scope and then puts the former one
// back, so that later tests see the zone they started with.
class ScopedZone
{
public:
    explicit ScopedZone(const char* zone)
    {
        // The value is copied because the pointer from getenv may no longer hold after setenv.
        if (const char* old = std::getenv("TZ")) old_ = std::string(old);
        setenv("TZ", zone, 1);
        // Makes the C library take up the changed TZ.
        tzset();
    }
    ~ScopedZone()
    {
        // A TZ that was not set before is removed again, which brings back the system's default
        // zone.
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

TDateTime ThroughQDateTime(qint64 ms)
{
    // fromMSecsSinceEpoch gives local time, so the expected value follows the zone in force at the
    // call.
    return QDateTimeToDelphi(QDateTime::fromMSecsSinceEpoch(ms));
}

qint64 Utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC).toMSecsSinceEpoch();
}

} // namespace

TEST(FileTimes, EqualTheLocalDateTimeAcrossOffsetChanges)
{
    struct Case
    {
        const char* zone;
        qint64 around; // an offset change (or any time) in UTC
    };
    // For Berlin in March, 01:00 UTC is the moment when local time goes from 02:00 to 03:00; in
    // October, 03:00 goes back to 02:00. The New York times lie before the epoch and are therefore
    // negative.
    const Case cases[] = {
        {"UTC", Utc(2024, 5, 1, 12, 0, 0)},
        {"Europe/Berlin", Utc(2024, 3, 31, 1, 0, 0)},              // into summer time
        {"Europe/Berlin", Utc(2024, 10, 27, 1, 0, 0)},             // back, the hour repeats locally
        {"America/St_Johns", Utc(2024, 3, 10, 5, 30, 0)},          // half-hour zone
        {"Australia/Lord_Howe", Utc(2024, 4, 6, 15, 0, 0)},        // a half-hour change
        {"Asia/Kathmandu", Utc(1986, 1, 1, 0, 0, 0) - 15 * 60000}, // +5:30 to +5:45
        {"Pacific/Apia", Utc(2011, 12, 30, 10, 0, 0)},             // a whole day left out
        {"America/New_York", Utc(1969, 10, 26, 6, 0, 0)},          // before 1970
    };
    for (const Case& c : cases) {
        // Ends with each round, so every case starts from the original zone.
        ScopedZone zone(c.zone);
        SCOPED_TRACE(c.zone);
        // Every few minutes over the hours around the change, with odd milliseconds.
        for (qint64 ms = c.around - 3 * 3600000 + 999; ms <= c.around + 3 * 3600000; ms += 7 * 60000 + 1) {
            SCOPED_TRACE(ms);
            ASSERT_EQ(FileTimeToDelphi(ms), ThroughQDateTime(ms));
        }
        // The last millisecond before the change and the first one after it, which the coarse
        // steps above can miss.
        for (const qint64 ms : {c.around - 1, c.around, c.around + 1, c.around - 1000, c.around + 999})
            ASSERT_EQ(FileTimeToDelphi(ms), ThroughQDateTime(ms)) << ms;
    }
}

TEST(FileTimes, ListedFileDatesAreTheirLastWriteTimesOnEveryThread)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/a.mmTitle.xml";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QDateTime when(QDate(2019, 11, 3), QTime(1, 30, 15, 250));
    // The time is set while the file is open, as setFileTime requires.
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();
    // The -1 marks a slot no listing has filled, so a thread that did not see the file fails the
    // comparison.
    std::vector<TDateTime> seen(8, -1);
    std::vector<std::thread> threads;
    // Each thread writes only its own slot and the vector keeps its size, so no lock is needed; i
    // is captured by value because the loop goes on changing it.
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            ListFolder(dir.path(), [&](const tListedEntry& e) { seen[i] = e.date(); });
        });
    // All slots are read only after every thread has ended.
    for (std::thread& t : threads) t.join();
    for (const TDateTime d : seen) EXPECT_EQ(d, QDateTimeToDelphi(when));
}

TEST(FileTimes, AChangeOfTheSystemsZoneShowsInTheNextScan)
{
    const qint64 ms = Utc(2024, 7, 1, 12, 0, 0);
    TDateTime before = 0;
    {
        ScopedZone zone("UTC");
        before = FileTimeToDelphi(ms);
        EXPECT_EQ(before, ThroughQDateTime(ms));
    }
    ScopedZone zone("Asia/Tokyo");
    // The new zone need not show at once; the conversion is given 2.1 seconds to take it up.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_EQ(FileTimeToDelphi(ms), ThroughQDateTime(ms));
    // Noon UTC is 21:00 in Tokyo, so an equal value would mean the old offset is still in use.
    EXPECT_NE(FileTimeToDelphi(ms), before);
}
