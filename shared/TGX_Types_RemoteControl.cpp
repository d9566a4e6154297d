// Enumerations, button table, globals, copy and comparison of the remote-button mapping.
#include "shared/TGX_Types_RemoteControl.h"

namespace {

// Fills the table by code, not by position in the list, so moving an entry of TGX_VIRTKEYS cannot
// shift the names: X(vkTab, vk::VK_TAB) stores "vkTab" at index 9.
constexpr std::array<const char*, kVirtKeyCount> BuildVirtKeyNames()
{
    // A code absent from the list would keep a null pointer here; the check below rules that out.
    std::array<const char*, kVirtKeyCount> names{};
#define TGX_VIRTKEY_NAME(name, code) names[(code)] = #name;
    TGX_VIRTKEYS(TGX_VIRTKEY_NAME)
#undef TGX_VIRTKEY_NAME
    return names;
}

// Every ordinal 0..255 is named exactly once.
constexpr bool EveryVirtKeyNamedOnce()
{
    // A missing code leaves a count of 0 and a repeated one gives 2. A code outside 0..255 indexes
    // past the array, which is not allowed in a constant expression, so the static_assert fails to
    // compile as well.
    std::array<int, kVirtKeyCount> seen{};
#define TGX_VIRTKEY_SEEN(name, code) ++seen[(code)];
    TGX_VIRTKEYS(TGX_VIRTKEY_SEEN)
#undef TGX_VIRTKEY_SEEN
    for (int n : seen)
        if (n != 1) return false;
    return true;
}
static_assert(EveryVirtKeyNamedOnce(), "each virtual-key code has exactly one member");

// The media commands that the key table knows carry the same numbers.
static_assert(int(TMediaCommands::VOLUME_MUTE) == appcmd::APPCOMMAND_VOLUME_MUTE);
static_assert(int(TMediaCommands::MEDIA_PLAY_PAUSE) == appcmd::APPCOMMAND_MEDIA_PLAY_PAUSE);
// The members take implicit numbers, so one inserted or removed anywhere before MEDIA_PLAY moves
// it off 46 and stops the build.
static_assert(int(TMediaCommands::MEDIA_PLAY) == appcmd::APPCOMMAND_MEDIA_PLAY);
static_assert(int(TMediaCommands::MEDIA_CHANNEL_DOWN) == appcmd::APPCOMMAND_MEDIA_CHANNEL_DOWN);
// Ties the count to the last member: 54 == 55 - 1. The count also sizes the Names array, whose
// order and spelling this does not check, so a new member must be added there by hand too.
static_assert(int(TMediaCommands::DWM_FLIP3D) == kMediaCommandCount - 1);
static_assert(int(rcaTGX_ShowSearch) == kRemConActionCount - 1);

// The lookup's result decides, not the content of value, so a failed lookup yields Fallback
// whatever was left in value.
template <class E>
E FromName(const QString& Name, E Fallback)
{
    E value = Fallback;
    return TryGetEnumValue<E>(Name, value) ? value : Fallback;
}

} // namespace

// The initializer is a constant expression, so the table is filled before any dynamic
// initialization and other globals may use it.
const std::array<const char*, kVirtKeyCount> TEnumInfo<TVirtKeys>::Names = BuildVirtKeyNames();

// The size is written here and in the header. A surplus row does not compile, but a dropped row
// without a new size would leave a last entry with code 0 and a null name.
const std::array<tRemoteButtonCode, 55> kRemoteButtons = {{
    {0x7B96, "Messenger"},
    {0x7B9A, "TV_Power"},
    {0x7BA1, "Blue"},
    {0x7BA2, "Yellow"},
    {0x7BA3, "Green"},
    {0x7BA4, "Red"},
    {0x7BA5, "Teletext"},
    {0x7BAF, "Radio"},
    {0x7BB1, "Print"},
    {0x7BB2, "SubTitle"},
    {0x7BB3, "Audio"},
    {0x7BB5, "Videos"},
    {0x7BB6, "Pictures"},
    {0x7BB7, "RecordedTV"},
    {0x7BB8, "Music"},
    {0x7BB9, "TV"},
    {0x7BD9, "Guide"},
    {0x7BDA, "LiveTV"},
    {0x7BDB, "DVDMenu"},
    {0x7BDC, "Back"},
    {0x7BDD, "Ok"},
    {0x7BDE, "Right"},
    {0x7BDF, "Left"},
    {0x7BE0, "Down"},
    {0x7BE1, "Up"},
    {0x7BE2, "Star"},
    {0x7BE3, "Pound"},
    {0x7BE4, "Replay"},
    {0x7BE5, "Skip"},
    {0x7BE6, "Stop"},
    {0x7BE7, "Pause"},
    {0x7BE8, "Record"},
    {0x7BE9, "Play"},
    {0x7BEA, "Rewind"},
    {0x7BEB, "Forward"},
    {0x7BEC, "ChannelDown"},
    {0x7BED, "ChannelUp"},
    {0x7BEE, "VolumeDown"},
    {0x7BEF, "VolumeUp"},
    {0x7BF0, "Details"},
    {0x7BF1, "Mute"},
    {0x7BF2, "Start"},
    {0x7BF3, "Power"},
    {0x7BF4, "Enter"},
    {0x7BF5, "Escape"},
    {0x7BF6, "Num9"},
    {0x7BF7, "Num8"},
    {0x7BF8, "Num7"},
    {0x7BF9, "Num6"},
    {0x7BFA, "Num5"},
    {0x7BFB, "Num4"},
    {0x7BFC, "Num3"},
    {0x7BFD, "Num2"},
    {0x7BFE, "Num1"},
    {0x7BFF, "Num0"},
}};

QString RemConActionName(TRemConActions Action) { return GetEnumName(Action); }
TRemConActions RemConActionFromName(const QString& Name) { return FromName(Name, rcaNoAction); }
QString VirtKeyName(TVirtKeys Key) { return GetEnumName(Key); }
TVirtKeys VirtKeyFromName(const QString& Name) { return FromName(Name, vkNone); }
QString MediaCommandName(TMediaCommands Command) { return GetEnumName(Command); }
TMediaCommands MediaCommandFromName(const QString& Name) { return FromName(Name, TMediaCommands::APPCOMMAND_NONE); }
// Cuts by position without looking at the prefix: vk0 gives "0" and vkNone gives "None". The
// result is not a member name, so it cannot be turned back with VirtKeyFromName.
QString VirtKeyDisplayName(TVirtKeys Key) { return VirtKeyName(Key).mid(2); }

void InitKeyMap()
{
    // Clearing first makes a repeated call end with the same 55 entries and drops any others.
    KEY_MAP.clear();
    for (const auto& [code, name] : kRemoteButtons)
        KEY_MAP.insert(code, QString::fromLatin1(name));
}

// Searches the constant table instead of KEY_MAP, so the answer does not depend on InitKeyMap
// having run.
bool IsRemoteButtonName(const QString& Name)
{
    for (const auto& b : kRemoteButtons)
        if (Name == QLatin1String(b.Name)) return true;
    return false;
}

QString TruncateActionDesc(const QString& Desc)
{
    if (Desc.size() <= kActionDescMaxChars) return Desc;
    qsizetype n = kActionDescMaxChars;
    // Sizes count UTF-16 units. If a surrogate pair occupies indexes 254 and 255, the cut at 255
    // would split it, so only 254 units are kept.
    if (Desc.at(n - 1).isHighSurrogate()) --n; // keep whole characters
    return Desc.left(n);
}

// The first rule that matches supplies the reason, and later tests rely on the earlier ones having
// passed.
QString RefusedProfileFileName(const QString& FileName)
{
    if (FileName.isEmpty()) return QStringLiteral("the file name is empty");
    if (FileName.contains(QLatin1Char('/')) || FileName.contains(QLatin1Char('\\')))
        return QStringLiteral("the file name contains a folder separator");
    // This is a substring test, so "a..b.xml" is refused as well as "..".
    if (FileName.contains(QLatin1String(".."))) return QStringLiteral("the file name contains \"..\"");
    // Only the drive form is left to catch, since a leading separator was refused above; "C:x.xml"
    // is refused too.
    if (FileName.size() >= 2 && FileName.at(1) == QLatin1Char(':') && FileName.at(0).isLetter())
        return QStringLiteral("the file name is an absolute path");
    if (FileName == QLatin1String(".")) return QStringLiteral("the file name names the folder itself");
    if (FileName.contains(QChar(0))) return QStringLiteral("the file name contains a NUL character");
    return QString();
}

void CopyRemConRecord(const TRemoteControl& Source, TRemoteControl& Target)
{
    Target.ShowSysTrayBalloonHint = Source.ShowSysTrayBalloonHint;
    Target.LongPressThreshold = Source.LongPressThreshold;
    Target.Profiles = Source.Profiles;
    // Resizing keeps the surviving entries and with them their HasFocus; added entries start with
    // false. Focus therefore stays with the index, even if another profile now stands there.
    Target.Mode.resize(Source.Mode.size());
    // Assigning the whole Mode list would overwrite HasFocus, so the fields are copied singly. A
    // field added to TRemoteMode must be added here to be carried over.
    for (qsizetype i = 0; i < Source.Mode.size(); ++i) {
        Target.Mode[i].AppStr = Source.Mode[i].AppStr;
        Target.Mode[i].Button = Source.Mode[i].Button;
    }
}

namespace {

// Compares the sub-records whatever Action selects, so a changed URL counts as a difference even
// when the action is a hot key.
bool ActionsDiffer(const TAction& a, const TAction& b)
{
    return a.Desc != b.Desc || a.Overridable != b.Overridable || a.Action != b.Action || a.HotKey.CTRL != b.HotKey.CTRL ||
        a.HotKey.ALT != b.HotKey.ALT || a.HotKey.SHFT != b.HotKey.SHFT || a.HotKey.WIN != b.HotKey.WIN ||
        a.HotKey.Key != b.HotKey.Key || a.MediaCmd != b.MediaCmd || a.CustExe.Exe != b.CustExe.Exe ||
        a.CustExe.Params != b.CustExe.Params || a.CustExe.StartIn != b.CustExe.StartIn ||
        a.CustExe.FullScr != b.CustExe.FullScr || a.CustExe.Hide != b.CustExe.Hide || a.CustURL.URL != b.CustURL.URL;
}

} // namespace

// The defaulted operator== would also compare HasFocus, hence the comparison by hand; a new stored
// field has to be added here or its changes go unnoticed.
bool RemConRecordsDiffer(const TRemoteControl& A, const TRemoteControl& B)
{
    if (A.ShowSysTrayBalloonHint != B.ShowSysTrayBalloonHint || A.LongPressThreshold != B.LongPressThreshold) return true;
    // Equal counts are what allow the loops below to use one index for both records.
    if (A.Profiles.size() != B.Profiles.size() || A.Mode.size() != B.Mode.size()) return true;
    for (qsizetype i = 0; i < A.Profiles.size(); ++i) {
        const TRemoteProfile &p = A.Profiles[i], &q = B.Profiles[i];
        if (p.Name != q.Name || p.Desc != q.Desc || p.AppStr != q.AppStr || p.FileName != q.FileName || p.Enabled != q.Enabled)
            return true;
    }
    for (qsizetype i = 0; i < A.Mode.size(); ++i) {
        const TRemoteMode &m = A.Mode[i], &n = B.Mode[i];
        if (m.AppStr != n.AppStr || m.Button.size() != n.Button.size()) return true;
        // Buttons are paired by position, so the same buttons in another order count as different.
        for (qsizetype j = 0; j < m.Button.size(); ++j) {
            const TButtonAction &x = m.Button[j], &y = n.Button[j];
            if (x.Name != y.Name || ActionsDiffer(x.ShrtPress, y.ShrtPress) || ActionsDiffer(x.LongPress, y.LongPress)) return true;
        }
    }
    return false;
}
