#pragma once
// The remote mapper's rules without a screen: which actions each profile offers, the layout
// numbers of the profile summaries and the button editors, the control names that tie a
// control to its profile and button, the button names an editor may offer, the wheel limits
// and the texts of the HTML labels. The window (RemoteMapperWindow.h) builds its controls
// from these.
#include "shared/TGX_Types_RemoteControl.h"

#include <QList>
#include <QString>

namespace remmap {

// The window's design area.
inline constexpr int kDesignWidth = 1420;
inline constexpr int kDesignHeight = 800;
// The tab control and its place.
inline constexpr int kTabX = 6, kTabY = 6, kTabWidth = 833, kTabHeight = 752;
// The B of the names of a profile's controls while it has no buttons (and of "Add Button").
inline constexpr int kNoButton = 999;
// Fill of the summary panels and the editors (ARGB).
inline constexpr unsigned kPanelFill = 0xFFDDFFDDu;
// The gaps between editors and between summary panels.
inline constexpr int kEditorGap = 15;
inline constexpr int kSummaryPitch = 75;
inline constexpr int kSummaryHeight = 55;
// The threshold kept when the edit holds no number.
inline constexpr int kThresholdWhenNotANumber = 2000;

// One entry of a choice list: its text and the value it stands for.
struct tListItem
{
    QString Text;
    int Object = 0;
    bool operator==(const tListItem&) const = default;
};

// The last action a profile offers: 12 for the global profiles 0 and 1, 32 for the front
// end's profile 2, 5 for application profiles.
int LastAction(int P);
// Members 0 .. Last of TRemConActions, each text without its "rca" prefix.
QList<tListItem> ActionListItems(int Last);
// Every key of codes 1 to 255 that has a name, in code order, without the "vk" prefix.
QList<tListItem> MasterVirtKeyItems();
// All media commands in ordinal order, full member names.
QList<tListItem> MasterMediaCmdItems();

// Extra X of the description of a press: 120 for the global profiles (room for "Allow
// Override") and for the profile named "TGX", else 0.
int AllOvrSpace(int P, const QString& ProfileName);
// Width of the action lists: 220 in the profile named "TGX", else 140.
int ActionListWidth(const QString& ProfileName);
// Whether the profile's editors carry "Allow Override" boxes (the global profiles).
bool HasOverride(int P);

// The rows an action adds below its press: 25 for a hot key, media command or URL, 50 for
// a program, 0 otherwise.
int PressSpacer(TRemConActions Action);
// Whether the press shows its description (a hot key, media command, program or URL).
bool PressHasDescription(TRemConActions Action);

// The vertical layout of one editor.
struct tEditorLayout
{
    int ShrtSpacer = 0, LongSpacer = 0;
    int PanelHeight = 103;
    int DeleteY = 0, ArrowUpY = 0, ArrowDownY = 0;
    bool operator==(const tEditorLayout&) const = default;
};
tEditorLayout EditorLayout(TRemConActions Shrt, TRemConActions Long);
// Y of editor B: 0 for the first, else below the previous one and the gap.
int EditorY(int B, int PrevY, int PrevHeight);
// Y of every editor of a mode in order.
QList<int> EditorYs(const TButtons& Buttons);
// Y of the summary panel of profile P on the Main Settings tab.
inline int SummaryPanelY(int P) { return P * kSummaryPitch; }

// Places of the row groups. Y of the long press is YLong + its ShrtSpacer.
enum class tRowGroup {
    HotKey,
    MediaCmd,
    CustExe,
    CustURL
};
enum class tRowKind {
    CheckBox,
    Label,
    ComboBox,
    Edit
};
struct tRowElement
{
    tRowGroup Group;
    const char* Element; // the record field ("ChkCTRL", "LblVirtKey", ...)
    const char* Role;    // name part after the press prefix; empty for labels
    tRowKind Kind;
    int X, YShort, YLong, Width; // Width 0: automatic
    const char* Text;            // label and check-box text
};
const QList<tRowElement>& RowElements();
// The group a press's action needs, or false when it needs none.
bool RowGroupOfAction(TRemConActions Action, tRowGroup& Group);

// The name of a control: Role + "_P_" + P + "_B_" + B.
QString ControlName(const QString& Role, int P, int B);
// Splits a control's name: exactly five parts at "_" with whole numbers as parts 3 and 5;
// BtnNm := part 1, P and B := parts 3 and 5 and true; otherwise P and B are -1 and false.
bool GetProfBtnFromName(const QString& Name, QString& BtnNm, int& P, int& B);

// The taken button names of mode Mode, each followed by ";": for an application or the
// front end's profile the names bound without "Allow Override" in the enabled global
// profile (0 before 1), then the names bound (any action but none) in Mode itself.
QString ListUsedButtons(const TRemoteControl& RC, int Mode);
// Whether Name may be offered on an editor whose button is OwnName: not a whole entry of
// ButtonsInUse, or the button's own name in any letter case.
bool ButtonNameOffered(const QString& ButtonsInUse, const QString& Name, const QString& OwnName);
// The names editor B of mode Mode offers, sorted by an ordinal comparison.
QStringList OfferedButtonNames(const TRemoteControl& RC, int Mode, int B);

// Whether a wheel turn at client X on tab TabIndex reaches the control under it: always on
// the Main Settings tab or at X up to 404; on tab 2 beyond 870, on the other tabs beyond 700.
bool WheelPassesOn(int TabIndex, int X);

// The threshold a text of the edit stands for: the whole number, or 2000 when it is none.
int ThresholdFromText(const QString& Text);
// A text made safe for an HTML label: markup shows as text.
QString HtmlText(const QString& Text);

// Texts of the summary labels and the tab labels.
QString SummaryNameText(const QString& Name);
QString SummaryDescText(const QString& Desc);
QString SummaryAppStrText(const QString& AppStr);
QString TabAppStrLabelText();

// Save's warning for profile P when its AppStr and its mode's differ in more than letter
// case; empty when they agree.
QString AppStrMismatchWarning(const TRemoteControl& RC, int P);

// The refresh tick's read-out: the interval and the first five characters of the rate.
QString FPSText(int IntervalMs, double FPS);

} // namespace remmap
