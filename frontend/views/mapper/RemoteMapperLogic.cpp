/*
 * Works out the lists, positions, names and label texts of the remote mapper as plain functions
 * that keep no state between calls. Layout flows from the action of a press to its spacer, then to
 * the panel height and on to the Y of the editors below. Button names flow from the bindings in
 * use through a filter to the sorted offer. Profile and mode indexes run in parallel, so P in one
 * list matches P in the other.
 */
#include "frontend/views/mapper/RemoteMapperLogic.h"

#include <QLocale>
#include <algorithm>

namespace remmap {

int LastAction(int P)
{
    if (P == 0 || P == 1)
        return rcaLaunchGameApp; // 12
    // Last is inclusive in ActionListItems, hence the count minus one.
    if (P == 2)
        return kRemConActionCount - 1; // 32
    return rcaCustomURL;               // 5
}

QList<tListItem> ActionListItems(int Last)
{
    QList<tListItem> out;
    // The second bound keeps a Last that is too large from being cast past the enum; a negative
    // Last gives an empty list.
    for (int i = 0; i <= Last && i < kRemConActionCount; ++i)
        out.append({RemConActionName(static_cast<TRemConActions>(i)).mid(3), i});
    return out;
}

QList<tListItem> MasterVirtKeyItems()
{
    QList<tListItem> out;
    for (int code = 1; code <= 255; ++code) {
        const QString name = VirtKeyName(static_cast<TVirtKeys>(code));
        // Skipped codes leave gaps, so an item's row is not its key code; read the code from
        // Object.
        if (!name.startsWith(QLatin1String("SKIP")))
            out.append({name.mid(2), code});
    }
    return out;
}

QList<tListItem> MasterMediaCmdItems()
{
    QList<tListItem> out;
    for (int i = 0; i < kMediaCommandCount; ++i)
        out.append({MediaCommandName(static_cast<TMediaCommands>(i)), i});
    return out;
}

int AllOvrSpace(int P, const QString& ProfileName)
{
    // The || binds before the ?:, so either condition alone gives 120.
    return HasOverride(P) || ProfileName == QLatin1String("TGX") ? 120 : 0;
}

int ActionListWidth(const QString& ProfileName)
{
    return ProfileName == QLatin1String("TGX") ? 220 : 140;
}

bool HasOverride(int P)
{
    return P == 0 || P == 1;
}

int PressSpacer(TRemConActions Action)
{
    switch (Action) {
    case rcaCustomHotKey:
    case rcaMediaCmd:
    case rcaCustomURL: return 25;
    case rcaCustomExe: return 50;
    default: return 0;
    }
}

bool PressHasDescription(TRemConActions Action)
{
    // This range test relies on the enum order: an action inserted between these two would show a
    // description too, while PressSpacer would still give it 0.
    return Action >= rcaCustomHotKey && Action <= rcaCustomURL;
}

tEditorLayout EditorLayout(TRemConActions Shrt, TRemConActions Long)
{
    tEditorLayout l;
    l.ShrtSpacer = PressSpacer(Shrt);
    l.LongSpacer = PressSpacer(Long);
    l.PanelHeight = 103 + l.ShrtSpacer + l.LongSpacer;
    // The buttons centre on the panel. A hot key with a long-press program gives 103 + 25 + 50 =
    // 178, so DeleteY is 89 - 11 = 78 and the arrows sit at 56 and 100.
    l.DeleteY = l.PanelHeight / 2 - 11;
    l.ArrowUpY = l.DeleteY - 22;
    l.ArrowDownY = l.DeleteY + 22;
    return l;
}

int EditorY(int B, int PrevY, int PrevHeight)
{
    return B == 0 ? 0 : PrevY + PrevHeight + kEditorGap;
}

QList<int> EditorYs(const TButtons& Buttons)
{
    QList<int> out;
    int y = 0, h = 0;
    for (int b = 0; b < Buttons.size(); ++b) {
        // At this point y and h still describe the previous editor, so h may only be updated
        // afterwards. If the first has a hot key and no long press, its height is 128 and the
        // second starts at 0 + 128 + 15 = 143.
        y = EditorY(b, y, h);
        h = EditorLayout(Buttons[b].ShrtPress.Action, Buttons[b].LongPress.Action).PanelHeight;
        out.append(y);
    }
    return out;
}

const QList<tRowElement>& RowElements()
{
    using G = tRowGroup;
    using K = tRowKind;
    // The second line of CustExe lies 25 below its first, which is why PressSpacer reserves 50 for
    // a program. Roles hold no underscore, because GetProfBtnFromName counts the parts between
    // underscores.
    static const QList<tRowElement> rows = {
        {G::HotKey, "ChkCTRL", "HotKeyChkCTRL", K::CheckBox, 280, 66, 103, 0, "CTRL"},
        {G::HotKey, "ChkALT", "HotKeyChkALT", K::CheckBox, 360, 66, 103, 0, "ALT"},
        {G::HotKey, "ChkSHFT", "HotKeyChkSHFT", K::CheckBox, 440, 66, 103, 0, "SHIFT"},
        {G::HotKey, "ChkWIN", "HotKeyChkWIN", K::CheckBox, 520, 66, 103, 0, "WIN"},
        {G::HotKey, "LblVirtKey", "", K::Label, 34, 68, 105, 0, "Win Virtual Key:"},
        {G::HotKey, "CbxVirtKey", "HotKeyCbxVirtKey", K::ComboBox, 125, 65, 102, 140, ""},
        {G::MediaCmd, "LblMediaCmd", "", K::Label, 22, 68, 105, 0, "Cmd:"},
        {G::MediaCmd, "CbxMediaCmd", "MediaCmdCbxMediaCmd", K::ComboBox, 55, 65, 102, 210, ""},
        {G::CustExe, "LblExe", "", K::Label, 40, 68, 105, 0, "Executable:"},
        {G::CustExe, "EdtExe", "CustExeEdtExe", K::Edit, 110, 65, 102, 350, ""},
        {G::CustExe, "LblParams", "", K::Label, 470, 68, 105, 0, "Params:"},
        {G::CustExe, "EdtParams", "CustExeEdtParams", K::Edit, 520, 65, 102, 220, ""},
        {G::CustExe, "LblStartIn", "", K::Label, 40, 93, 130, 0, "Start In:"},
        {G::CustExe, "EdtStartIn", "CustExeEdtStartIn", K::Edit, 110, 90, 127, 350, ""},
        {G::CustExe, "ChkFullScrn", "CustExeChkFullScrn", K::CheckBox, 470, 93, 130, 0, "FullScreen"},
        {G::CustExe, "ChkHide", "CustExeChkHide", K::CheckBox, 570, 93, 127, 0, "Hide"},
        {G::CustURL, "LblURL", "", K::Label, 40, 68, 105, 0, "URL:"},
        {G::CustURL, "EdtURL", "CustURLEdtURL", K::Edit, 75, 65, 102, 665, ""},
    };
    return rows;
}

bool RowGroupOfAction(TRemConActions Action, tRowGroup& Group)
{
    switch (Action) {
    case rcaCustomHotKey: Group = tRowGroup::HotKey; return true;
    case rcaMediaCmd: Group = tRowGroup::MediaCmd; return true;
    case rcaCustomExe: Group = tRowGroup::CustExe; return true;
    case rcaCustomURL: Group = tRowGroup::CustURL; return true;
    // Group keeps its old value here, so callers must test the result first.
    default: return false;
    }
}

QString ControlName(const QString& Role, int P, int B)
{
    return Role + QStringLiteral("_P_") + QString::number(P) + QStringLiteral("_B_") + QString::number(B);
}

bool GetProfBtnFromName(const QString& Name, QString& BtnNm, int& P, int& B)
{
    P = -1;
    B = -1;
    const QStringList parts = Name.split(QLatin1Char('_'));
    if (parts.size() != 5)
        return false;
    bool okP = false, okB = false;
    // Both numbers are parsed into locals, so P and B stay -1 if only one of them is valid.
    // "Del_P_2_B_7" splits into five parts and gives "Del", 2 and 7; on failure BtnNm is left as
    // it was.
    const int p = parts[2].toInt(&okP);
    const int b = parts[4].toInt(&okB);
    if (!okP || !okB)
        return false;
    BtnNm = parts[0];
    P = p;
    B = b;
    return true;
}

QString ListUsedButtons(const TRemoteControl& RC, int Mode)
{
    QString used;
    // Modes 0 and 1 are the global ones and inherit nothing from each other.
    if (Mode >= 2) {
        int g = -1;
        if (RC.Profiles.size() > 0 && RC.Profiles[0].Enabled)
            g = 0;
        else if (RC.Profiles.size() > 1 && RC.Profiles[1].Enabled)
            g = 1;
        if (g >= 0 && g < RC.Mode.size())
            for (const TButtonAction& b : RC.Mode[g].Button) {
                // An overridable press does not reserve the name, but one fixed press on the
                // button is enough to do so.
                const bool shrt = b.ShrtPress.Action != rcaNoAction && !b.ShrtPress.Overridable;
                const bool lng = b.LongPress.Action != rcaNoAction && !b.LongPress.Overridable;
                if (shrt || lng)
                    used += b.Name + QLatin1Char(';');
            }
    }
    if (Mode >= 0 && Mode < RC.Mode.size())
        for (const TButtonAction& b : RC.Mode[Mode].Button)
            if (b.ShrtPress.Action != rcaNoAction || b.LongPress.Action != rcaNoAction)
                used += b.Name + QLatin1Char(';');
    return used;
}

bool ButtonNameOffered(const QString& ButtonsInUse, const QString& Name, const QString& OwnName)
{
    const QLocale locale;
    // The own name is tested first because a bound button stands in the used list itself and would
    // otherwise vanish from its own editor.
    if (locale.toUpper(Name) == locale.toUpper(OwnName))
        return true;
    // whole entries: the list is "name;name;..."
    return !ButtonsInUse.split(QLatin1Char(';')).contains(Name);
}

QStringList OfferedButtonNames(const TRemoteControl& RC, int Mode, int B)
{
    const QString used = ListUsedButtons(RC, Mode);
    // An index out of range leaves own null instead of reading past the lists.
    const QString own = Mode >= 0 && Mode < RC.Mode.size() && B >= 0 && B < RC.Mode[Mode].Button.size()
        ? RC.Mode[Mode].Button[B].Name
        : QString();
    QStringList out;
    for (const tRemoteButtonCode& c : kRemoteButtons) {
        const QString name = QString::fromLatin1(c.Name);
        if (ButtonNameOffered(used, name, own))
            out.append(name);
    }
    // Compares by character code, so the order does not change with the user's locale.
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) < 0; });
    return out;
}

bool WheelPassesOn(int TabIndex, int X)
{
    // On tab 2 an X of 405 to 870 is refused, on the other tabs 405 to 700.
    if (TabIndex == 0 || X <= 404)
        return true;
    if (TabIndex == 2)
        return X > 870;
    return X > 700;
}

int ThresholdFromText(const QString& Text)
{
    bool ok = false;
    const int v = Text.toInt(&ok);
    // "1500 ms" or a number too big for int gives the default, while "-5" is a whole number and
    // passes unchanged.
    return ok ? v : kThresholdWhenNotANumber;
}

QString HtmlText(const QString& Text)
{
    return Text.toHtmlEscaped();
}

QString SummaryNameText(const QString& Name)
{
    return QStringLiteral("<b>Profile:</b>  <font color=Blue>") + HtmlText(Name) + QStringLiteral("</font>");
}

QString SummaryDescText(const QString& Desc)
{
    return QStringLiteral("<b>Description:</b>  <font color=Blue>") + HtmlText(Desc) + QStringLiteral("</font>");
}

QString SummaryAppStrText(const QString& AppStr)
{
    return QStringLiteral("<b>Application Window Identification String:</b>  <font color=Blue>") + HtmlText(AppStr) +
        QStringLiteral("</font>");
}

QString TabAppStrLabelText()
{
    // HTML collapses ordinary spaces, so the gap is made of non-breaking ones.
    return QStringLiteral("<b>App Window Identification String:</b>") + QStringLiteral("&nbsp;").repeated(35) +
        QStringLiteral("<i><font size=4>&larr;</font> App's \"Form Name\" begins with this string.</i>");
}

QString AppStrMismatchWarning(const TRemoteControl& RC, int P)
{
    if (P < 0 || P >= RC.Profiles.size())
        return QString();
    const QLocale locale;
    const QString profile = RC.Profiles[P].AppStr;
    // A profile without a mode compares against an empty text, so it warns as soon as its own
    // AppStr is filled.
    const QString mode = P < RC.Mode.size() ? RC.Mode[P].AppStr : QString();
    if (locale.toUpper(profile) == locale.toUpper(mode))
        return QString();
    return profile + QStringLiteral(" != ") + locale.toUpper(mode);
}

QString FPSText(int IntervalMs, double FPS)
{
    // Narrowing to float shows in the digits, and left(5) below cuts without rounding: 59.94
    // becomes 59.9399986..., which reads "59.93".
    QString rate = QString::number(double(float(FPS)), 'g', 15);
    const QString point = QLocale().decimalPoint();
    // QString::number writes a point whatever the locale, so the locale's own sign is put in
    // afterwards.
    if (point != QLatin1String("."))
        rate.replace(QLatin1Char('.'), point);
    return QStringLiteral("<b>FPS:</b>&nbsp;&nbsp;") + QString::number(IntervalMs) + QStringLiteral("&nbsp;&nbsp;") + rate.left(5);
}

} // namespace remmap
