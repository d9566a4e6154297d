#pragma once
// Virtual-key codes (the Windows VK_* numbers) and the mapping from Qt keys to them, shared
// by the front end, the remote mapper and the tray service. Key handlers take these 16-bit
// codes; media keys that Windows reports as application commands also have their command
// numbers here.
#include <QString>
#include <Qt>
#include <cstdint>

namespace vk {
inline constexpr quint16 VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_CANCEL = 0x03, VK_MBUTTON = 0x04;
inline constexpr quint16 VK_BACK = 0x08, VK_TAB = 0x09, VK_CLEAR = 0x0C, VK_RETURN = 0x0D;
inline constexpr quint16 VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_PAUSE = 0x13, VK_CAPITAL = 0x14;
inline constexpr quint16 VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23;
inline constexpr quint16 VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28;
inline constexpr quint16 VK_SELECT = 0x29, VK_PRINT = 0x2A, VK_EXECUTE = 0x2B, VK_SNAPSHOT = 0x2C;
inline constexpr quint16 VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F;
inline constexpr quint16 VK_0 = 0x30, VK_9 = 0x39, VK_A = 0x41, VK_Z = 0x5A; // digits and letters: their ASCII codes
inline constexpr quint16 VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D, VK_SLEEP = 0x5F;
inline constexpr quint16 VK_NUMPAD0 = 0x60, VK_NUMPAD9 = 0x69, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B;
inline constexpr quint16 VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F;
inline constexpr quint16 VK_F1 = 0x70, VK_F4 = 0x73, VK_F24 = 0x87, VK_NUMLOCK = 0x90, VK_SCROLL = 0x91;
inline constexpr quint16 VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3;
inline constexpr quint16 VK_LMENU = 0xA4, VK_RMENU = 0xA5;
inline constexpr quint16 VK_BROWSER_BACK = 0xA6, VK_BROWSER_FORWARD = 0xA7, VK_BROWSER_REFRESH = 0xA8;
inline constexpr quint16 VK_BROWSER_STOP = 0xA9, VK_BROWSER_SEARCH = 0xAA, VK_BROWSER_FAVORITES = 0xAB;
inline constexpr quint16 VK_BROWSER_HOME = 0xAC, VK_VOLUME_MUTE = 0xAD, VK_VOLUME_DOWN = 0xAE, VK_VOLUME_UP = 0xAF;
inline constexpr quint16 VK_MEDIA_NEXT_TRACK = 0xB0, VK_MEDIA_PREV_TRACK = 0xB1, VK_MEDIA_STOP = 0xB2;
inline constexpr quint16 VK_MEDIA_PLAY_PAUSE = 0xB3, VK_LAUNCH_MAIL = 0xB4, VK_LAUNCH_MEDIA_SELECT = 0xB5;
inline constexpr quint16 VK_LAUNCH_APP1 = 0xB6, VK_LAUNCH_APP2 = 0xB7;
inline constexpr quint16 VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD;
inline constexpr quint16 VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB;
inline constexpr quint16 VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE, VK_OEM_8 = 0xDF, VK_OEM_102 = 0xE2;
inline constexpr quint16 VK_PROCESSKEY = 0xE5, VK_PACKET = 0xE7, VK_ATTN = 0xF6, VK_CRSEL = 0xF7;
inline constexpr quint16 VK_EXSEL = 0xF8, VK_EREOF = 0xF9, VK_PLAY = 0xFA, VK_ZOOM = 0xFB, VK_NONAME = 0xFC;
inline constexpr quint16 VK_PA1 = 0xFD, VK_OEM_CLEAR = 0xFE;
// The rest of the named codes (mouse buttons, input-method keys, reserved codes that keep a
// name in the remote mapping's key list).
inline constexpr quint16 VK_XBUTTON1 = 0x05, VK_XBUTTON2 = 0x06, VK_LINEFEED = 0x0A, VK_KANA = 0x15;
inline constexpr quint16 VK_JUNJA = 0x17, VK_FINAL = 0x18, VK_KANJI = 0x19, VK_CONVERT = 0x1C;
inline constexpr quint16 VK_NONCONVERT = 0x1D, VK_ACCEPT = 0x1E, VK_MODECHANGE = 0x1F;
inline constexpr quint16 VK_CAMERA = 0x88, VK_HARDWAREBACK = 0x89;
inline constexpr quint16 VK_ICO_HELP = 0xE3, VK_ICO_00 = 0xE4, VK_ICO_CLEAR = 0xE6;
} // namespace vk

// Application commands (WM_APPCOMMAND) of media keys and remotes.
namespace appcmd {
inline constexpr int APPCOMMAND_BROWSER_BACKWARD = 1, APPCOMMAND_BROWSER_FORWARD = 2;
inline constexpr int APPCOMMAND_BROWSER_REFRESH = 3, APPCOMMAND_BROWSER_STOP = 4, APPCOMMAND_BROWSER_SEARCH = 5;
inline constexpr int APPCOMMAND_BROWSER_FAVORITES = 6, APPCOMMAND_BROWSER_HOME = 7;
inline constexpr int APPCOMMAND_VOLUME_MUTE = 8, APPCOMMAND_VOLUME_DOWN = 9, APPCOMMAND_VOLUME_UP = 10;
inline constexpr int APPCOMMAND_MEDIA_NEXTTRACK = 11, APPCOMMAND_MEDIA_PREVIOUSTRACK = 12;
inline constexpr int APPCOMMAND_MEDIA_STOP = 13, APPCOMMAND_MEDIA_PLAY_PAUSE = 14;
inline constexpr int APPCOMMAND_MEDIA_PLAY = 46, APPCOMMAND_MEDIA_PAUSE = 47, APPCOMMAND_MEDIA_RECORD = 48;
inline constexpr int APPCOMMAND_MEDIA_FAST_FORWARD = 49, APPCOMMAND_MEDIA_REWIND = 50;
inline constexpr int APPCOMMAND_MEDIA_CHANNEL_UP = 51, APPCOMMAND_MEDIA_CHANNEL_DOWN = 52;
inline constexpr int FAPPCOMMAND_KEY = 0x0000, FAPPCOMMAND_MOUSE = 0x8000, FAPPCOMMAND_OEM = 0x1000;
inline constexpr int FAPPCOMMAND_MASK = 0xF000;
} // namespace appcmd

// Shift state bits of the key handlers.
enum tShiftBits : quint8 {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4
};
using TShiftState = quint8;

// The virtual-key code of a Qt key (0 when there is none). Keypad digits and operators map
// to the VK_NUMPAD codes when Qt::KeypadModifier is set. Shifted symbols map to the code of
// the key that carries them on a US layout ("!" -> "1", "?" -> VK_OEM_2). Media keys that
// arrive as application commands on Windows take the codes their command is given to the
// key handler as: play 250, pause 19, fast forward 190, rewind 188, channel up 221,
// channel down 219.
quint16 QtKeyToVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A Qt key that produces the code (the inverse used to post synthesized keys); 0: none.
int VirtualKeyToQtKey(quint16 vk);
// The character a US keyboard types for the key (with Shift held or not): letters, digits
// and their shifted symbols, the space, the keypad digits and operators and the punctuation
// keys; empty for a key that types nothing.
QString VirtualKeyText(quint16 vk, bool shift);
// The application command of a Qt media key (0: none).
int QtKeyToAppCommand(int qtKey);

// The Qt key of a key press, told apart where X gives two keys one keysym: a keyboard's
// Play/Pause key (the Linux input code KEY_PLAYPAUSE, X key code 172) arrives as
// Qt::Key_MediaPlay, as a remote's Play button does; it is Qt::Key_MediaTogglePlayPause.
inline constexpr quint32 kPlayPauseScanCode = 172;
int QtKeyOfPress(int qtKey, quint32 nativeScanCode);
// Shift, Alt and Ctrl bits of Qt modifiers.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers);
Qt::KeyboardModifiers QtModifiersFromShiftState(TShiftState shift);
// "VK_RETURN", "VK_F5", "A", "0"...; "0x07" (hex) for codes without a name.
QString VirtualKeyName(quint16 vk);
// The inverse of VirtualKeyName (names without the "VK_" prefix are accepted too); -1: unknown.
int VirtualKeyFromName(const QString& name);
