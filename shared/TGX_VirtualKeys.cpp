/*
 * Translates keys between Qt's values and Windows virtual-key codes, and from there to typed text,
 * application commands and readable names. One pair table serves both directions: a hash built
 * from it maps Qt keys to codes, and a scan in table order maps codes back. Ranges such as digits,
 * letters and function keys are computed instead of listed. Several Qt keys share a code, so going
 * to a code and back can end at a different key. The text and shifted digits follow the US layout,
 * whatever keyboard is attached.
 */
#include "shared/TGX_VirtualKeys.h"

#include <QHash>


namespace {

struct KeyPair
{
    int qt;
    quint16 code;
};

// Qt keys and their codes; the first pair of a code is the one VirtualKeyToQtKey returns.
constexpr KeyPair kPairs[] = {
    {Qt::Key_Backspace, vk::VK_BACK},
    {Qt::Key_Tab, vk::VK_TAB},
    {Qt::Key_Backtab, vk::VK_TAB},
    {Qt::Key_Clear, vk::VK_CLEAR},
    {Qt::Key_Return, vk::VK_RETURN},
    {Qt::Key_Enter, vk::VK_RETURN},
    {Qt::Key_Shift, vk::VK_SHIFT},
    {Qt::Key_Control, vk::VK_CONTROL},
    {Qt::Key_Alt, vk::VK_MENU},
    {Qt::Key_AltGr, vk::VK_MENU},
    {Qt::Key_Pause, vk::VK_PAUSE},
    {Qt::Key_CapsLock, vk::VK_CAPITAL},
    {Qt::Key_Escape, vk::VK_ESCAPE},
    {Qt::Key_Space, vk::VK_SPACE},
    {Qt::Key_PageUp, vk::VK_PRIOR},
    {Qt::Key_PageDown, vk::VK_NEXT},
    {Qt::Key_End, vk::VK_END},
    {Qt::Key_Home, vk::VK_HOME},
    {Qt::Key_Left, vk::VK_LEFT},
    {Qt::Key_Up, vk::VK_UP},
    {Qt::Key_Right, vk::VK_RIGHT},
    {Qt::Key_Down, vk::VK_DOWN},
    {Qt::Key_Select, vk::VK_SELECT},
    {Qt::Key_Printer, vk::VK_PRINT},
    {Qt::Key_Execute, vk::VK_EXECUTE},
    {Qt::Key_Print, vk::VK_SNAPSHOT},
    {Qt::Key_SysReq, vk::VK_SNAPSHOT},
    {Qt::Key_Insert, vk::VK_INSERT},
    {Qt::Key_Delete, vk::VK_DELETE},
    {Qt::Key_Help, vk::VK_HELP},
    // US-layout shifted digits carry the digit's code
    {Qt::Key_ParenRight, 0x30},
    {Qt::Key_Exclam, 0x31},
    {Qt::Key_At, 0x32},
    {Qt::Key_NumberSign, 0x33},
    {Qt::Key_Dollar, 0x34},
    {Qt::Key_Percent, 0x35},
    {Qt::Key_AsciiCircum, 0x36},
    {Qt::Key_Ampersand, 0x37},
    {Qt::Key_Asterisk, 0x38},
    {Qt::Key_ParenLeft, 0x39},
    {Qt::Key_Meta, vk::VK_LWIN},
    {Qt::Key_Super_L, vk::VK_LWIN},
    {Qt::Key_Super_R, vk::VK_RWIN},
    {Qt::Key_Menu, vk::VK_APPS},
    {Qt::Key_Sleep, vk::VK_SLEEP},
    {Qt::Key_NumLock, vk::VK_NUMLOCK},
    {Qt::Key_ScrollLock, vk::VK_SCROLL},
    {Qt::Key_Back, vk::VK_BROWSER_BACK},
    {Qt::Key_Forward, vk::VK_BROWSER_FORWARD},
    {Qt::Key_Refresh, vk::VK_BROWSER_REFRESH},
    {Qt::Key_Stop, vk::VK_BROWSER_STOP},
    {Qt::Key_Search, vk::VK_BROWSER_SEARCH},
    {Qt::Key_Favorites, vk::VK_BROWSER_FAVORITES},
    {Qt::Key_HomePage, vk::VK_BROWSER_HOME},
    {Qt::Key_VolumeMute, vk::VK_VOLUME_MUTE},
    {Qt::Key_VolumeDown, vk::VK_VOLUME_DOWN},
    {Qt::Key_VolumeUp, vk::VK_VOLUME_UP},
    {Qt::Key_MediaNext, vk::VK_MEDIA_NEXT_TRACK},
    {Qt::Key_MediaPrevious, vk::VK_MEDIA_PREV_TRACK},
    {Qt::Key_MediaStop, vk::VK_MEDIA_STOP},
    {Qt::Key_MediaTogglePlayPause, vk::VK_MEDIA_PLAY_PAUSE},
    {Qt::Key_LaunchMail, vk::VK_LAUNCH_MAIL},
    {Qt::Key_LaunchMedia, vk::VK_LAUNCH_MEDIA_SELECT},
    {Qt::Key_Launch0, vk::VK_LAUNCH_APP1},
    {Qt::Key_Launch1, vk::VK_LAUNCH_APP2},
    {Qt::Key_Semicolon, vk::VK_OEM_1},
    {Qt::Key_Colon, vk::VK_OEM_1},
    {Qt::Key_Equal, vk::VK_OEM_PLUS},
    {Qt::Key_Plus, vk::VK_OEM_PLUS},
    {Qt::Key_Comma, vk::VK_OEM_COMMA},
    {Qt::Key_Less, vk::VK_OEM_COMMA},
    {Qt::Key_Minus, vk::VK_OEM_MINUS},
    {Qt::Key_Underscore, vk::VK_OEM_MINUS},
    {Qt::Key_Period, vk::VK_OEM_PERIOD},
    {Qt::Key_Greater, vk::VK_OEM_PERIOD},
    {Qt::Key_Slash, vk::VK_OEM_2},
    {Qt::Key_Question, vk::VK_OEM_2},
    {Qt::Key_QuoteLeft, vk::VK_OEM_3},
    {Qt::Key_AsciiTilde, vk::VK_OEM_3},
    {Qt::Key_BracketLeft, vk::VK_OEM_4},
    {Qt::Key_BraceLeft, vk::VK_OEM_4},
    {Qt::Key_Backslash, vk::VK_OEM_5},
    {Qt::Key_Bar, vk::VK_OEM_5},
    {Qt::Key_BracketRight, vk::VK_OEM_6},
    {Qt::Key_BraceRight, vk::VK_OEM_6},
    {Qt::Key_Apostrophe, vk::VK_OEM_7},
    {Qt::Key_QuoteDbl, vk::VK_OEM_7},
    {Qt::Key_Zoom, vk::VK_ZOOM},
    {Qt::Key_Cancel, vk::VK_CANCEL},
    // media keys that Windows reports as application commands
    {Qt::Key_MediaPlay, vk::VK_PLAY},
    {Qt::Key_MediaPause, vk::VK_PAUSE},
    {Qt::Key_AudioForward, vk::VK_OEM_PERIOD},
    {Qt::Key_AudioRewind, vk::VK_OEM_COMMA},
    {Qt::Key_ChannelUp, vk::VK_OEM_6},
    {Qt::Key_ChannelDown, vk::VK_OEM_4},
};

// Built on the first call from kPairs and shared afterwards. A Qt key should appear once in
// kPairs, since a later insert would replace the earlier code here; a code may repeat, and then
// table order decides the way back.
const QHash<int, quint16>& QtToVk()
{
    static const QHash<int, quint16> map = [] {
        QHash<int, quint16> m;
        for (const auto& p : kPairs)
            m.insert(p.qt, p.code);
        return m;
    }();
    return map;
}

// Codes for keys that have a separate one on the numeric keypad. 0 means there is none, and the
// caller goes on with the normal lookup, as for the keypad's Enter, which ends as VK_RETURN
// through kPairs.
quint16 KeypadCode(int qtKey)
{
    // Relies on both digit ranges being consecutive: Key_5 is 5 past Key_0 and gives VK_NUMPAD0 +
    // 5.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<quint16>(vk::VK_NUMPAD0 + (qtKey - Qt::Key_0));
    switch (qtKey) {
    case Qt::Key_Asterisk: return vk::VK_MULTIPLY;
    case Qt::Key_Plus: return vk::VK_ADD;
    case Qt::Key_Minus: return vk::VK_SUBTRACT;
    // Both separators lead to one code, so the decimal key works whether the layout gives it a
    // period or a comma.
    case Qt::Key_Period:
    case Qt::Key_Comma: return vk::VK_DECIMAL;
    case Qt::Key_Slash: return vk::VK_DIVIDE;
    default: return 0;
    }
}

// Names of the codes that have one.
struct KeyName
{
    quint16 code;
    const char* name;
};
// Read by VirtualKeyName and VirtualKeyFromName. The latter upper-cases its input and compares
// exactly, so an entry has to be upper case and start with VK_ to be found by name. Digits,
// letters and function keys are handled by both methods without this table.
constexpr KeyName kNames[] = {
    {vk::VK_LBUTTON, "VK_LBUTTON"},
    {vk::VK_RBUTTON, "VK_RBUTTON"},
    {vk::VK_CANCEL, "VK_CANCEL"},
    {vk::VK_MBUTTON, "VK_MBUTTON"},
    {vk::VK_BACK, "VK_BACK"},
    {vk::VK_TAB, "VK_TAB"},
    {vk::VK_CLEAR, "VK_CLEAR"},
    {vk::VK_RETURN, "VK_RETURN"},
    {vk::VK_SHIFT, "VK_SHIFT"},
    {vk::VK_CONTROL, "VK_CONTROL"},
    {vk::VK_MENU, "VK_MENU"},
    {vk::VK_PAUSE, "VK_PAUSE"},
    {vk::VK_CAPITAL, "VK_CAPITAL"},
    {vk::VK_ESCAPE, "VK_ESCAPE"},
    {vk::VK_SPACE, "VK_SPACE"},
    {vk::VK_PRIOR, "VK_PRIOR"},
    {vk::VK_NEXT, "VK_NEXT"},
    {vk::VK_END, "VK_END"},
    {vk::VK_HOME, "VK_HOME"},
    {vk::VK_LEFT, "VK_LEFT"},
    {vk::VK_UP, "VK_UP"},
    {vk::VK_RIGHT, "VK_RIGHT"},
    {vk::VK_DOWN, "VK_DOWN"},
    {vk::VK_SELECT, "VK_SELECT"},
    {vk::VK_PRINT, "VK_PRINT"},
    {vk::VK_EXECUTE, "VK_EXECUTE"},
    {vk::VK_SNAPSHOT, "VK_SNAPSHOT"},
    {vk::VK_INSERT, "VK_INSERT"},
    {vk::VK_DELETE, "VK_DELETE"},
    {vk::VK_HELP, "VK_HELP"},
    {vk::VK_LWIN, "VK_LWIN"},
    {vk::VK_RWIN, "VK_RWIN"},
    {vk::VK_APPS, "VK_APPS"},
    {vk::VK_SLEEP, "VK_SLEEP"},
    {0x60, "VK_NUMPAD0"},
    {0x61, "VK_NUMPAD1"},
    {0x62, "VK_NUMPAD2"},
    {0x63, "VK_NUMPAD3"},
    {0x64, "VK_NUMPAD4"},
    {0x65, "VK_NUMPAD5"},
    {0x66, "VK_NUMPAD6"},
    {0x67, "VK_NUMPAD7"},
    {0x68, "VK_NUMPAD8"},
    {0x69, "VK_NUMPAD9"},
    {vk::VK_MULTIPLY, "VK_MULTIPLY"},
    {vk::VK_ADD, "VK_ADD"},
    {vk::VK_SEPARATOR, "VK_SEPARATOR"},
    {vk::VK_SUBTRACT, "VK_SUBTRACT"},
    {vk::VK_DECIMAL, "VK_DECIMAL"},
    {vk::VK_DIVIDE, "VK_DIVIDE"},
    {vk::VK_NUMLOCK, "VK_NUMLOCK"},
    {vk::VK_SCROLL, "VK_SCROLL"},
    {vk::VK_LSHIFT, "VK_LSHIFT"},
    {vk::VK_RSHIFT, "VK_RSHIFT"},
    {vk::VK_LCONTROL, "VK_LCONTROL"},
    {vk::VK_RCONTROL, "VK_RCONTROL"},
    {vk::VK_LMENU, "VK_LMENU"},
    {vk::VK_RMENU, "VK_RMENU"},
    {vk::VK_BROWSER_BACK, "VK_BROWSER_BACK"},
    {vk::VK_BROWSER_FORWARD, "VK_BROWSER_FORWARD"},
    {vk::VK_BROWSER_REFRESH, "VK_BROWSER_REFRESH"},
    {vk::VK_BROWSER_STOP, "VK_BROWSER_STOP"},
    {vk::VK_BROWSER_SEARCH, "VK_BROWSER_SEARCH"},
    {vk::VK_BROWSER_FAVORITES, "VK_BROWSER_FAVORITES"},
    {vk::VK_BROWSER_HOME, "VK_BROWSER_HOME"},
    {vk::VK_VOLUME_MUTE, "VK_VOLUME_MUTE"},
    {vk::VK_VOLUME_DOWN, "VK_VOLUME_DOWN"},
    {vk::VK_VOLUME_UP, "VK_VOLUME_UP"},
    {vk::VK_MEDIA_NEXT_TRACK, "VK_MEDIA_NEXT_TRACK"},
    {vk::VK_MEDIA_PREV_TRACK, "VK_MEDIA_PREV_TRACK"},
    {vk::VK_MEDIA_STOP, "VK_MEDIA_STOP"},
    {vk::VK_MEDIA_PLAY_PAUSE, "VK_MEDIA_PLAY_PAUSE"},
    {vk::VK_LAUNCH_MAIL, "VK_LAUNCH_MAIL"},
    {vk::VK_LAUNCH_MEDIA_SELECT, "VK_LAUNCH_MEDIA_SELECT"},
    {vk::VK_LAUNCH_APP1, "VK_LAUNCH_APP1"},
    {vk::VK_LAUNCH_APP2, "VK_LAUNCH_APP2"},
    {vk::VK_OEM_1, "VK_OEM_1"},
    {vk::VK_OEM_PLUS, "VK_OEM_PLUS"},
    {vk::VK_OEM_COMMA, "VK_OEM_COMMA"},
    {vk::VK_OEM_MINUS, "VK_OEM_MINUS"},
    {vk::VK_OEM_PERIOD, "VK_OEM_PERIOD"},
    {vk::VK_OEM_2, "VK_OEM_2"},
    {vk::VK_OEM_3, "VK_OEM_3"},
    {vk::VK_OEM_4, "VK_OEM_4"},
    {vk::VK_OEM_5, "VK_OEM_5"},
    {vk::VK_OEM_6, "VK_OEM_6"},
    {vk::VK_OEM_7, "VK_OEM_7"},
    {vk::VK_OEM_8, "VK_OEM_8"},
    {vk::VK_OEM_102, "VK_OEM_102"},
    {vk::VK_PROCESSKEY, "VK_PROCESSKEY"},
    {vk::VK_PACKET, "VK_PACKET"},
    {vk::VK_ATTN, "VK_ATTN"},
    {vk::VK_CRSEL, "VK_CRSEL"},
    {vk::VK_EXSEL, "VK_EXSEL"},
    {vk::VK_EREOF, "VK_EREOF"},
    {vk::VK_PLAY, "VK_PLAY"},
    {vk::VK_ZOOM, "VK_ZOOM"},
    {vk::VK_NONAME, "VK_NONAME"},
    {vk::VK_PA1, "VK_PA1"},
    {vk::VK_OEM_CLEAR, "VK_OEM_CLEAR"},
};

} // namespace

// Returns 0 for a key without a code. Of the modifiers only the keypad flag matters; Shift does
// not change the code, since shifted characters such as Key_Exclam have their own pairs leading to
// the digit's code.
quint16 QtKeyToVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Must come before the digit range below, or keypad digits would get the codes of the main
    // row: Key_5 gives VK_NUMPAD5 with the keypad flag and 0x35 without it.
    if (modifiers & Qt::KeypadModifier) {
        if (const quint16 k = KeypadCode(qtKey))
            return k;
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<quint16>(qtKey); // ASCII '0'..'9'
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return static_cast<quint16>(qtKey); // ASCII 'A'..'Z'
    // Qt and Windows both number these keys consecutively, so F5 becomes VK_F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<quint16>(vk::VK_F1 + (qtKey - Qt::Key_F1));
    return QtToVk().value(qtKey, 0);
}

// Returns 0 when the code has no Qt key. The result carries no modifiers: VK_NUMPAD5 gives Key_5,
// which QtKeyToVirtualKey turns into 0x35 unless the caller adds the keypad flag again.
int VirtualKeyToQtKey(quint16 code)
{
    if ((code >= 0x30 && code <= 0x39) || (code >= 0x41 && code <= 0x5A))
        return code;
    if (code >= vk::VK_NUMPAD0 && code <= vk::VK_NUMPAD9)
        return Qt::Key_0 + (code - vk::VK_NUMPAD0);
    if (code >= vk::VK_F1 && code <= vk::VK_F24)
        return Qt::Key_F1 + (code - vk::VK_F1);
    // The keypad operators are listed because kPairs has no entry for their codes, so the search
    // below would return 0.
    switch (code) { // keys whose first pair is not the natural key
    case vk::VK_PAUSE: return Qt::Key_Pause;
    case vk::VK_OEM_PERIOD: return Qt::Key_Period;
    case vk::VK_OEM_COMMA: return Qt::Key_Comma;
    case vk::VK_OEM_4: return Qt::Key_BracketLeft;
    case vk::VK_OEM_6: return Qt::Key_BracketRight;
    case vk::VK_MULTIPLY: return Qt::Key_Asterisk;
    case vk::VK_ADD: return Qt::Key_Plus;
    case vk::VK_SUBTRACT: return Qt::Key_Minus;
    case vk::VK_DECIMAL: return Qt::Key_Period;
    case vk::VK_DIVIDE: return Qt::Key_Slash;
    default: break;
    }
    // The first match wins, which makes the order of kPairs matter: VK_RETURN gives Key_Return
    // rather than Key_Enter, and VK_TAB gives Key_Tab rather than Key_Backtab.
    for (const auto& p : kPairs)
        if (p.code == code)
            return p.qt;
    return 0;
}

// Text that a code types on a US keyboard with or without Shift. Caps Lock plays no part unless
// the caller works it into shift.
QString VirtualKeyText(quint16 code, bool shift)
{
    // Letter codes equal the capitals' ASCII values; adding 32 gives the small letter, so 0x41
    // becomes "a" without Shift.
    if (code >= 'A' && code <= 'Z') return QString(QChar(shift ? code : code + ('a' - 'A')));
    // The literal is ordered by digit, starting at 0: code 0x32 with Shift takes index 2 and gives
    // "@".
    if (code >= '0' && code <= '9') return QString(QChar(shift ? u")!@#$%^&*("[code - '0'] : code));
    // Shift is ignored here: keypad digits type the digit either way.
    if (code >= vk::VK_NUMPAD0 && code <= vk::VK_NUMPAD9) return QString(QChar('0' + (code - vk::VK_NUMPAD0)));
    struct Punctuation
    {
        quint16 code;
        char16_t plain, shifted;
    };
    // The keypad operators repeat the same character in both columns because Shift does not alter
    // them.
    static constexpr Punctuation kPunctuation[] = {
        {vk::VK_SPACE, u' ', u' '},
        {vk::VK_MULTIPLY, u'*', u'*'},
        {vk::VK_ADD, u'+', u'+'},
        {vk::VK_SUBTRACT, u'-', u'-'},
        {vk::VK_DECIMAL, u'.', u'.'},
        {vk::VK_DIVIDE, u'/', u'/'},
        {vk::VK_OEM_1, u';', u':'},
        {vk::VK_OEM_PLUS, u'=', u'+'},
        {vk::VK_OEM_COMMA, u',', u'<'},
        {vk::VK_OEM_MINUS, u'-', u'_'},
        {vk::VK_OEM_PERIOD, u'.', u'>'},
        {vk::VK_OEM_2, u'/', u'?'},
        {vk::VK_OEM_3, u'`', u'~'},
        {vk::VK_OEM_4, u'[', u'{'},
        {vk::VK_OEM_5, u'\\', u'|'},
        {vk::VK_OEM_6, u']', u'}'},
        {vk::VK_OEM_7, u'\'', u'"'},
    };
    for (const auto& p : kPunctuation)
        if (p.code == code) return QString(QChar(shift ? p.shifted : p.plain));
    // Empty for keys that type nothing listed here, among them VK_RETURN and VK_TAB, so callers
    // have to handle those by code.
    return QString();
}

// Returns 0 for keys without a command. This mapping keeps apart keys that share a code in kPairs:
// Key_AudioForward has the code of the period key there, but its own fast-forward command here.
// Key_MediaRecord has a command and no pair, so QtKeyToVirtualKey gives 0 for it.
int QtKeyToAppCommand(int qtKey)
{
    using namespace appcmd;
    switch (qtKey) {
    case Qt::Key_Back: return APPCOMMAND_BROWSER_BACKWARD;
    case Qt::Key_Forward: return APPCOMMAND_BROWSER_FORWARD;
    case Qt::Key_Refresh: return APPCOMMAND_BROWSER_REFRESH;
    case Qt::Key_Stop: return APPCOMMAND_BROWSER_STOP;
    case Qt::Key_Search: return APPCOMMAND_BROWSER_SEARCH;
    case Qt::Key_Favorites: return APPCOMMAND_BROWSER_FAVORITES;
    case Qt::Key_HomePage: return APPCOMMAND_BROWSER_HOME;
    case Qt::Key_VolumeMute: return APPCOMMAND_VOLUME_MUTE;
    case Qt::Key_VolumeDown: return APPCOMMAND_VOLUME_DOWN;
    case Qt::Key_VolumeUp: return APPCOMMAND_VOLUME_UP;
    case Qt::Key_MediaNext: return APPCOMMAND_MEDIA_NEXTTRACK;
    case Qt::Key_MediaPrevious: return APPCOMMAND_MEDIA_PREVIOUSTRACK;
    case Qt::Key_MediaStop: return APPCOMMAND_MEDIA_STOP;
    case Qt::Key_MediaTogglePlayPause: return APPCOMMAND_MEDIA_PLAY_PAUSE;
    case Qt::Key_MediaPlay: return APPCOMMAND_MEDIA_PLAY;
    case Qt::Key_MediaPause: return APPCOMMAND_MEDIA_PAUSE;
    case Qt::Key_MediaRecord: return APPCOMMAND_MEDIA_RECORD;
    case Qt::Key_AudioForward: return APPCOMMAND_MEDIA_FAST_FORWARD;
    case Qt::Key_AudioRewind: return APPCOMMAND_MEDIA_REWIND;
    case Qt::Key_ChannelUp: return APPCOMMAND_MEDIA_CHANNEL_UP;
    case Qt::Key_ChannelDown: return APPCOMMAND_MEDIA_CHANNEL_DOWN;
    default: return 0;
    }
}

// The scan code tells a play/pause key from a plain play key when Qt reports both as
// Key_MediaPlay. Apply it before QtKeyToVirtualKey and QtKeyToAppCommand, which do not see the
// scan code and would otherwise pick play instead of play/pause.
int QtKeyOfPress(int qtKey, quint32 nativeScanCode)
{
    return qtKey == Qt::Key_MediaPlay && nativeScanCode == kPlayPauseScanCode ? int(Qt::Key_MediaTogglePlayPause) : qtKey;
}

// Keeps just Shift, Alt and Ctrl. Other flags, such as Meta and the keypad flag, are dropped, so
// QtModifiersFromShiftState cannot bring them back.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers m)
{
    TShiftState s = 0;
    if (m & Qt::ShiftModifier)
        s |= ssShift;
    if (m & Qt::AltModifier)
        s |= ssAlt;
    if (m & Qt::ControlModifier)
        s |= ssCtrl;
    return s;
}

Qt::KeyboardModifiers QtModifiersFromShiftState(TShiftState s)
{
    Qt::KeyboardModifiers m;
    if (s & ssShift)
        m |= Qt::ShiftModifier;
    if (s & ssAlt)
        m |= Qt::AltModifier;
    if (s & ssCtrl)
        m |= Qt::ControlModifier;
    return m;
}

// Produces a name for any code, in a form that VirtualKeyFromName reads back to the same code.
QString VirtualKeyName(quint16 code)
{
    if ((code >= 0x30 && code <= 0x39) || (code >= 0x41 && code <= 0x5A))
        return QString(QChar(code));
    // Function keys are numbered from 1, hence the + 1: VK_F1 + 4 gives "VK_F5".
    if (code >= vk::VK_F1 && code <= vk::VK_F24)
        return QStringLiteral("VK_F%1").arg(code - vk::VK_F1 + 1);
    for (const auto& [c, n] : kNames)
        if (c == code)
            return QString::fromLatin1(n);
    // Upper-casing the hex digits also turns the prefix into "0X", which the replacement undoes:
    // code 31 gives "0x1F". At least two digits are written, so code 7 gives "0x07".
    return QStringLiteral("0x%1").arg(code, 2, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x"));
}

// Accepts names with or without the VK_ prefix, in any case and with blanks around them, as well
// as hexadecimal and decimal numbers. Returns -1 when nothing fits; 0 cannot serve for that, as
// "0x0" is a valid input.
int VirtualKeyFromName(const QString& name)
{
    const QString n = name.trimmed().toUpper();
    // A single digit means the key, not a number: "9" gives 0x39. Code 9 has to be written as
    // "0x09" or by its name.
    if (n.size() == 1) {
        const ushort c = n.at(0).unicode();
        if ((c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x5A))
            return c;
    }
    const QString full = n.startsWith(QLatin1String("VK_")) ? n : QStringLiteral("VK_") + n;
    // The length test leaves out a bare "VK_F". Text after the F that is not a number from 1 to 24
    // falls through to the name table, so "F5" gives VK_F1 + 4, while "F25" ends as -1.
    if (full.startsWith(QLatin1String("VK_F")) && full.size() > 4) {
        bool ok = false;
        const int f = full.mid(4).toInt(&ok);
        if (ok && f >= 1 && f <= 24)
            return vk::VK_F1 + f - 1;
    }
    for (const auto& [c, nm] : kNames)
        if (full == QLatin1String(nm))
            return c;
    bool ok = false;
    const QString t = name.trimmed();
    // Parses the trimmed original, not the prefixed form: "0x1F" gives 31 and "13" gives 13. A
    // lone "0x" leaves no digits, so ok stays false.
    const int v = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toInt(&ok, 16) : t.toInt(&ok);
    // Codes are 16 bits wide, so larger or negative numbers count as unknown instead of being cut
    // down to some other key.
    return ok && v >= 0 && v <= 0xFFFF ? v : -1;
}
