/*
 * Checks the conversions between Qt keys, Windows virtual-key codes, application commands,
 * shift-state bits, key names and typed text. The functions under test are called directly with
 * constants and the tests share no state, so they can run in any order. Table and loop checks
 * mostly use EXPECT and stream the failing entry, so one wrong mapping does not hide the others.
 * Key and command lookups answer 0 for "none", while the lookup by name answers -1.
 */
#include "shared/TGX_VirtualKeys.h"

#include <gtest/gtest.h>

// The modifiers take part in the result: asterisk is 106 with KeypadModifier but 56, the code of
// the 8 key, without it. A shifted symbol gives the code of the key that carries it, so
// Key_Question and Key_Slash are both 191.
TEST(VirtualKeys, QtKeysMapToWindowsCodes)
{
    struct Case
    {
        int qt;
        Qt::KeyboardModifiers mods;
        int code;
    };
    const Case cases[] = {
        {Qt::Key_Backspace, Qt::NoModifier, 8},
        {Qt::Key_Return, Qt::NoModifier, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Pause, Qt::NoModifier, 19},
        {Qt::Key_Escape, Qt::NoModifier, 27},
        {Qt::Key_Space, Qt::NoModifier, 32},
        {Qt::Key_Left, Qt::NoModifier, 37},
        {Qt::Key_Up, Qt::NoModifier, 38},
        {Qt::Key_Right, Qt::NoModifier, 39},
        {Qt::Key_Down, Qt::NoModifier, 40},
        {Qt::Key_0, Qt::NoModifier, 48},
        {Qt::Key_9, Qt::NoModifier, 57},
        {Qt::Key_A, Qt::NoModifier, 65},
        {Qt::Key_Z, Qt::ShiftModifier, 90},
        {Qt::Key_5, Qt::KeypadModifier, 0x65},
        {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
        {Qt::Key_Asterisk, Qt::NoModifier, 56},
        {Qt::Key_Exclam, Qt::ShiftModifier, 49},
        {Qt::Key_F1, Qt::NoModifier, 112},
        {Qt::Key_F12, Qt::NoModifier, 123},
        {Qt::Key_Back, Qt::NoModifier, 166},
        {Qt::Key_VolumeDown, Qt::NoModifier, 174},
        {Qt::Key_VolumeUp, Qt::NoModifier, 175},
        {Qt::Key_MediaNext, Qt::NoModifier, 176},
        {Qt::Key_MediaPrevious, Qt::NoModifier, 177},
        {Qt::Key_MediaStop, Qt::NoModifier, 178},
        {Qt::Key_MediaTogglePlayPause, Qt::NoModifier, 179},
        {Qt::Key_Comma, Qt::NoModifier, 188},
        {Qt::Key_Period, Qt::NoModifier, 190},
        {Qt::Key_Slash, Qt::NoModifier, 191},
        {Qt::Key_Question, Qt::ShiftModifier, 191},
        {Qt::Key_BracketLeft, Qt::NoModifier, 219},
        {Qt::Key_Backslash, Qt::NoModifier, 220},
        {Qt::Key_Bar, Qt::ShiftModifier, 220},
        {Qt::Key_BracketRight, Qt::NoModifier, 221},
        // media keys that arrive as application commands on Windows
        {Qt::Key_MediaPlay, Qt::NoModifier, 250},
        {Qt::Key_MediaPause, Qt::NoModifier, 19},
        {Qt::Key_AudioForward, Qt::NoModifier, 190},
        {Qt::Key_AudioRewind, Qt::NoModifier, 188},
        {Qt::Key_ChannelUp, Qt::NoModifier, 221},
        {Qt::Key_ChannelDown, Qt::NoModifier, 219},
        {Qt::Key_unknown, Qt::NoModifier, 0},
        {Qt::Key_Eacute, Qt::NoModifier, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtKeyToVirtualKey(c.qt, c.mods), c.code) << "Qt key 0x" << std::hex << c.qt;
}

// Starts from the code because several Qt keys can share one: 13 belongs to Return and Enter, 19
// to Pause and MediaPause. Whichever key comes back is accepted as long as it leads to the same
// code.
TEST(VirtualKeys, CodesMapBackToAQtKeyWithTheSameCode)
{
    for (int code : {8, 13, 19, 27, 37, 38, 39, 40, 48, 57, 65, 90, 112, 166, 174, 175, 176, 177, 178, 179, 188,
             190, 191, 219, 220, 221, 250}) {
        const int qt = VirtualKeyToQtKey(static_cast<quint16>(code));
        // ASSERT rather than EXPECT: without a Qt key the way back has nothing to convert.
        ASSERT_NE(qt, 0) << code;
        EXPECT_EQ(QtKeyToVirtualKey(qt), code) << code;
    }
    // The Qt key alone does not tell keypad 1 from the digit above the letters, so a caller must
    // add KeypadModifier to get 0x61 again.
    EXPECT_EQ(VirtualKeyToQtKey(0x61), Qt::Key_1);
    EXPECT_EQ(QtKeyToVirtualKey(VirtualKeyToQtKey(0x61), Qt::KeypadModifier), 0x61);
}

// The command separates keys whose virtual-key code is shared: AudioForward and the period key
// both give 190, but only the former has command 49 here.
TEST(VirtualKeys, MediaKeysCarryTheirApplicationCommands)
{
    EXPECT_EQ(QtKeyToAppCommand(Qt::Key_MediaPlay), 46);
    EXPECT_EQ(QtKeyToAppCommand(Qt::Key_MediaPause), 47);
    EXPECT_EQ(QtKeyToAppCommand(Qt::Key_MediaRecord), 48);
    EXPECT_EQ(QtKeyToAppCommand(Qt::Key_AudioForward), 49);
    EXPECT_EQ(QtKeyToAppCommand(Qt::Key_AudioRewind), 50);
    EXPECT_EQ(QtKeyToAppCommand(Qt::Key_ChannelUp), 51);
    EXPECT_EQ(QtKeyToAppCommand(Qt::Key_ChannelDown), 52);
    EXPECT_EQ(QtKeyToAppCommand(Qt::Key_VolumeUp), 10);
    EXPECT_EQ(QtKeyToAppCommand(Qt::Key_MediaTogglePlayPause), 14);
    EXPECT_EQ(QtKeyToAppCommand(Qt::Key_A), 0);
}

// Shift is 1, Alt 2 and Control 4, so Control with Shift is 4 + 1 = 5, and 6 splits back into 4 +
// 2.
TEST(VirtualKeys, ShiftStateBits)
{
    EXPECT_EQ(ShiftStateFromQt(Qt::ShiftModifier), 1);
    EXPECT_EQ(ShiftStateFromQt(Qt::AltModifier), 2);
    EXPECT_EQ(ShiftStateFromQt(Qt::ControlModifier | Qt::ShiftModifier), 5);
    // The keypad modifier has no bit and is lost in this conversion.
    EXPECT_EQ(ShiftStateFromQt(Qt::KeypadModifier), 0);
    EXPECT_EQ(QtModifiersFromShiftState(6), Qt::AltModifier | Qt::ControlModifier);
}

TEST(VirtualKeys, NamesRoundTrip)
{
    EXPECT_EQ(VirtualKeyName(13), "VK_RETURN");
    EXPECT_EQ(VirtualKeyName(250), "VK_PLAY");
    EXPECT_EQ(VirtualKeyName(0x41), "A");
    EXPECT_EQ(VirtualKeyName(0x74), "VK_F5");
    // A code without a name is written as two uppercase hex digits, which the loop below needs to
    // be readable again.
    EXPECT_EQ(VirtualKeyName(0x07), "0x07");
    EXPECT_EQ(VirtualKeyName(0xE9), "0xE9");
    // Also proves the names unique: if two codes shared one, the lookup could return only one of
    // them.
    for (int code = 1; code < 256; ++code) {
        const QString n = VirtualKeyName(static_cast<quint16>(code));
        EXPECT_EQ(VirtualKeyFromName(n), code) << n.toStdString();
    }
    // The lookup ignores letter case here and does without the VK_ prefix.
    EXPECT_EQ(VirtualKeyFromName("media_play_pause"), 179);
    EXPECT_EQ(VirtualKeyFromName("VK_F25"), -1);
    EXPECT_EQ(VirtualKeyFromName("nonsense"), -1);
}

TEST(VirtualKeys, TextAKeyTypes)
{
    struct Case
    {
        int code;
        bool shift;
        QString text;
    };
    // Letter and digit codes equal their uppercase ASCII characters, hence the literals. Shift
    // changes the digit row ('9' types an opening parenthesis) but not the keypad, where 0x69
    // still types 9.
    const Case cases[] = {{'A', false, "a"}, {'A', true, "A"}, {'Z', false, "z"}, {'0', false, "0"}, {'1', true, "!"},
        {'9', true, "("}, {'0', true, ")"}, {0x20, false, " "}, {0x60, false, "0"}, {0x69, true, "9"}, {0x6A, false, "*"},
        {0xBA, false, ";"}, {0xBA, true, ":"}, {0xBF, true, "?"}, {0xDC, false, "\\"}, {0xDC, true, "|"}, {0xDE, true, "\""},
        {0x0D, false, ""}, {0x25, false, ""}, {0x70, false, ""}, {0xAF, false, ""}, {0, false, ""}, {255, false, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(VirtualKeyText(quint16(c.code), c.shift), c.text) << c.code << (c.shift ? " with shift" : "");
}

// X gives a keyboard's Play/Pause key and a remote's Play button one keysym: the key code tells
// them apart.
TEST(VirtualKeys, PlayPauseKeyIsToldFromPlayByItsKeyCode)
{
    EXPECT_EQ(QtKeyOfPress(Qt::Key_MediaPlay, kPlayPauseScanCode), int(Qt::Key_MediaTogglePlayPause));
    EXPECT_EQ(QtKeyOfPress(Qt::Key_MediaPlay, 215), int(Qt::Key_MediaPlay)); // the Play key
    // The key code alone changes nothing: only MediaPlay is turned into the toggle key.
    EXPECT_EQ(QtKeyOfPress(Qt::Key_MediaPause, kPlayPauseScanCode), int(Qt::Key_MediaPause));
    EXPECT_EQ(QtKeyOfPress(Qt::Key_A, kPlayPauseScanCode), int(Qt::Key_A));
    // The whole path of a press: without QtKeyOfPress first, MediaPlay would give 250 instead of
    // 179.
    EXPECT_EQ(QtKeyToVirtualKey(QtKeyOfPress(Qt::Key_MediaPlay, kPlayPauseScanCode)), vk::VK_MEDIA_PLAY_PAUSE);
}
