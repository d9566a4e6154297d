// The display's refresh rate through xrandr (recorded outputs), the null display, and the
// desktop's media-handling setting through gsettings.
#include "platform/DisplayRefresh.h"
#include "platform/MediaHandling.h"
#include "tests/support/FakeCommandRunner.h"
#include "tests/support/SourceTree.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A file that can't be opened only records a non-fatal failure here, so the caller still goes on
// with empty bytes and may fail a second time. The first failure names the fixture and is the one
// to look at.
QByteArray Fixture(const QString& name)
{
    QFile f(SourceTreeFile(QStringLiteral("tests/fixtures/xrandr/") + name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

} // namespace

TEST(XRandRParse, FindsThePrimaryOutputAndItsCurrentMode)
{
    struct Row
    {
        const char* fixture;
        const char* output;
        const char* mode;
        const char* rate;
        QStringList rates;
    };
    // Rates are compared as a list, so order and repeats count. The 4K row starts with 30.00
    // although 60.00 is higher and 23.98 is current, so the parser must neither sort the rates nor
    // move the current one to the front.
    const Row rows[] = {
        {"hdmi-primary-60.txt", "HDMI-1", "1920x1080", "60.00",
            {"60.00", "59.94", "50.00", "30.00", "29.97", "25.00", "24.00", "23.98"}},
        // The output marked primary wins over the first connected one.
        {"laptop-and-tv-23.txt", "HDMI-2", "3840x2160", "23.98",
            {"30.00", "60.00", "50.00", "29.97", "25.00", "24.00", "23.98"}},
        // No primary: the first connected output showing a mode; a mode listed twice keeps all rates.
        {"no-primary-50.txt", "HDMI-A-0", "1280x720", "50.00", {"60.00", "50.00", "59.94", "50.00"}},
        // The primary output is switched off: the connected one that shows a mode.
        {"connected-off.txt", "DP-1", "1920x1080", "59.95", {"59.95"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fixture);
        tXRandRPrimary p;
        // A refused text ends the whole test here, because the fields of p checked below would
        // mean nothing.
        ASSERT_TRUE(ParseXRandRQuery(Fixture(QString::fromLatin1(r.fixture)), p));
        EXPECT_EQ(p.Output, QString::fromLatin1(r.output));
        EXPECT_EQ(p.Mode, QString::fromLatin1(r.mode));
        EXPECT_EQ(p.CurrentRate, QString::fromLatin1(r.rate));
        EXPECT_EQ(p.Rates, r.rates);
    }
}

TEST(XRandRParse, TextsWithoutACurrentModeAreRefused)
{
    tXRandRPrimary p;
    // The texts go from no connected output, through empty and error output, to output lines that
    // look right but carry a star without a usable rate: "abc*" is no number, and a lone "*" has
    // no mode before it. The explicit length is needed because the garbage text begins with a zero
    // byte, where a plain C string would end and repeat the empty case.
    for (const QByteArray& text : {Fixture(QStringLiteral("all-disconnected.txt")), QByteArray(),
             QByteArray("Can't open display :0\n"), QByteArray("\x00\xff\xfe garbage *\n   x 1.0*", 22),
             QByteArray("HDMI-1 connected primary\n   1920x1080 abc* def\n"),
             QByteArray("HDMI-1 connected primary\n   *\n")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(ParseXRandRQuery(text, p));
    }
}

TEST(XRandRParse, RateCodesAreTruncatedAndFractionalRatesPreferred)
{
    // The code is the whole part of the rate, so 23.98 and 24.00 stay apart as 23 and 24, and
    // 59.94 and 60.00 as 59 and 60. Rounding would merge each pair. Text that is no number gives
    // -1.
    EXPECT_EQ(XRandRRateCode(QStringLiteral("23.98")), 23);
    EXPECT_EQ(XRandRRateCode(QStringLiteral("59.94")), 59);
    EXPECT_EQ(XRandRRateCode(QStringLiteral("60.00")), 60);
    EXPECT_EQ(XRandRRateCode(QStringLiteral("119.88")), 119);
    EXPECT_EQ(XRandRRateCode(QStringLiteral("abc")), -1);

    const QStringList rates = {"60.00", "59.94", "50.00", "24.00", "23.98"};
    // The result is the rate exactly as listed, not a number formatted again, so it can go back to
    // xrandr as its --rate argument.
    EXPECT_EQ(ChooseXRandRRate(rates, 59), QStringLiteral("59.94"));
    EXPECT_EQ(ChooseXRandRRate(rates, 60), QStringLiteral("60.00"));
    EXPECT_EQ(ChooseXRandRRate(rates, 23), QStringLiteral("23.98"));
    EXPECT_EQ(ChooseXRandRRate(rates, 24), QStringLiteral("24.00"));
    // No rate here truncates to 30, so the result is empty; the nearest rate is not offered
    // instead.
    EXPECT_EQ(ChooseXRandRRate(rates, 30), QString());
    // Both a whole and a fractional rate with the code: the fractional one.
    EXPECT_EQ(ChooseXRandRRate({"24.00", "24.50", "23.98"}, 24), QStringLiteral("24.50"));
}

TEST(XRandRDisplay, ReadsTheCurrentRateCode)
{
    struct Row
    {
        const char* fixture;
        quint32 code;
    };
    for (const Row& r : {Row{"hdmi-primary-60.txt", 60}, Row{"laptop-and-tv-23.txt", 23}, Row{"no-primary-50.txt", 50},
             Row{"connected-off.txt", 59}}) {
        SCOPED_TRACE(r.fixture);
        FakeCommandRunner run;
        // The answer is chosen by an argument in the command, and stands for a successful run
        // unless an exit code is given as third argument.
        run.Answer(QStringLiteral("--query"), Fixture(QString::fromLatin1(r.fixture)));
        auto d = CreateXRandRDisplayRefresh(run.Runner());
        quint32 code = 0;
        ASSERT_TRUE(d->ReadRate(code));
        EXPECT_EQ(code, r.code);
        // One read costs exactly one query and never runs a command that changes the display.
        EXPECT_EQ(run.Calls, QStringList({"xrandr --query"}));
    }
}

TEST(XRandRDisplay, SetsTheModeOfTheCurrentResolution)
{
    struct Row
    {
        const char* fixture;
        quint32 code;
        const char* command; // nullptr: nothing run after the query
        bool result;
    };
    // For code 23 on the first fixture, the query gives HDMI-1 at 1920x1080, 23.98 is the listed
    // rate that truncates to 23, and the command names all three. Code 72 matches no listed rate,
    // and the disconnected fixture has no current mode, so both end after the query with false.
    const Row rows[] = {
        {"hdmi-primary-60.txt", 23, "xrandr --output HDMI-1 --mode 1920x1080 --rate 23.98", true},
        {"hdmi-primary-60.txt", 24, "xrandr --output HDMI-1 --mode 1920x1080 --rate 24.00", true},
        {"hdmi-primary-60.txt", 59, "xrandr --output HDMI-1 --mode 1920x1080 --rate 59.94", true},
        {"hdmi-primary-60.txt", 29, "xrandr --output HDMI-1 --mode 1920x1080 --rate 29.97", true},
        {"hdmi-primary-60.txt", 72, nullptr, false},
        {"laptop-and-tv-23.txt", 60, "xrandr --output HDMI-2 --mode 3840x2160 --rate 60.00", true},
        {"laptop-and-tv-23.txt", 59, nullptr, false}, // the 4K mode has no 59.94
        {"no-primary-50.txt", 59, "xrandr --output HDMI-A-0 --mode 1280x720 --rate 59.94", true},
        {"all-disconnected.txt", 60, nullptr, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.fixture) + " " + std::to_string(r.code));
        FakeCommandRunner run;
        run.Answer(QStringLiteral("--query"), Fixture(QString::fromLatin1(r.fixture)));
        // The change succeeds with no output, so a true result can't depend on xrandr printing
        // something.
        run.Answer(QStringLiteral("--output"), QByteArray());
        auto d = CreateXRandRDisplayRefresh(run.Runner());
        EXPECT_EQ(d->SetRate(r.code), r.result);
        // Every change starts with a fresh query, as the output and resolution for the command
        // come from it.
        QStringList expected = {"xrandr --query"};
        if (r.command)
            expected.append(QString::fromLatin1(r.command));
        EXPECT_EQ(run.Calls, expected);
    }
}

TEST(XRandRDisplay, AMissingOrFailingToolReadsNothingAndChangesNothing)
{
    // Not answered: the program could not be run.
    {
        FakeCommandRunner run;
        auto d = CreateXRandRDisplayRefresh(run.Runner());
        // The odd start value shows that a failed read leaves the caller's variable alone.
        quint32 code = 7;
        EXPECT_FALSE(d->ReadRate(code));
        EXPECT_EQ(code, 7u);
        EXPECT_FALSE(d->SetRate(60));
    }
    // It fails ("Can't open display").
    {
        FakeCommandRunner run;
        // The text is a valid query answer and only the exit code 1 tells of the failure, so a
        // reader that looked at the text alone would wrongly succeed.
        run.Answer(QStringLiteral("--query"), Fixture(QStringLiteral("hdmi-primary-60.txt")), 1);
        auto d = CreateXRandRDisplayRefresh(run.Runner());
        quint32 code = 0;
        EXPECT_FALSE(d->ReadRate(code));
        EXPECT_FALSE(d->SetRate(24));
        // One query belongs to ReadRate and one to SetRate. Neither retries, and SetRate stops
        // before any --output command even though 24.00 is in the text.
        EXPECT_EQ(run.Calls, QStringList({"xrandr --query", "xrandr --query"}));
    }
    // The display refuses the mode.
    {
        FakeCommandRunner run;
        run.Answer(QStringLiteral("--query"), Fixture(QStringLiteral("hdmi-primary-60.txt")));
        run.Answer(QStringLiteral("--output"), QByteArray(), 1);
        auto d = CreateXRandRDisplayRefresh(run.Runner());
        // The query works and 24.00 is found, but the --output command ends with 1. The result
        // must follow that exit code, not the fact that a command was sent.
        EXPECT_FALSE(d->SetRate(24));
    }
}

TEST(NullDisplay, ReadsNothingAndRefusesEveryChange)
{
    auto d = CreateNullDisplayRefresh();
    quint32 code = 5;
    EXPECT_FALSE(d->ReadRate(code));
    // As with xrandr, a failed read must not write to the variable.
    EXPECT_EQ(code, 5u);
    for (quint32 rr : {0u, 23u, 60u, 144u})
        EXPECT_FALSE(d->SetRate(rr));
}

TEST(GVariantStringArray, ParsesWhatGsettingsPrintsAndRefusesTheRest)
{
    struct Row
    {
        const char* text;
        bool ok;
        QStringList items;
    };
    // GVariant text puts the type "@as" before an empty array, which has no element to show its
    // type. Strings may stand in either kind of quotes, with a backslash before a quote of the
    // same kind. A trailing comma, a missing comma, an open quote and a bare word are each refused
    // as a whole, with no partial list.
    const Row rows[] = {
        {"@as []\n", true, {}},
        {"[]", true, {}},
        {"['x-content/video-dvd']\n", true, {"x-content/video-dvd"}},
        {"['x-content/video-dvd', 'x-content/video-bluray']", true, {"x-content/video-dvd", "x-content/video-bluray"}},
        {"[\"a'b\", 'c\\'d']", true, {"a'b", "c'd"}},
        {"", false, {}},
        {"No such schema", false, {}},
        {"['a',]", false, {}},
        {"['a' 'b']", false, {}},
        {"['unterminated]", false, {}},
        {"[a]", false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // The marker entry proves two things: success replaces the list instead of appending to
        // it, even for "@as []", and refusal leaves it as it was.
        QStringList items = {"untouched"};
        EXPECT_EQ(ParseGVariantStringArray(QString::fromUtf8(r.text), items), r.ok);
        EXPECT_EQ(items, r.ok ? r.items : QStringList({"untouched"}));
    }
    // Writer and parser must agree on quoting; the apostrophe and the backslash are the characters
    // that break a list written without it.
    const QStringList round = {"x-content/video-dvd", "it's", "back\\slash"};
    QStringList back;
    ASSERT_TRUE(ParseGVariantStringArray(GVariantStringArray(round), back));
    EXPECT_EQ(back, round);
}

TEST(GSettingsMediaHandling, AsksTheSchemaAndWritesTheList)
{
    FakeCommandRunner run;
    run.Answer(QStringLiteral("list-keys"), "autorun-never\nautorun-x-content-ignore\nautorun-x-content-open-folder\n");
    run.Answer(QStringLiteral("get"), "['x-content/audio-cdda']\n");
    run.Answer(QStringLiteral("set"), QByteArray());
    auto m = CreateLinuxMediaHandling(run.Runner());
    EXPECT_TRUE(m->Available());
    QStringList types;
    ASSERT_TRUE(m->ReadIgnored(types));
    EXPECT_EQ(types, QStringList({"x-content/audio-cdda"}));
    // Writing replaces the whole setting, so the entry read before is passed again along with the
    // new one. Leaving it out would drop audio-cdda from the ignored types.
    EXPECT_TRUE(m->WriteIgnored({"x-content/audio-cdda", "x-content/video-dvd"}));
    // Each of the three calls runs gsettings once; reading and writing don't ask for the schema
    // again.
    EXPECT_EQ(run.Calls,
        QStringList({"gsettings list-keys org.gnome.desktop.media-handling",
            "gsettings get org.gnome.desktop.media-handling autorun-x-content-ignore",
            "gsettings set org.gnome.desktop.media-handling autorun-x-content-ignore ['x-content/audio-cdda', "
            "'x-content/video-dvd']"}));
}

TEST(GSettingsMediaHandling, WithoutTheSchemaOrTheToolNothingIsAvailable)
{
    {
        FakeCommandRunner run;
        run.Answer(QStringLiteral("list-keys"), "No such schema \"org.gnome.desktop.media-handling\"\n", 1);
        EXPECT_FALSE(CreateLinuxMediaHandling(run.Runner())->Available());
    }
    {
        FakeCommandRunner run; // gsettings cannot be run
        auto m = CreateLinuxMediaHandling(run.Runner());
        QStringList types;
        // A tool that can't be run gives false from all three methods, so callers need no separate
        // handling for it.
        EXPECT_FALSE(m->Available());
        EXPECT_FALSE(m->ReadIgnored(types));
        EXPECT_FALSE(m->WriteIgnored({"x"}));
    }
    {
        FakeCommandRunner run; // not on the PATH: nothing is run at all
        // The empty second argument stands for a program that was not found, which is a different
        // case from the one above, where a run is tried and fails.
        auto m = CreateLinuxMediaHandling(run.Runner(), QString());
        EXPECT_FALSE(m->Available());
        EXPECT_TRUE(run.Calls.isEmpty());
    }
}
