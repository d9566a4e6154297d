// The engine's dates: the API date reader, My Movies server time, the changes window.
#include "tests/controller/engine/EngineTestKit.h"

#include "controller/engine/MMAPI_Dates.h"
#include "controller/engine/MMAPI_Registry.h"
#include "platform/Exceptions.h"
#include "tests/support/FakeClock.h"

#include <QLocale>

namespace {

// Checks how the engine reads, converts and steps dates held as Delphi day numbers. Expected
// values are built from calendar parts by one helper and mostly compared as formatted text, so a
// mismatch prints as a readable date. Several tests work through process-wide state: Qt's default
// locale, the PC time zone override and the TGXME record. They therefore set what they need before
// the call, and the locale and zone are put back to a fixed setting afterwards. The
// clock-dependent tests install a fake clock first.
TDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    const TDateTime day = EncodeDelphiDate(y, mo, d);
    const TDateTime time = EncodeDelphiTime(h, mi, s);
    // A Delphi date before 1899-12-30 has a negative day number, but its fraction still counts
    // forward from midnight, so the time is subtracted: 1899-12-29 06:00 is -1.25, not -0.75.
    return day < 0 ? day - time : day + time;
}

QString Text(TDateTime v) { return FormatDelphiDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), v); }

// Puts a default locale in force for one test.
struct ScopedLocale
{
    explicit ScopedLocale(const QLocale& l) { QLocale::setDefault(l); }
    // Leaves the C locale as default, whatever was in force before the guard was built.
    ~ScopedLocale() { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST(APIDates, TheApiFormatIsReadInTheCLocale)
{
    // German writes dates with dots, so a reader that followed the default locale would fail on
    // the slashes and AM/PM below.
    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    const tAPIDateFormat api = APIDateFormat();
    struct Case
    {
        const char* text;
        bool ok;
        TDateTime value;
    };
    // Twelve-hour rules apply only when a marker is present: 12 AM is hour 0, 13 PM and 0 AM are
    // refused, yet 20:15 without a marker passes. Short years are expanded, 0 to 2000 and 99 to
    // 1999, while a five-digit year is refused.
    const Case cases[] = {
        {"3/14/2026 8:15:00 PM", true, At(2026, 3, 14, 20, 15)},
        {"3/14/2026 12:00:00 AM", true, At(2026, 3, 14, 0, 0)},
        {"3/14/2026 12:30:05 PM", true, At(2026, 3, 14, 12, 30, 5)},
        {"12/31/1999 11:59:59 pm", true, At(1999, 12, 31, 23, 59, 59)},
        {"1/1/1900", true, At(1900, 1, 1)},
        {"03/04/2020 7:05:09", true, At(2020, 3, 4, 7, 5, 9)},
        {"3/14/2026 20:15", true, At(2026, 3, 14, 20, 15)},
        {"  3/14/2026 8:15:00 PM  ", true, At(2026, 3, 14, 20, 15)},
        {"13/45/2020 1:00:00 AM", false, 0},
        {"2/30/2021", false, 0},
        {"3/14/2026 13:00:00 PM", false, 0},
        {"3/14/2026 0:00:00 AM", false, 0},
        {"3/14/2026 24:00:00", false, 0},
        {"14.03.2026 20:15:00", false, 0},
        {"2026-03-14T20:15:00", false, 0},
        {"3/14/10000", false, 0},
        {"3/14/0", true, At(2000, 3, 14)},
        {"3/14/99", true, At(1999, 3, 14)},
        {"", false, 0},
        {"yesterday", false, 0},
    };
    for (const Case& c : cases) {
        TDateTime v = -1;
        EXPECT_EQ(TryParseAPIDateTime(QString::fromLatin1(c.text), api, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(Text(v), Text(c.value)) << c.text;
        }
    }
    // The series list's format.
    TDateTime v = 0;
    EXPECT_TRUE(TryParseAPIDateTime(QStringLiteral("2019-05-31T21:04:10"), SeriesListDateFormat(), v));
    EXPECT_EQ(Text(v), QStringLiteral("2019-05-31 21:04:10"));
    EXPECT_TRUE(TryParseAPIDateTime(QStringLiteral("1900-01-01T00:00:00"), SeriesListDateFormat(), v));
    // Compared as a number rather than as text: midnight has no fraction, so the two values must
    // be exactly equal.
    EXPECT_EQ(v, MissingAPIDate());
    EXPECT_FALSE(TryParseAPIDateTime(QStringLiteral("3/14/2026"), SeriesListDateFormat(), v));
    // The raising form.
    try {
        ParseAPIDateTime(QStringLiteral("not a date"), api);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'not a date' is not a valid date and time"));
    }
    EXPECT_EQ(Text(MissingAPIDate()), QStringLiteral("1900-01-01 00:00:00"));
}

TEST(APIDates, SetAPIDateFormatFillsTheGlobalFormat)
{
    // Holds only if nothing earlier in the same process has filled the format, since this test
    // does not clear it first.
    EXPECT_TRUE(TGXME.GlobalDateTimeFormat.ShortDateFormat.isEmpty());
    SetAPIDateFormat();
    EXPECT_EQ(TGXME.GlobalDateTimeFormat.ShortDateFormat, QStringLiteral("M/d/yyyy"));
    EXPECT_EQ(TGXME.GlobalDateTimeFormat.LongTimeFormat, QStringLiteral("h:mm:ss AMPM"));
    EXPECT_EQ(TGXME.GlobalDateTimeFormat.DateSeparator, QLatin1Char('/'));
    EXPECT_EQ(TGXME.GlobalDateTimeFormat.TimeAMString, QStringLiteral("AM"));
}

TEST(MMTime, ServerTimeToThePCsTime)
{
    struct Case
    {
        TDateTime server;
        const char* zone;
        // Server time less one hour in winter or two in summer gives UTC, then the PC zone's
        // offset is added: 12:00 on 15 July is 10:00 UTC and 06:00 in New York.
        TDateTime local;
    };
    // 2026: summer time from Sunday 29 March 02:00 to Sunday 25 October 02:00.
    const Case cases[] = {
        {At(2026, 1, 15, 12), "UTC", At(2026, 1, 15, 11)},
        {At(2026, 7, 15, 12), "UTC", At(2026, 7, 15, 10)},
        {At(2026, 3, 29, 1, 59, 59), "UTC", At(2026, 3, 29, 0, 59, 59)},
        {At(2026, 3, 29, 2, 0), "UTC", At(2026, 3, 29, 0, 0)},
        {At(2026, 10, 25, 1, 59, 59), "UTC", At(2026, 10, 24, 23, 59, 59)},
        {At(2026, 10, 25, 2, 0), "UTC", At(2026, 10, 25, 1, 0)},
        {At(2026, 1, 1, 0, 30), "UTC", At(2025, 12, 31, 23, 30)},
        // Another PC zone: New York is UTC-5 in January and UTC-4 in July.
        {At(2026, 1, 15, 12), "America/New_York", At(2026, 1, 15, 6)},
        {At(2026, 7, 15, 12), "America/New_York", At(2026, 7, 15, 6)},
        // Tokyo has no summer time: UTC+9.
        {At(2026, 7, 15, 12), "Asia/Tokyo", At(2026, 7, 15, 19)},
        // The missing date of the change scans.
        {At(1900, 1, 1), "UTC", At(1899, 12, 31, 23)},
    };
    for (const Case& c : cases) {
        SetPCTimeZone(QTimeZone(c.zone));
        EXPECT_EQ(Text(MMTimeToLocalTime(c.server)), Text(c.local)) << Text(c.server).toStdString() << " " << c.zone;
    }
    // The zone override outlives the test, so it is dropped here; without one, the system's zone
    // applies.
    SetPCTimeZone(std::nullopt);
    EXPECT_EQ(PCTimeZone(), QTimeZone::systemTimeZone());
}

using ChangesWindow = EngineTest;

TEST_F(ChangesWindow, EverySettingWithTheInjectedClock)
{
    ScopedFakeClock clock;
    // The 31st is chosen because February has no such day, so "1 Month" has to fall back to the
    // 28th.
    clock->now = QDateTime(QDate(2026, 3, 31), QTime(10, 30, 0));
    TGXME.BaseRegPath = QStringLiteral("Software\\TanagerWorks\\Tanager Hubkeeper");
    const TDateTime stored = At(2026, 3, 30, 22, 15);
    ASSERT_TRUE(WriteRegDateTime(QString(), QStringLiteral("LastRun"), stored));
    struct Case
    {
        const char* setting;
        TDateTime expect;
    };
    // A marker date that no recognised setting produces, showing that an unknown or empty setting
    // leaves LastRun alone.
    const TDateTime unchanged = At(2000, 1, 1);
    const Case cases[] = {
        {"Last Run", stored},
        {"1 Hour", At(2026, 3, 31, 9, 30)},
        {"12 Hours", At(2026, 3, 30, 22, 30)},
        {"1 Day", At(2026, 3, 30, 10, 30)},
        {"2 Days", At(2026, 3, 29, 10, 30)},
        {"3 Days", At(2026, 3, 28, 10, 30)},
        {"1 Week", At(2026, 3, 24, 10, 30)},
        {"1 Month", At(2026, 2, 28, 10, 30)},
        {"Fortnight", unchanged},
        {"", unchanged},
    };
    for (const Case& c : cases) {
        // Emptied on each pass, so the format check below proves that every call fills it, even
        // for an unknown setting.
        TGXME.GlobalDateTimeFormat = tAPIDateFormat();
        TGXME.LastRun = unchanged;
        TGXME.ChangesSince = QString::fromLatin1(c.setting);
        ChangesSinceDate();
        EXPECT_EQ(Text(TGXME.LastRun), Text(c.expect)) << c.setting;
        EXPECT_EQ(TGXME.GlobalDateTimeFormat.ShortDateFormat, QStringLiteral("M/d/yyyy"));
    }
    // 31 March of a leap year gives 29 February; a missing value gives 1753-01-01.
    clock->now = QDateTime(QDate(2028, 3, 31), QTime(0, 0, 0));
    TGXME.ChangesSince = QStringLiteral("1 Month");
    ChangesSinceDate();
    EXPECT_EQ(Text(TGXME.LastRun), QStringLiteral("2028-02-29 00:00:00"));
    // The value written earlier sits under the former base path, so reading below this one finds
    // none.
    TGXME.BaseRegPath = QStringLiteral("Software\\TanagerWorks\\Nothing Here");
    TGXME.ChangesSince = QStringLiteral("Last Run");
    ChangesSinceDate();
    EXPECT_EQ(Text(TGXME.LastRun), QStringLiteral("1753-01-01 00:00:00"));
}

TEST(EngineNow, ReadsTheProgramsClock)
{
    ScopedFakeClock clock;
    clock->now = QDateTime(QDate(2026, 3, 14), QTime(20, 0, 5));
    EXPECT_EQ(Text(EngineNow()), QStringLiteral("2026-03-14 20:00:05"));
    EXPECT_EQ(Text(IncMinutes(At(2026, 3, 1), -1)), QStringLiteral("2026-02-28 23:59:00"));
    // The day number is negative here, so simply adding -30 minutes would enlarge the fraction and
    // give 01:30 instead of 00:30.
    EXPECT_EQ(Text(IncMinutes(At(1753, 1, 1, 1), -30)), QStringLiteral("1753-01-01 00:30:00"));
    // The day is clamped to the shorter month and the time of day is kept.
    EXPECT_EQ(Text(IncMonths(At(2026, 1, 31, 5), 1)), QStringLiteral("2026-02-28 05:00:00"));
}

TEST(UserDateTime, ShortDateAndLongTimeOfTheUsersLocale)
{
    const QLocale c = QLocale::system();
    // The expected text drops the zone marker "t" from the locale's long time pattern, and
    // trimming removes the space it leaves.
    EXPECT_EQ(UserDateTimeText(At(2026, 3, 14, 20, 15, 7)),
        c.toString(QDate(2026, 3, 14), QLocale::ShortFormat) + QLatin1Char(' ') +
            c.toString(QTime(20, 15, 7), c.timeFormat(QLocale::LongFormat).remove(QLatin1Char('t')).trimmed()));
    // Only minutes and seconds are looked for, as the hour may show as 20 or 8 depending on the
    // locale.
    EXPECT_TRUE(UserDateTimeText(At(2026, 3, 14, 20, 15, 7)).contains(QLatin1String("15:07")) ||
        UserDateTimeText(At(2026, 3, 14, 20, 15, 7)).contains(QLatin1String("15:07 PM")));
}
