#pragma once
// The remote-button mapping shared by the front end and the tray service: the actions a
// button press can run, the records of the mapping (profiles, their buttons and presses),
// the table of remote-button names, and the two kinds of mapping file (the configuration
// file TGX_AdvRemMapCfg.xml and one profile file per profile in Profiles/).
//
// Profile roles by index: 0 and 1 are the global profiles (no window-title text), 2 is the
// front end's own profile, 3 and later are further applications. Entry i of Profiles and
// entry i of Mode describe the same profile; both arrays always have the same length.
//
// In memory an enumeration is its one-byte ordinal; in the files it is its member name.
#include "shared/TGX_Enum.h"
#include "shared/TGX_VirtualKeys.h"
#include "platform/GlobalsReset.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>

// The action of one press.
enum TRemConActions : quint8 {
    rcaNoAction,
    rcaClose,
    rcaCustomHotKey,
    rcaMediaCmd,
    rcaCustomExe,
    rcaCustomURL,
    rcaLaunchTGX,
    rcaLaunchTGXMovie,
    rcaLaunchTGXMusic,
    rcaLaunchTGXPhotos,
    rcaLaunchTGXVideos,
    rcaLaunchTVApp,
    rcaLaunchGameApp,
    rcaTGX_SleepPC,
    rcaTGX_WoL,
    rcaTGX_MiCasaVerde,
    rcaTGX_RunSmartSync,
    rcaTGX_OpenExtLinksPanel,
    rcaTGX_ShowEverything,
    rcaTGX_ShowMedTypAll,
    rcaTGX_ShowMedTypFilm,
    rcaTGX_ShowMedTypTV,
    rcaTGX_ShowMedTypMusic,
    rcaTGX_ShowMedTypDoc,
    rcaTGX_ShowMedTypeOther,
    rcaTGX_ShowMedTypeCollections,
    rcaTGX_ToggleShowWatched,
    rcaTGX_ShowGenres,
    rcaTGX_ShowCategories,
    rcaTGX_ShowSort,
    rcaTGX_ShowAdvFilters,
    rcaTGX_ShowWatchList,
    rcaTGX_ShowSearch,
};
inline constexpr int kRemConActionCount = 33;

// The virtual keys of a hot key: member n is the virtual-key code n (the numbers are those
// of vk::, shared/TGX_VirtualKeys.h). Codes without a key name are SKIP<code>; vkNone (255)
// means no key.
#define TGX_VIRTKEYS(X)                                \
    X(SKIP0, 0)                                        \
    X(vkLButton, vk::VK_LBUTTON)                       \
    X(vkRButton, vk::VK_RBUTTON)                       \
    X(vkCancel, vk::VK_CANCEL)                         \
    X(vkMButton, vk::VK_MBUTTON)                       \
    X(vkXButton1, vk::VK_XBUTTON1)                     \
    X(vkXButton2, vk::VK_XBUTTON2)                     \
    X(SKIP7, 7)                                        \
    X(vkBack, vk::VK_BACK)                             \
    X(vkTab, vk::VK_TAB)                               \
    X(vkLineFeed, vk::VK_LINEFEED)                     \
    X(SKIP11, 11)                                      \
    X(vkClear, vk::VK_CLEAR)                           \
    X(vkReturn, vk::VK_RETURN)                         \
    X(SKIP14, 14)                                      \
    X(SKIP15, 15)                                      \
    X(vkShift, vk::VK_SHIFT)                           \
    X(vkControl, vk::VK_CONTROL)                       \
    X(vkMenu, vk::VK_MENU)                             \
    X(vkPause, vk::VK_PAUSE)                           \
    X(vkCapital, vk::VK_CAPITAL)                       \
    X(vkKana, vk::VK_KANA)                             \
    X(SKIP22, 22)                                      \
    X(vkJunja, vk::VK_JUNJA)                           \
    X(vkFinal, vk::VK_FINAL)                           \
    X(vkKanji, vk::VK_KANJI)                           \
    X(SKIP26, 26)                                      \
    X(vkEscape, vk::VK_ESCAPE)                         \
    X(vkConvert, vk::VK_CONVERT)                       \
    X(vkNonConvert, vk::VK_NONCONVERT)                 \
    X(vkAccept, vk::VK_ACCEPT)                         \
    X(vkModeChange, vk::VK_MODECHANGE)                 \
    X(vkSpace, vk::VK_SPACE)                           \
    X(vkPrior, vk::VK_PRIOR)                           \
    X(vkNext, vk::VK_NEXT)                             \
    X(vkEnd, vk::VK_END)                               \
    X(vkHome, vk::VK_HOME)                             \
    X(vkLeft, vk::VK_LEFT)                             \
    X(vkUp, vk::VK_UP)                                 \
    X(vkRight, vk::VK_RIGHT)                           \
    X(vkDown, vk::VK_DOWN)                             \
    X(vkSelect, vk::VK_SELECT)                         \
    X(vkPrint, vk::VK_PRINT)                           \
    X(vkExecute, vk::VK_EXECUTE)                       \
    X(vkSnapshot, vk::VK_SNAPSHOT)                     \
    X(vkInsert, vk::VK_INSERT)                         \
    X(vkDelete, vk::VK_DELETE)                         \
    X(vkHelp, vk::VK_HELP)                             \
    X(vk0, vk::VK_0)                                   \
    X(vk1, vk::VK_0 + 1)                               \
    X(vk2, vk::VK_0 + 2)                               \
    X(vk3, vk::VK_0 + 3)                               \
    X(vk4, vk::VK_0 + 4)                               \
    X(vk5, vk::VK_0 + 5)                               \
    X(vk6, vk::VK_0 + 6)                               \
    X(vk7, vk::VK_0 + 7)                               \
    X(vk8, vk::VK_0 + 8)                               \
    X(vk9, vk::VK_0 + 9)                               \
    X(SKIP58, 58)                                      \
    X(SKIP59, 59)                                      \
    X(SKIP60, 60)                                      \
    X(SKIP61, 61)                                      \
    X(SKIP62, 62)                                      \
    X(SKIP63, 63)                                      \
    X(SKIP64, 64)                                      \
    X(vkA, vk::VK_A)                                   \
    X(vkB, vk::VK_A + 1)                               \
    X(vkC, vk::VK_A + 2)                               \
    X(vkD, vk::VK_A + 3)                               \
    X(vkE, vk::VK_A + 4)                               \
    X(vkF, vk::VK_A + 5)                               \
    X(vkG, vk::VK_A + 6)                               \
    X(vkH, vk::VK_A + 7)                               \
    X(vkI, vk::VK_A + 8)                               \
    X(vkJ, vk::VK_A + 9)                               \
    X(vkK, vk::VK_A + 10)                              \
    X(vkL, vk::VK_A + 11)                              \
    X(vkM, vk::VK_A + 12)                              \
    X(vkN, vk::VK_A + 13)                              \
    X(vkO, vk::VK_A + 14)                              \
    X(vkP, vk::VK_A + 15)                              \
    X(vkQ, vk::VK_A + 16)                              \
    X(vkR, vk::VK_A + 17)                              \
    X(vkS, vk::VK_A + 18)                              \
    X(vkT, vk::VK_A + 19)                              \
    X(vkU, vk::VK_A + 20)                              \
    X(vkV, vk::VK_A + 21)                              \
    X(vkW, vk::VK_A + 22)                              \
    X(vkX, vk::VK_A + 23)                              \
    X(vkY, vk::VK_A + 24)                              \
    X(vkZ, vk::VK_A + 25)                              \
    X(vkLWin, vk::VK_LWIN)                             \
    X(vkRWin, vk::VK_RWIN)                             \
    X(vkApps, vk::VK_APPS)                             \
    X(SKIP94, 94)                                      \
    X(vkSleep, vk::VK_SLEEP)                           \
    X(vkNumpad0, vk::VK_NUMPAD0)                       \
    X(vkNumpad1, vk::VK_NUMPAD0 + 1)                   \
    X(vkNumpad2, vk::VK_NUMPAD0 + 2)                   \
    X(vkNumpad3, vk::VK_NUMPAD0 + 3)                   \
    X(vkNumpad4, vk::VK_NUMPAD0 + 4)                   \
    X(vkNumpad5, vk::VK_NUMPAD0 + 5)                   \
    X(vkNumpad6, vk::VK_NUMPAD0 + 6)                   \
    X(vkNumpad7, vk::VK_NUMPAD0 + 7)                   \
    X(vkNumpad8, vk::VK_NUMPAD0 + 8)                   \
    X(vkNumpad9, vk::VK_NUMPAD0 + 9)                   \
    X(vkMultiply, vk::VK_MULTIPLY)                     \
    X(vkAdd, vk::VK_ADD)                               \
    X(vkSeparator, vk::VK_SEPARATOR)                   \
    X(vkSubtract, vk::VK_SUBTRACT)                     \
    X(vkDecimal, vk::VK_DECIMAL)                       \
    X(vkDivide, vk::VK_DIVIDE)                         \
    X(vkF1, vk::VK_F1)                                 \
    X(vkF2, vk::VK_F1 + 1)                             \
    X(vkF3, vk::VK_F1 + 2)                             \
    X(vkF4, vk::VK_F1 + 3)                             \
    X(vkF5, vk::VK_F1 + 4)                             \
    X(vkF6, vk::VK_F1 + 5)                             \
    X(vkF7, vk::VK_F1 + 6)                             \
    X(vkF8, vk::VK_F1 + 7)                             \
    X(vkF9, vk::VK_F1 + 8)                             \
    X(vkF10, vk::VK_F1 + 9)                            \
    X(vkF11, vk::VK_F1 + 10)                           \
    X(vkF12, vk::VK_F1 + 11)                           \
    X(vkF13, vk::VK_F1 + 12)                           \
    X(vkF14, vk::VK_F1 + 13)                           \
    X(vkF15, vk::VK_F1 + 14)                           \
    X(vkF16, vk::VK_F1 + 15)                           \
    X(vkF17, vk::VK_F1 + 16)                           \
    X(vkF18, vk::VK_F1 + 17)                           \
    X(vkF19, vk::VK_F1 + 18)                           \
    X(vkF20, vk::VK_F1 + 19)                           \
    X(vkF21, vk::VK_F1 + 20)                           \
    X(vkF22, vk::VK_F1 + 21)                           \
    X(vkF23, vk::VK_F1 + 22)                           \
    X(vkF24, vk::VK_F1 + 23)                           \
    X(vkCamera, vk::VK_CAMERA)                         \
    X(vkHardwareBack, vk::VK_HARDWAREBACK)             \
    X(SKIP138, 138)                                    \
    X(SKIP139, 139)                                    \
    X(SKIP140, 140)                                    \
    X(SKIP141, 141)                                    \
    X(SKIP142, 142)                                    \
    X(SKIP143, 143)                                    \
    X(vkNumLock, vk::VK_NUMLOCK)                       \
    X(vkScroll, vk::VK_SCROLL)                         \
    X(SKIP146, 146)                                    \
    X(SKIP147, 147)                                    \
    X(SKIP148, 148)                                    \
    X(SKIP149, 149)                                    \
    X(SKIP150, 150)                                    \
    X(SKIP151, 151)                                    \
    X(SKIP152, 152)                                    \
    X(SKIP153, 153)                                    \
    X(SKIP154, 154)                                    \
    X(SKIP155, 155)                                    \
    X(SKIP156, 156)                                    \
    X(SKIP157, 157)                                    \
    X(SKIP158, 158)                                    \
    X(SKIP159, 159)                                    \
    X(vkLShift, vk::VK_LSHIFT)                         \
    X(vkRShift, vk::VK_RSHIFT)                         \
    X(vkLControl, vk::VK_LCONTROL)                     \
    X(vkRControl, vk::VK_RCONTROL)                     \
    X(vkLMenu, vk::VK_LMENU)                           \
    X(vkRMenu, vk::VK_RMENU)                           \
    X(vkBrowserBack, vk::VK_BROWSER_BACK)              \
    X(vkBrowserForward, vk::VK_BROWSER_FORWARD)        \
    X(vkBrowserRefresh, vk::VK_BROWSER_REFRESH)        \
    X(vkBrowserStop, vk::VK_BROWSER_STOP)              \
    X(vkBrowserSearch, vk::VK_BROWSER_SEARCH)          \
    X(vkBrowserFavorites, vk::VK_BROWSER_FAVORITES)    \
    X(vkBrowserHome, vk::VK_BROWSER_HOME)              \
    X(vkVolumeMute, vk::VK_VOLUME_MUTE)                \
    X(vkVolumeDown, vk::VK_VOLUME_DOWN)                \
    X(vkVolumeUp, vk::VK_VOLUME_UP)                    \
    X(vkMediaNextTrack, vk::VK_MEDIA_NEXT_TRACK)       \
    X(vkMediaPrevTrack, vk::VK_MEDIA_PREV_TRACK)       \
    X(vkMediaStop, vk::VK_MEDIA_STOP)                  \
    X(vkMediaPlayPause, vk::VK_MEDIA_PLAY_PAUSE)       \
    X(vkLaunchMail, vk::VK_LAUNCH_MAIL)                \
    X(vkLaunchMediaSelect, vk::VK_LAUNCH_MEDIA_SELECT) \
    X(vkLaunchApp1, vk::VK_LAUNCH_APP1)                \
    X(vkLaunchApp2, vk::VK_LAUNCH_APP2)                \
    X(SKIP184, 184)                                    \
    X(SKIP185, 185)                                    \
    X(vkSemicolon, vk::VK_OEM_1)                       \
    X(vkEqual, vk::VK_OEM_PLUS)                        \
    X(vkComma, vk::VK_OEM_COMMA)                       \
    X(vkMinus, vk::VK_OEM_MINUS)                       \
    X(vkPeriod, vk::VK_OEM_PERIOD)                     \
    X(vkSlash, vk::VK_OEM_2)                           \
    X(vkTilde, vk::VK_OEM_3)                           \
    X(SKIP193, 193)                                    \
    X(SKIP194, 194)                                    \
    X(SKIP195, 195)                                    \
    X(SKIP196, 196)                                    \
    X(SKIP197, 197)                                    \
    X(SKIP198, 198)                                    \
    X(SKIP199, 199)                                    \
    X(SKIP200, 200)                                    \
    X(SKIP201, 201)                                    \
    X(SKIP202, 202)                                    \
    X(SKIP203, 203)                                    \
    X(SKIP204, 204)                                    \
    X(SKIP205, 205)                                    \
    X(SKIP206, 206)                                    \
    X(SKIP207, 207)                                    \
    X(SKIP208, 208)                                    \
    X(SKIP209, 209)                                    \
    X(SKIP210, 210)                                    \
    X(SKIP211, 211)                                    \
    X(SKIP212, 212)                                    \
    X(SKIP213, 213)                                    \
    X(SKIP214, 214)                                    \
    X(SKIP215, 215)                                    \
    X(SKIP216, 216)                                    \
    X(SKIP217, 217)                                    \
    X(SKIP218, 218)                                    \
    X(vkLeftBracket, vk::VK_OEM_4)                     \
    X(vkBackslash, vk::VK_OEM_5)                       \
    X(vkRightBracket, vk::VK_OEM_6)                    \
    X(vkQuote, vk::VK_OEM_7)                           \
    X(vkPara, vk::VK_OEM_8)                            \
    X(SKIP224, 224)                                    \
    X(SKIP225, 225)                                    \
    X(vkOem102, vk::VK_OEM_102)                        \
    X(vkIcoHelp, vk::VK_ICO_HELP)                      \
    X(vkIco00, vk::VK_ICO_00)                          \
    X(vkProcessKey, vk::VK_PROCESSKEY)                 \
    X(vkIcoClear, vk::VK_ICO_CLEAR)                    \
    X(vkPacket, vk::VK_PACKET)                         \
    X(SKIP232, 232)                                    \
    X(SKIP233, 233)                                    \
    X(SKIP234, 234)                                    \
    X(SKIP235, 235)                                    \
    X(SKIP236, 236)                                    \
    X(SKIP237, 237)                                    \
    X(SKIP238, 238)                                    \
    X(SKIP239, 239)                                    \
    X(SKIP240, 240)                                    \
    X(SKIP241, 241)                                    \
    X(SKIP242, 242)                                    \
    X(SKIP243, 243)                                    \
    X(SKIP244, 244)                                    \
    X(SKIP245, 245)                                    \
    X(vkAttn, vk::VK_ATTN)                             \
    X(vkCrsel, vk::VK_CRSEL)                           \
    X(vkExsel, vk::VK_EXSEL)                           \
    X(vkErEof, vk::VK_EREOF)                           \
    X(vkPlay, vk::VK_PLAY)                             \
    X(vkZoom, vk::VK_ZOOM)                             \
    X(vkNoname, vk::VK_NONAME)                         \
    X(vkPA1, vk::VK_PA1)                               \
    X(vkOemClear, vk::VK_OEM_CLEAR)                    \
    X(vkNone, 255)
enum TVirtKeys : quint8 {
#define TGX_VIRTKEY_MEMBER(name, code) name = (code),
    TGX_VIRTKEYS(TGX_VIRTKEY_MEMBER)
#undef TGX_VIRTKEY_MEMBER
};
inline constexpr int kVirtKeyCount = 256;

// The media commands: member n is the application command (WM_APPCOMMAND) number n;
// APPCOMMAND_NONE is no command.
enum class TMediaCommands : quint8 {
    APPCOMMAND_NONE,
    BROWSER_BACKWARD,
    BROWSER_FORWARD,
    BROWSER_REFRESH,
    BROWSER_STOP,
    BROWSER_SEARCH,
    BROWSER_FAVORITES,
    BROWSER_HOME,
    VOLUME_MUTE,
    VOLUME_DOWN,
    VOLUME_UP,
    MEDIA_NEXTTRACK,
    MEDIA_PREVIOUSTRACK,
    MEDIA_STOP,
    MEDIA_PLAY_PAUSE,
    LAUNCH_MAIL,
    LAUNCH_MEDIA_SELECT,
    LAUNCH_APP1,
    LAUNCH_APP2,
    BASS_DOWN,
    BASS_BOOST,
    BASS_UP,
    TREBLE_DOWN,
    TREBLE_UP,
    MICROPHONE_VOLUME_MUTE,
    MICROPHONE_VOLUME_DOWN,
    MICROPHONE_VOLUME_UP,
    HELP,
    FIND,
    NEW,
    OPEN,
    CLOSE,
    SAVE,
    PRINT,
    UNDO,
    REDO,
    COPY,
    CUT,
    PASTE,
    REPLY_TO_MAIL,
    FORWARD_MAIL,
    SEND_MAIL,
    SPELL_CHECK,
    DICTATE_OR_COMMAND_CONTROL_TOGGLE,
    MIC_ON_OFF_TOGGLE,
    CORRECTION_LIST,
    MEDIA_PLAY,
    MEDIA_PAUSE,
    MEDIA_RECORD,
    MEDIA_FAST_FORWARD,
    MEDIA_REWIND,
    MEDIA_CHANNEL_UP,
    MEDIA_CHANNEL_DOWN,
    DELETE,
    DWM_FLIP3D,
};
inline constexpr int kMediaCommandCount = 55;

template <>
struct TEnumInfo<TRemConActions>
{
    static constexpr std::array<const char*, kRemConActionCount> Names = {
        "rcaNoAction",
        "rcaClose",
        "rcaCustomHotKey",
        "rcaMediaCmd",
        "rcaCustomExe",
        "rcaCustomURL",
        "rcaLaunchTGX",
        "rcaLaunchTGXMovie",
        "rcaLaunchTGXMusic",
        "rcaLaunchTGXPhotos",
        "rcaLaunchTGXVideos",
        "rcaLaunchTVApp",
        "rcaLaunchGameApp",
        "rcaTGX_SleepPC",
        "rcaTGX_WoL",
        "rcaTGX_MiCasaVerde",
        "rcaTGX_RunSmartSync",
        "rcaTGX_OpenExtLinksPanel",
        "rcaTGX_ShowEverything",
        "rcaTGX_ShowMedTypAll",
        "rcaTGX_ShowMedTypFilm",
        "rcaTGX_ShowMedTypTV",
        "rcaTGX_ShowMedTypMusic",
        "rcaTGX_ShowMedTypDoc",
        "rcaTGX_ShowMedTypeOther",
        "rcaTGX_ShowMedTypeCollections",
        "rcaTGX_ToggleShowWatched",
        "rcaTGX_ShowGenres",
        "rcaTGX_ShowCategories",
        "rcaTGX_ShowSort",
        "rcaTGX_ShowAdvFilters",
        "rcaTGX_ShowWatchList",
        "rcaTGX_ShowSearch",
    };
};
template <>
struct TEnumInfo<TVirtKeys>
{
    static const std::array<const char*, kVirtKeyCount> Names;
};
template <>
struct TEnumInfo<TMediaCommands>
{
    static constexpr std::array<const char*, kMediaCommandCount> Names = {
        "APPCOMMAND_NONE",
        "BROWSER_BACKWARD",
        "BROWSER_FORWARD",
        "BROWSER_REFRESH",
        "BROWSER_STOP",
        "BROWSER_SEARCH",
        "BROWSER_FAVORITES",
        "BROWSER_HOME",
        "VOLUME_MUTE",
        "VOLUME_DOWN",
        "VOLUME_UP",
        "MEDIA_NEXTTRACK",
        "MEDIA_PREVIOUSTRACK",
        "MEDIA_STOP",
        "MEDIA_PLAY_PAUSE",
        "LAUNCH_MAIL",
        "LAUNCH_MEDIA_SELECT",
        "LAUNCH_APP1",
        "LAUNCH_APP2",
        "BASS_DOWN",
        "BASS_BOOST",
        "BASS_UP",
        "TREBLE_DOWN",
        "TREBLE_UP",
        "MICROPHONE_VOLUME_MUTE",
        "MICROPHONE_VOLUME_DOWN",
        "MICROPHONE_VOLUME_UP",
        "HELP",
        "FIND",
        "NEW",
        "OPEN",
        "CLOSE",
        "SAVE",
        "PRINT",
        "UNDO",
        "REDO",
        "COPY",
        "CUT",
        "PASTE",
        "REPLY_TO_MAIL",
        "FORWARD_MAIL",
        "SEND_MAIL",
        "SPELL_CHECK",
        "DICTATE_OR_COMMAND_CONTROL_TOGGLE",
        "MIC_ON_OFF_TOGGLE",
        "CORRECTION_LIST",
        "MEDIA_PLAY",
        "MEDIA_PAUSE",
        "MEDIA_RECORD",
        "MEDIA_FAST_FORWARD",
        "MEDIA_REWIND",
        "MEDIA_CHANNEL_UP",
        "MEDIA_CHANNEL_DOWN",
        "DELETE",
        "DWM_FLIP3D",
    };
};

// Member names both ways. A name that names no member (compared in any letter case, as the
// other stored enumerations) reads as rcaNoAction, vkNone or APPCOMMAND_NONE, so that no later
// step can act on an unknown value.
QString RemConActionName(TRemConActions Action);
TRemConActions RemConActionFromName(const QString& Name);
QString VirtKeyName(TVirtKeys Key);
TVirtKeys VirtKeyFromName(const QString& Name);
QString MediaCommandName(TMediaCommands Command);
TMediaCommands MediaCommandFromName(const QString& Name);
// A key's display name: its member name without the first two letters ("vkF5" -> "F5").
QString VirtKeyDisplayName(TVirtKeys Key);

// Records (fields in declaration order).
struct TActionHotKey
{
    bool CTRL = false, ALT = false, SHFT = false, WIN = false; // the modifier is held
    TVirtKeys Key = vkNone;
    bool operator==(const TActionHotKey&) const = default;
};

struct TActionCustomExe
{
    QString Exe;     // program path
    QString Params;  // command-line parameters
    QString StartIn; // working folder
    bool FullScr = false, Hide = false;
    bool operator==(const TActionCustomExe&) const = default;
};

struct TActionCustomURL
{
    QString URL;
    bool operator==(const TActionCustomURL&) const = default;
};

// One press. Only the sub-record that belongs to Action is meaningful.
inline constexpr int kActionDescMaxChars = 255;
struct TAction
{
    QString Desc;             // at most kActionDescMaxChars characters (TruncateActionDesc)
    bool Overridable = false; // a profile searched later may replace this action
    TRemConActions Action = rcaNoAction;
    TActionHotKey HotKey;
    TMediaCommands MediaCmd = TMediaCommands::APPCOMMAND_NONE;
    TActionCustomExe CustExe;
    TActionCustomURL CustURL;
    bool operator==(const TAction&) const = default;
};

// One button in one profile.
struct TButtonAction
{
    QString Name; // a remote-button name of KEY_MAP
    TAction ShrtPress, LongPress;
    bool operator==(const TButtonAction&) const = default;
};
using TButtons = QList<TButtonAction>;

struct TRemoteProfile
{
    QString Name, Desc;
    QString AppStr;   // window-title text that identifies the application
    QString FileName; // name of the profile file inside Profiles/
    bool Enabled = false;
    bool operator==(const TRemoteProfile&) const = default;
};
using TRemoteProfiles = QList<TRemoteProfile>;

// The buttons of one profile.
struct TRemoteMode
{
    QString AppStr;        // read from the profile file
    bool HasFocus = false; // run time only: the profile's application is in front
    TButtons Button;
    bool operator==(const TRemoteMode&) const = default;
};
using TRemoteModes = QList<TRemoteMode>;

inline constexpr int kDefaultLongPressThreshold = 2000;
struct TRemoteControl
{
    bool ShowSysTrayBalloonHint = true;
    int LongPressThreshold = kDefaultLongPressThreshold; // ms: a press that reaches it is long
    TRemoteProfiles Profiles;
    TRemoteModes Mode;
    bool operator==(const TRemoteControl&) const = default;
};

// The 55 buttons of the remote, code to name, in code order.
struct tRemoteButtonCode
{
    quint32 Code;
    const char* Name;
};
extern const std::array<tRemoteButtonCode, 55> kRemoteButtons;

// Globals of the unit. RemCon: the configuration in force; EdtRemCon: the mapper window's
// working copy; KEY_MAP: remote-button code to name (filled by InitKeyMap).
inline TRemoteControl RemCon;
inline TRemoteControl EdtRemCon;
inline QHash<quint32, QString> KEY_MAP;
void InitKeyMap();
// Whether Name is one of the 55 button names (compared exactly).
bool IsRemoteButtonName(const QString& Name);

// Desc as stored: at most kActionDescMaxChars characters, never ending in half a character.
QString TruncateActionDesc(const QString& Desc);

// Names of the files inside a mapping folder (the front end's ProgramDir + "TGX Remote
// Handler/", the tray service's own folder).
inline constexpr const char* kRemoteConfigFileName = "TGX_AdvRemMapCfg.xml";
inline constexpr const char* kRemoteProfilesFolder = "Profiles";
// Why a profile file name cannot be used ("/", "\", "..", a drive or absolute path, or a
// name that is empty or only dots); empty when it can.
QString RefusedProfileFileName(const QString& FileName);

// Reads the mapping files of Folder (a path with a trailing '/') into a new record: the
// configuration file, then every profile's file Profiles/<FileName>, enabled or not.
// Missing files and elements take the defaults; a document that is not well-formed, holds a
// DOCTYPE, or lacks "Profiles", "Mode" or "Buttons", a profile file that cannot be read and a
// refused file name each add one line to *Faults (when given); what could be read is kept and
// Profiles and Mode always have the same length.
TRemoteControl ReadRemoteConfig(const QString& Folder, QStringList* Faults = nullptr);
// The same into RemCon; every fault line goes to LogFault (when set).
void LoadRemoteConfig(const QString& Folder, const std::function<void(const QString&)>& LogFault = {});

// Starts a worker thread that reads the mapping files of Folder into a record of its own
// and hands it to the thread of the caller (which must run an event loop: the UI thread),
// where it becomes RemCon. Fault lines go to LogFault on that thread too. Nothing touches
// RemCon before the hand-over.
void BGLoadRemoteConfig(const QString& Folder, std::function<void(const QString&)> LogFault = {});
// Whether a background load has been handed over (or none was started).
bool RemoteConfigLoaded();
// Waits, pumping events, until the background load has been handed over; false after
// TimeoutMs.
bool WaitForRemoteConfig(int TimeoutMs);

// The two documents of the mapping, in the order and form the reader takes: the
// configuration file (the root's "TGXVer" attribute is TGXVersion) and the file of profile
// Index (written from mode Index).
QByteArray RemoteConfigDocument(const TRemoteControl& RC, const QString& TGXVersion);
QByteArray RemoteProfileDocument(const TRemoteControl& RC, int Index);
// Writes the configuration file and every profile's file into Folder (created when
// missing, with Profiles/). Every file goes to a temporary file in its folder first; the
// renames follow only when all were written, the configuration file last, so a failure
// leaves every old file in place. A refused profile file name writes nothing. False with
// *Error (when given) on failure.
bool WriteRemoteConfig(const QString& Folder, const TRemoteControl& RC, const QString& TGXVersion, QString* Error = nullptr);

// Target := a deep copy of Source; HasFocus is not copied (the tray service's own state).
void CopyRemConRecord(const TRemoteControl& Source, TRemoteControl& Target);
// Whether two records differ, compared in the mapper's order and stopping at the first
// difference: the balloon flag and the threshold; the counts of profiles and modes; each
// profile's Name, Desc, AppStr, FileName (exactly) and Enabled; each mode's AppStr, button
// count and, per button, Name and every field of both presses. HasFocus is not compared.
bool RemConRecordsDiffer(const TRemoteControl& A, const TRemoteControl& B);

// The records as stable text, one field per line (tools/remcon-dump).
QString DumpRemoteControl(const TRemoteControl& RC);

// Test reset of the unit's globals.
void ResetRemoteControlGlobals();
inline const tGlobalsResetRegistrar RemoteControlGlobalsRegistrar{ResetRemoteControlGlobals};
