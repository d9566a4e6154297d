// Refresh rates around playback, their names, the frame-rate tables and the desktop's own
// handling of inserted video discs.
#include "frontend/media/TGX_VideoSystem.h"
#include "tests/support/FakeDisplayRefresh.h"
#include "tests/support/FakeMediaHandling.h"
#include "tests/support/FakePrompt.h"

#include <gtest/gtest.h>

// A code is the rate with its fraction cut off, so 23 stands for 23.976 and 59 for 59.94. Codes
// outside the table, negative ones included, must give the question mark text.
TEST(GetHertz, EveryRateCodeAndTheRest)
{
    const std::pair<int, const char*> table[] = {{23, "23.976Hz"}, {24, "24Hz"}, {25, "25Hz"}, {29, "29.97Hz"},
        {30, "30Hz"}, {47, "47.952Hz"}, {48, "48Hz"}, {50, "50Hz"}, {59, "59.94Hz"}, {60, "60Hz"}, {71, "71.928Hz"},
        {72, "72Hz"}, {75, "75Hz"}, {120, "120Hz"}, {144, "144Hz"}, {0, "? Hz"}, {100, "? Hz"}, {-23, "? Hz"},
        {61, "? Hz"}};
    for (const auto& [code, name] : table)
        EXPECT_EQ(GetHertz(code), QString::fromUtf8(name)) << code;
}

// Titles carry their rate with three decimals and discs as a whole number, so each function has
// its own table. The match is on the exact text: "24" is unknown for a title, "24.000" for a disc,
// and even a trailing blank makes a title fall back to FPS60.
TEST(FrameRates, ATitlesFrameRateTextSelectsItsSetting)
{
    tSettings s;
    s.FPS23 = 23;
    s.FPS24 = 24;
    s.FPS25 = 25;
    s.FPS29 = 29;
    s.FPS30 = 30;
    s.FPS50 = 50;
    s.FPS59 = 59;
    s.FPS60 = 61; // told apart from the default 60
    const std::pair<const char*, quint32> title[] = {{"23.976", 23}, {"24.000", 24}, {"25.000", 25}, {"29.970", 29},
        {"30.000", 30}, {"50.000", 50}, {"59.940", 59}, {"60.000", 61}, {"", 61}, {"23.98", 61}, {"24", 61},
        {"23.976 ", 61}};
    for (const auto& [fps, rate] : title)
        EXPECT_EQ(RateForTitleFPS(QString::fromUtf8(fps), s), rate) << fps;
    const std::pair<const char*, quint32> disc[] = {{"23", 23}, {"24", 24}, {"25", 25}, {"29", 29}, {"30", 30},
        {"50", 50}, {"59", 59}, {"60", 61}, {"", 61}, {"23.976", 61}, {"24.000", 61}};
    for (const auto& [fps, rate] : disc)
        EXPECT_EQ(RateForDiscFPS(QString::fromUtf8(fps), s), rate) << fps;
}

TEST(RefreshRate, ReadsAndSetsThroughTheDisplay)
{
    ScopedFakeDisplayRefresh display;
    display->rate = 24;
    EXPECT_EQ(GetRefreshRate(), 24u);
    EXPECT_TRUE(SetRefreshRate(50));
    EXPECT_EQ(display->rate, 50u);
    EXPECT_FALSE(SetRefreshRate(75));
    // The refused 75 is in the list too: the request reached the display, and the refusal came
    // from there.
    EXPECT_EQ(display->asked, QList<quint32>({50, 75}));
    // What cannot be read reads as 60.
    display->readable = false;
    EXPECT_EQ(GetRefreshRate(), 60u);
}

TEST(RefreshRate, TheNullDisplayReadsSixtyAndRefusesEveryChange)
{
    const auto null = CreateNullDisplayRefresh();
    // The null display dies at the end of this test, so the previous one is kept and put back
    // before that.
    IDisplayRefresh* previous = SetDisplayRefresh(null.get());
    EXPECT_EQ(GetRefreshRate(), 60u);
    EXPECT_FALSE(SetRefreshRate(24));
    // Even the rate it reports itself is refused.
    EXPECT_FALSE(SetRefreshRate(60));
    SetDisplayRefresh(previous);
}

// Neither the order of the types nor further types in the list matter; one of the two alone is not
// enough.
TEST(Autoplay, BothVideoDiscTypesMustBeIgnored)
{
    ScopedFakeMediaHandling media;
    struct Row
    {
        QStringList ignored;
        bool disabled;
    };
    const Row rows[] = {
        {{}, false},
        {{"x-content/video-dvd"}, false},
        {{"x-content/video-bluray"}, false},
        {{"x-content/audio-cdda", "x-content/video-bluray", "x-content/video-dvd"}, true},
        {{"x-content/video-dvd", "x-content/video-bluray"}, true},
    };
    for (const Row& r : rows) {
        media->ignored = r.ignored;
        EXPECT_EQ(IsAutoplayDisabled(), r.disabled) << r.ignored.join(",").toStdString();
    }
    // The list still holds both types from the last row, so the unreadable setting alone turns the
    // answer to false.
    media->readable = false;
    EXPECT_FALSE(IsAutoplayDisabled());
}

TEST(Autoplay, DisablingAddsTheMissingTypesAndKeepsTheOthers)
{
    ScopedFakeMediaHandling media;
    media->ignored = {"x-content/audio-cdda", "x-content/video-dvd"};
    EXPECT_TRUE(DisableAutoplay());
    // The missing type goes to the end and the existing entries keep their order.
    EXPECT_EQ(media->ignored, QStringList({"x-content/audio-cdda", "x-content/video-dvd", "x-content/video-bluray"}));
    EXPECT_TRUE(IsAutoplayDisabled());
    // Already so: nothing is written.
    EXPECT_TRUE(DisableAutoplay());
    // The one write belongs to the first call.
    EXPECT_EQ(media->writes, 1);
    // A write that fails.
    media->ignored.clear();
    // The list was emptied first, because with both types present the call would succeed without
    // trying to write.
    media->writable = false;
    EXPECT_FALSE(DisableAutoplay());
}

// Covers a desktop without the setting and one whose list cannot be read. In both cases the write
// counter must stay at 0, since writing blindly would lose the user's other entries.
TEST(Autoplay, WithoutTheDesktopSettingBothAreFalseAndNothingIsCreated)
{
    ScopedFakeMediaHandling media;
    media->available = false;
    EXPECT_FALSE(IsAutoplayDisabled());
    EXPECT_FALSE(DisableAutoplay());
    EXPECT_EQ(media->writes, 0);
    // A list that cannot be read is not overwritten either.
    media->available = true;
    media->readable = false;
    EXPECT_FALSE(DisableAutoplay());
    EXPECT_EQ(media->writes, 0);
}
