// The remote mapper's editing: the change handlers shared by the editors' controls, new
// profiles and buttons, the exchange of two neighbouring editors and the deletion of a
// button or a profile, with their animations advanced by the refresh tick.
//
// Nothing here waits in a nested event loop: a deletion is a small state machine that the
// tick drives (fade, shift, removal). While one runs, delete, move and add clicks are
// ignored, so nothing acts on indexes that are about to shift.
#include "frontend/views/mapper/RemoteMapperWindow.h"

#include "platform/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <cmath>

namespace {

// Profiles 0 to 2 carry fixed roles (the tray service reads them by index): they stay.
constexpr int kFirstDeletableProfile = 3;

// The roles of short and long press differ in their first four letters. A role with neither
// prefix, such as a profile's own, gives null.
TAction* PressOf(TButtonAction& b, const QString& Role)
{
    if (Role.startsWith(QLatin1String("Shrt")))
        return &b.ShrtPress;
    if (Role.startsWith(QLatin1String("Long")))
        return &b.LongPress;
    return nullptr;
}

QString FloatText(double v)
{
    // The detour through float rounds to single precision before printing: 0.1 comes out as
    // 0.100000001490116.
    return QString::number(double(float(v)), 'g', 15);
}

// The Y of an animation t ms after its start (t capped at 250).
double AnimatedY(const tMapperSwapItem& Item, qint64 t)
{
    // Clamping keeps a late tick from carrying the panel past EndY. Halfway through the time, a
    // move from 120 to 20 stands at 70.
    t = std::clamp<qint64>(t, 0, TForm2::kAnimationMs);
    return Item.StartY + double(t) * (Item.EndY - Item.StartY) / TForm2::kAnimationMs;
}

void SetOpacity(QWidget* w, double Opacity)
{
    if (!w)
        return;
    // An opacity effect already on the widget is used again, so the fade changes one object from
    // step to step. A new one belongs to the widget, and setGraphicsEffect deletes the effect it
    // replaces.
    auto* fx = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
    if (!fx) {
        fx = new QGraphicsOpacityEffect(w);
        w->setGraphicsEffect(fx);
    }
    fx->setOpacity(Opacity);
}

// The new button of the working copy: all zero.
TButtonAction ZeroButton()
{
    TButtonAction b;
    // Both presses are reset here; fields not named keep the defaults of TButtonAction.
    for (TAction* a : {&b.ShrtPress, &b.LongPress}) {
        a->Action = rcaNoAction;
        a->HotKey.Key = static_cast<TVirtKeys>(0);
        a->MediaCmd = TMediaCommands::APPCOMMAND_NONE;
    }
    return b;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Change handlers

bool TForm2::ParseSender(const QObject* Sender, QString& Role, int& P, int& B) const
{
    // Creating is set while code builds controls, so signals raised by filling them do not count
    // as edits by the user.
    if (Creating || !Sender)
        return false;
    if (!remmap::GetProfBtnFromName(Sender->objectName(), Role, P, B))
        return false;
    // P is checked against data and controls alike. B is left to ButtonOf, because the roles of a
    // profile's own controls need no button.
    return P >= 0 && P < EdtRemCon.Profiles.size() && P < EdtRemCon.Mode.size() && P < GUIProf.size();
}

// The pointer leads into the button list and must not be kept across an append or a removal.
TButtonAction* TForm2::ButtonOf(int P, int B)
{
    if (P < 0 || P >= EdtRemCon.Mode.size() || B < 0 || B >= EdtRemCon.Mode[P].Button.size())
        return nullptr;
    return &EdtRemCon.Mode[P].Button[B];
}

void TForm2::CheckBoxChanged(QCheckBox* Sender)
{
    QString role;
    int P = -1, B = -1;
    if (!ParseSender(Sender, role, P, B))
        return;
    const bool on = Sender->isChecked();
    if (role == QLatin1String("EnProfile")) {
        EdtRemCon.Profiles[P].Enabled = on;
        // the two global profiles: exactly one of them is enabled
        const int other = 1 - P;
        // 1 - P turns 0 into 1 and 1 into 0. For other profiles it is no usable index, which is
        // why P is tested first.
        if ((P == 0 || P == 1) && other < EdtRemCon.Profiles.size()) {
            EdtRemCon.Profiles[other].Enabled = !on;
            // If setChecked leads back into this handler, it ends there: after box 0 is switched
            // on, the call for box 1 finds box 0 already opposite and changes no further box.
            if (other < GUIProf.size() && GUIProf[other].EnProfile && GUIProf[other].EnProfile->isChecked() == on)
                GUIProf[other].EnProfile->setChecked(!on);
        }
    } else if (TButtonAction* b = ButtonOf(P, B)) {
        TAction* a = PressOf(*b, role);
        if (!a)
            return;
        // Cuts off "Shrt" or "Long", so "LongHotKeyChkALT" becomes "HotKeyChkALT" and one chain
        // serves both presses.
        const QString r = role.mid(4);
        if (r == QLatin1String("ChkOverride"))
            a->Overridable = on;
        else if (r == QLatin1String("HotKeyChkCTRL"))
            a->HotKey.CTRL = on;
        else if (r == QLatin1String("HotKeyChkALT"))
            a->HotKey.ALT = on;
        else if (r == QLatin1String("HotKeyChkSHFT"))
            a->HotKey.SHFT = on;
        else if (r == QLatin1String("HotKeyChkWIN"))
            a->HotKey.WIN = on;
        else if (r == QLatin1String("CustExeChkFullScrn"))
            a->CustExe.FullScr = on;
        else if (r == QLatin1String("CustExeChkHide"))
            a->CustExe.Hide = on;
        else
            return;
    } else {
        // A role without a matching button changes nothing, so the save button is left alone.
        return;
    }
    EnableSaveButton();
}

void TForm2::ComboBoxChanged(QComboBox* Sender)
{
    QString role;
    int P = -1, B = -1;
    if (!ParseSender(Sender, role, P, B))
        return;
    const int index = Sender->currentIndex();
    // A combo box reports -1 when it has no current item, for instance after being cleared.
    if (index < 0)
        return;
    TButtonAction* b = ButtonOf(P, B);
    if (!b)
        return;
    auto refreshProfile = [this, P] {
        for (int i = 0; i < GUIProf[P].Tab.ButtonCnf.size(); ++i)
            GUIUpdateButton(P, i);
    };
    if (role == QLatin1String("CbxButtonNm")) {
        b->Name = Sender->itemText(index);
        refreshProfile();
    } else if (role == QLatin1String("ShrtCbxAction") || role == QLatin1String("LongCbxAction")) {
        // The row number itself becomes the action, so the list must follow the order of
        // TRemConActions; rows past the last action are refused.
        if (index >= kRemConActionCount)
            return;
        // PressOf cannot return null here, since the roles compared above start with "Shrt" or
        // "Long".
        PressOf(*b, role)->Action = static_cast<TRemConActions>(index);
        // builds the row group the action needs when the editor lacks it
        AddGUIProfileButton(P, B);
        refreshProfile();
    } else if (role == QLatin1String("ShrtHotKeyCbxVirtKey") || role == QLatin1String("LongHotKeyCbxVirtKey")) {
        // The key comes from the item's user data, not its row, so the list can be ordered freely.
        // The media commands below work the same way.
        PressOf(*b, role)->HotKey.Key = static_cast<TVirtKeys>(Sender->itemData(index, Qt::UserRole).toInt());
    } else if (role == QLatin1String("ShrtMediaCmdCbxMediaCmd") || role == QLatin1String("LongMediaCmdCbxMediaCmd")) {
        PressOf(*b, role)->MediaCmd = static_cast<TMediaCommands>(Sender->itemData(index, Qt::UserRole).toInt());
    } else {
        return;
    }
    EnableSaveButton();
}

void TForm2::EditBoxChanged(QLineEdit* Sender)
{
    QString role;
    int P = -1, B = -1;
    if (!ParseSender(Sender, role, P, B))
        return;
    const QString text = Sender->text();
    TGUIProfile& g = GUIProf[P];
    // Summary labels may be missing; one that exists is resized to its new text.
    auto setLabel = [](QLabel* l, const QString& t) {
        if (l) {
            l->setText(t);
            l->adjustSize();
        }
    };
    // The file name follows the profile name: "TV" is stored as "TV.rcp".
    if (role == QLatin1String("EdtName")) {
        EdtRemCon.Profiles[P].Name = text;
        EdtRemCon.Profiles[P].FileName = text + QStringLiteral(".rcp");
        setLabel(g.LblName, remmap::SummaryNameText(text));
        // Profile P has its tab at P + 1, behind the first tab. A single & in a tab text marks a
        // shortcut letter, so "Film & TV" is passed as "Film && TV".
        TabControl1->setTabText(P + 1, QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    } else if (role == QLatin1String("EdtDesc")) {
        EdtRemCon.Profiles[P].Desc = text;
        setLabel(g.LblDesc, remmap::SummaryDescText(text));
    } else if (role == QLatin1String("EdtAppStr")) {
        // The application string is held in the profile and in its mode, and both copies have to
        // change together.
        EdtRemCon.Profiles[P].AppStr = text;
        EdtRemCon.Mode[P].AppStr = text;
        setLabel(g.LblAppStr, remmap::SummaryAppStrText(text));
    } else if (TButtonAction* b = ButtonOf(P, B)) {
        TAction* a = PressOf(*b, role);
        if (!a)
            return;
        const QString r = role.mid(4);
        // What is stored is the result of TruncateActionDesc, so it can differ from the text in
        // the box.
        if (r == QLatin1String("EdtDesc"))
            a->Desc = TruncateActionDesc(text);
        else if (r == QLatin1String("CustExeEdtExe"))
            a->CustExe.Exe = text;
        else if (r == QLatin1String("CustExeEdtParams"))
            a->CustExe.Params = text;
        else if (r == QLatin1String("CustExeEdtStartIn"))
            a->CustExe.StartIn = text;
        else if (r == QLatin1String("CustURLEdtURL"))
            a->CustURL.URL = text;
        else
            return;
    } else {
        return;
    }
    EnableSaveButton();
}

// ---------------------------------------------------------------------------------------
// New profiles and buttons

void TForm2::Tab0_Btn_AddProfileClick()
{
    if (Deletion.Active)
        return;
    Creating = true;
    // The old count is the new profile's index and its number in the texts: with four profiles,
    // the new one is number 4 and called "NewName4".
    const int n = int(EdtRemCon.Profiles.size());
    const QString num = QString::number(n);
    TRemoteProfile p;
    p.Name = QStringLiteral("NewName") + num;
    p.Desc = QStringLiteral("NewDesc") + num;
    p.AppStr = QStringLiteral("NewAppStr") + num;
    p.FileName = QStringLiteral("NewFileName") + num;
    p.Enabled = true;
    EdtRemCon.Profiles.append(p);
    TRemoteMode m;
    m.AppStr = p.AppStr;
    // Profiles and Mode share the index, so both get their entry before AddGUIProfile builds the
    // controls for it.
    EdtRemCon.Mode.append(m);
    TabControl1->setUpdatesEnabled(false);
    AddGUIProfile(n);
    AssignNames(n, remmap::kNoButton);
    TabControl1->setUpdatesEnabled(true);
    Creating = false;
    EnableSaveButton();
}

void TForm2::AddButtonClick(QPushButton* Sender)
{
    if (Deletion.Active || !Sender)
        return;
    QString role;
    int P = -1, B = -1;
    if (!remmap::GetProfBtnFromName(Sender->objectName(), role, P, B) || role != QLatin1String("AddButton") || P < 0 ||
        P >= GUIProf.size() || P >= EdtRemCon.Mode.size())
        return;
    // The button number parsed from the name is replaced: a new button goes to the end, at the old
    // count.
    B = int(EdtRemCon.Mode[P].Button.size());
    EdtRemCon.Mode[P].Button.append(ZeroButton());
    TTab& t = GUIProf[P].Tab;
    // Gives the control list a slot at index B before AddGUIProfileButton is called for it.
    while (t.ButtonCnf.size() < B + 1)
        t.ButtonCnf.append(TButtConf());
    TabControl1->setUpdatesEnabled(false);
    // The earlier value is kept and put back, so a caller that had already set Creating does not
    // lose it.
    const bool was = Creating;
    Creating = true;
    AddGUIProfileButton(P, B);
    // The former last editor now has a successor and is brought up to date.
    if (B > 0)
        GUIUpdateButton(P, B - 1);
    Creating = was;
    TabControl1->setUpdatesEnabled(true);
    if (t.ScrollBox) {
        QScrollBar* bar = t.ScrollBox->verticalScrollBar();
        // Scrolls down by one visible height towards the new editor; the scroll bar limits the
        // value to its own range.
        bar->setValue(bar->value() + t.ScrollBox->height());
    }
    EnableSaveButton();
}

// ---------------------------------------------------------------------------------------
// Moves

void TForm2::StartSwap(tMapperImage* Sender, bool Up)
{
    if (SwapItems.Moving || Deletion.Active || !Sender)
        return;
    QString role;
    int P = -1, B = -1;
    if (!remmap::GetProfBtnFromName(Sender->objectName(), role, P, B) || P < 0 || P >= GUIProf.size())
        return;
    const TTab& t = GUIProf[P].Tab;
    const int last = int(t.ButtonCnf.size()) - 1;
    // The first button cannot go up and the last cannot go down, so both indexes computed next
    // exist.
    if (B < 0 || B > last || B >= EdtRemCon.Mode[P].Button.size() || (Up && B == 0) || (!Up && B == last))
        return;
    const int U = Up ? B - 1 : B, L = Up ? B : B + 1;
    const QFrame* up = t.ButtonCnf[U].Panel;
    const QFrame* lo = t.ButtonCnf[L].Panel;
    SwapItems.Moving = true;
    SwapItems.StartTm = Clock().Now();
    // Editors can differ in height, so the upper one's target depends on the lower one's height.
    // With the upper at 0 and the lower 140 high, the lower ends at 0 and the upper at 140 plus
    // kEditorGap.
    SwapItems.A = {P, U, double(up->y()), double(lo->height() + up->y() + remmap::kEditorGap)};
    SwapItems.B = {P, L, double(lo->y()), double(up->y())};
    EnableSaveButton();
    // From here on AdvanceSwap moves the panels with the refresh tick; the lists keep their old
    // order until the move is complete.
    SetRefreshRunning();
}

void TForm2::Btn_Img_ArrowUpClick(tMapperImage* Sender)
{
    StartSwap(Sender, true);
}

void TForm2::Btn_Img_ArrowDownClick(tMapperImage* Sender)
{
    StartSwap(Sender, false);
}

void TForm2::AdvanceSwap(const QDateTime& Now)
{
    if (!SwapItems.Moving)
        return;
    const int P = SwapItems.A.Mode;
    const int U = SwapItems.A.Butt, L = SwapItems.B.Butt;
    // If the editors are no longer there, the move is dropped without touching the lists.
    if (P >= GUIProf.size() || L >= GUIProf[P].Tab.ButtonCnf.size()) {
        SwapItems.Moving = false;
        return;
    }
    qint64 t = SwapItems.StartTm.msecsTo(Now);
    if (t < 0) {
        SwapItems.StartTm = Now; // the clock went back: the move starts again from here
        t = 0;
    }
    TTab& tab = GUIProf[P].Tab;
    const double ya = AnimatedY(SwapItems.A, t), yb = AnimatedY(SwapItems.B, t);
    TButtConf& a = tab.ButtonCnf[U];
    TButtConf& b = tab.ButtonCnf[L];
    a.Panel->move(a.Panel->x(), int(std::lround(ya)));
    b.Panel->move(b.Panel->x(), int(std::lround(yb)));
    PlaceEditorImages(a);
    PlaceEditorImages(b);
    // A travels down and B up; the move goes on while both are short of their targets. Comparing
    // rounded values ends it as soon as a panel reaches its final pixel.
    if (std::lround(ya) < std::lround(SwapItems.A.EndY) && std::lround(yb) > std::lround(SwapItems.B.EndY))
        return;
    // complete: data and controls change places together
    a.Panel->move(a.Panel->x(), int(std::lround(SwapItems.A.EndY)));
    b.Panel->move(b.Panel->x(), int(std::lround(SwapItems.B.EndY)));
    SwapItems.Moving = false;
    // Both lists must be swapped in the same step, because index U or L has to mean the same
    // button in data and controls.
    EdtRemCon.Mode[P].Button.swapItemsAt(U, L);
    tab.ButtonCnf.swapItemsAt(U, L);
    const int last = int(tab.ButtonCnf.size()) - 1;
    TButtConf& nu = tab.ButtonCnf[U];
    TButtConf& nl = tab.ButtonCnf[L];
    // The arrows follow the new places: the upper editor has one below it and the lower one above
    // it, so just the outer directions depend on U and last.
    nu.Btn_ArrowDown->setVisible(true);
    nu.Btn_ArrowUp->setVisible(U > 0);
    nl.Btn_ArrowUp->setVisible(true);
    nl.Btn_ArrowDown->setVisible(L != last);
    PlaceEditorImages(nu);
    PlaceEditorImages(nl);
    // The handlers read profile and button from the object names, so these must be renewed after
    // the exchange, or an edit would reach the other button.
    AssignNames(P, U);
    AssignNames(P, L);
    EnableSaveButton();
}

// ---------------------------------------------------------------------------------------
// Deletions

void TForm2::Btn_Img_DeleteClick(tMapperImage* Sender)
{
    // A running swap also blocks a deletion, because it would exchange the indexes that the
    // deletion keeps.
    if (Deletion.Active || SwapItems.Moving || !Sender)
        return;
    QString role;
    int P = -1, B = -1;
    if (!remmap::GetProfBtnFromName(Sender->objectName(), role, P, B) || P < 0 || P >= GUIProf.size() ||
        P >= EdtRemCon.Mode.size())
        return;
    if (role == QLatin1String("BtnDelete")) {
        if (B < 0 || B >= GUIProf[P].Tab.ButtonCnf.size() || B >= EdtRemCon.Mode[P].Button.size())
            return;
        // The click records the target and the first phase; fading and removal happen in
        // AdvanceDeletion. A profile deletion below has no button, hence B = -1.
        Deletion = {true, false, P, B, 0, tDeletionPhase::Fade, QDateTime()};
    } else if (role == QLatin1String("BtnProfDelete")) {
        if (P < kFirstDeletableProfile)
            return;
        Deletion = {true, true, P, -1, 0, tDeletionPhase::Fade, QDateTime()};
    } else {
        return;
    }
    SetRefreshRunning();
}

// Called on the tick, this first fades the panel, then waits while the next panel moves up into
// the gap, and then removes controls and data. If the panel cannot be found, the deletion ends
// with nothing removed.
void TForm2::AdvanceDeletion(const QDateTime& Now)
{
    if (!Deletion.Active)
        return;
    const int P = Deletion.P, B = Deletion.B;
    if (P >= GUIProf.size()) {
        Deletion.Active = false;
        return;
    }
    TTab& tab = GUIProf[P].Tab;
    QFrame* panel = Deletion.Profile ? GUIProf[P].Panel : (B < tab.ButtonCnf.size() ? tab.ButtonCnf[B].Panel : nullptr);
    if (!panel) {
        Deletion.Active = false;
        return;
    }
    switch (Deletion.Phase) {
    case tDeletionPhase::Fade:
        // ten steps, one per tick: 0.9, 0.8, ... 0.0
        ++Deletion.Step;
        SetOpacity(panel, std::max(0.0, 1.0 - Deletion.Step / 10.0));
        if (Deletion.Step < 10)
            return;
        if (Deletion.Profile) {
            // The neighbour below moves to the deleted panel's Y, and the shift functions pull the
            // later ones along. The last profile has no neighbour, so no shift starts and the next
            // tick removes it.
            if (P < GUIProf.size() - 1 && !ShiftItems.MovingPanel) {
                ShiftItems.StartTm = Now;
                ShiftItems.A = {P + 1, 0, double(GUIProf[P + 1].Panel->y()), double(panel->y())};
                ShiftItems.MovingPanel = true;
            }
        } else if (B < tab.ButtonCnf.size() - 1 && !ShiftItems.Moving) {
            ShiftItems.StartTm = Now;
            ShiftItems.A = {P, B + 1, double(tab.ButtonCnf[B + 1].Panel->y()), double(panel->y())};
            ShiftItems.Moving = true;
        }
        Deletion.Phase = tDeletionPhase::Shift;
        Deletion.ShiftStart = Now;
        return;
    case tDeletionPhase::Shift: {
        const bool moving = Deletion.Profile ? ShiftItems.MovingPanel : ShiftItems.Moving;
        qint64 waited = Deletion.ShiftStart.msecsTo(Now);
        if (waited < 0) {
            Deletion.ShiftStart = Now; // the clock went back: wait from here
            waited = 0;
        }
        // The whole-number division sets the limit at exactly two seconds: 1999 ms gives 1 and
        // waits, 2000 ms gives 2 and goes on.
        if (moving && waited / 1000 < 2)
            return;
        // a shift still running after two seconds is ended where it stands
        if (Deletion.Profile)
            ShiftItems.MovingPanel = false;
        else
            ShiftItems.Moving = false;
        Deletion.Active = false;
        // The shift flags are already cleared, so no shift can run on with an index from before
        // the removal.
        if (Deletion.Profile)
            RemoveProfile(P);
        else
            RemoveButton(P, B);
        EnableSaveButton();
        return;
    }
    }
}

void TForm2::RemoveButton(int P, int B)
{
    TTab& tab = GUIProf[P].Tab;
    // Data and controls lose the same index together; the editors behind it then move up by one
    // and need new names.
    EdtRemCon.Mode[P].Button.removeAt(B);
    TButtConf c = tab.ButtonCnf.takeAt(B);
    // The widgets are deleted at once, which relies on being called from the tick and not from a
    // signal of these same widgets.
    delete c.Btn_ArrowUp;
    delete c.Btn_ArrowDown;
    delete c.Btn_Delete;
    delete c.Panel;
    for (int i = B; i < tab.ButtonCnf.size(); ++i)
        AssignNames(P, i);
    const int n = int(tab.ButtonCnf.size());
    // With no editor left, the loop above renames nothing, so the profile's controls are named
    // without a button.
    if (n == 0)
        AssignNames(P, remmap::kNoButton);
    // every later editor stands below the one before it (also after a shift cut short)
    PlaceEditors(P, B);
    // An editor that has become first or last is refreshed. Removing index 2 of three leaves n =
    // 2, so B equals n and editor 1, now the last, is updated.
    if (B == 0 && n > 0)
        GUIUpdateButton(P, 0);
    else if (B == n && n > 0)
        GUIUpdateButton(P, B - 1);
    ResizeScrollContent(tab.ScrollBox);
}

void TForm2::RemoveProfile(int P)
{
    TGUIProfile g = GUIProf.takeAt(P);
    // removeTab takes the page out of the tab control without deleting it, so the page is deleted
    // separately afterwards.
    const int tabIndex = TabControl1->indexOf(g.Tab.TabItem);
    if (tabIndex >= 0)
        TabControl1->removeTab(tabIndex);
    delete g.Tab.TabItem;
    delete g.Btn_Delete;
    delete g.Panel;
    // The later profiles have moved down by one, so the index in their controls' names is renewed.
    // EdtRemCon still holds the deleted profile during this loop; its lists catch up below.
    for (int i = P; i < GUIProf.size(); ++i) {
        const int buttons = int(GUIProf[i].Tab.ButtonCnf.size());
        if (buttons == 0)
            AssignNames(i, remmap::kNoButton);
        for (int b = 0; b < buttons; ++b)
            AssignNames(i, b);
    }
    EdtRemCon.Mode.removeAt(P);
    EdtRemCon.Profiles.removeAt(P);
    // Also puts right the positions left by a shift that was cut short.
    PlaceSummaryPanels(P);
    ResizeScrollContent(VertScrollBox1);
}

void TForm2::PlaceEditors(int P, int From)
{
    TTab& tab = GUIProf[P].Tab;
    // Goes upwards in index, because each Y comes from the panel before it; the editor before From
    // must already stand in its place.
    for (int i = std::max(0, From); i < tab.ButtonCnf.size(); ++i) {
        TButtConf& c = tab.ButtonCnf[i];
        int y = 0;
        if (i > 0)
            y = remmap::EditorY(i, tab.ButtonCnf[i - 1].Panel->y(), tab.ButtonCnf[i - 1].Panel->height());
        c.Panel->move(c.Panel->x(), y);
        PlaceEditorImages(c);
    }
}

void TForm2::PlaceSummaryPanels(int From)
{
    // Starts at 1 because a panel is placed by its predecessor. After a panel at 0 that is 100
    // high, the next stands at 120 and its delete image at 139.
    for (int i = std::max(1, From); i < GUIProf.size(); ++i) {
        const QFrame* prev = GUIProf[i - 1].Panel;
        GUIProf[i].Panel->move(GUIProf[i].Panel->x(), prev->y() + prev->height() + 20);
        GUIProf[i].Btn_Delete->move(GUIProf[i].Panel->x() - 30, GUIProf[i].Panel->y() + 19);
    }
    if (From == 0 && !GUIProf.isEmpty()) {
        GUIProf[0].Panel->move(GUIProf[0].Panel->x(), 0);
        GUIProf[0].Btn_Delete->move(GUIProf[0].Panel->x() - 30, 19);
    }
}

QString TForm2::ShiftReadOut(double Y) const
{
    // Step is the distance covered so far: from a start of 240, a panel now at 200 shows 40.
    return QStringLiteral("<b>StartY:</b>") + FloatText(ShiftItems.A.StartY) + QStringLiteral(", <b>EndY:</b>") +
        FloatText(ShiftItems.A.EndY) + QStringLiteral(", <b>Step:</b>") + FloatText(ShiftItems.A.StartY - Y) +
        QStringLiteral(", <b>MinY:</b>") + FloatText(Y);
}

// Moves the summary panel below the deleted one up and lets the rest follow. Clearing MovingPanel
// is the sign that AdvanceDeletion waits for.
void TForm2::AdvancePanelShift(const QDateTime& Now)
{
    if (!ShiftItems.MovingPanel)
        return;
    const int P = ShiftItems.A.Mode;
    if (P < 0 || P >= GUIProf.size()) {
        ShiftItems.MovingPanel = false;
        return;
    }
    qint64 t = ShiftItems.StartTm.msecsTo(Now);
    if (t < 0) {
        ShiftItems.StartTm = Now;
        t = 0;
    }
    const double y = AnimatedY(ShiftItems.A, t);
    QFrame* panel = GUIProf[P].Panel;
    panel->move(panel->x(), int(std::lround(y)));
    HTLabel_1->setText(ShiftReadOut(y));
    HTLabel_1->adjustSize();
    // A shift runs upwards, so it is complete once the rounded Y is at or above the target.
    if (std::lround(y) <= std::lround(ShiftItems.A.EndY)) {
        panel->move(panel->x(), int(std::lround(ShiftItems.A.EndY)));
        ShiftItems.MovingPanel = false;
    }
    GUIProf[P].Btn_Delete->move(panel->x() - 30, panel->y() + 19);
    // The later panels have no animation of their own; they are placed below the moving one on
    // each call.
    PlaceSummaryPanels(P + 1);
}

// The counterpart of AdvancePanelShift for the editors of one profile, with Moving as its flag.
void TForm2::AdvanceButtonShift(const QDateTime& Now)
{
    if (!ShiftItems.Moving)
        return;
    const int P = ShiftItems.A.Mode, B = ShiftItems.A.Butt;
    if (P < 0 || P >= GUIProf.size() || B < 0 || B >= GUIProf[P].Tab.ButtonCnf.size()) {
        ShiftItems.Moving = false;
        return;
    }
    qint64 t = ShiftItems.StartTm.msecsTo(Now);
    if (t < 0) {
        ShiftItems.StartTm = Now;
        t = 0;
    }
    TTab& tab = GUIProf[P].Tab;
    const double y = AnimatedY(ShiftItems.A, t);
    TButtConf& c = tab.ButtonCnf[B];
    c.Panel->move(c.Panel->x(), int(std::lround(y)));
    PlaceEditorImages(c);
    HTLabel_1->setText(ShiftReadOut(y));
    HTLabel_1->adjustSize();
    if (std::lround(y) <= std::lround(ShiftItems.A.EndY)) {
        c.Panel->move(c.Panel->x(), int(std::lround(ShiftItems.A.EndY)));
        PlaceEditorImages(c);
        ShiftItems.Moving = false;
    }
    // The editors further down follow the moving one at their normal spacing.
    PlaceEditors(P, B + 1);
}

bool TForm2::AnimationRunning() const
{
    // Deletion.Active is needed besides the shift flags, since no shift runs during the fade or
    // when the last item is deleted.
    return SwapItems.Moving || ShiftItems.Moving || ShiftItems.MovingPanel || Deletion.Active;
}

void TForm2::AdvanceAnimations()
{
    // The steps share one time. The shifts come before the deletion, so a shift that ends on this
    // tick lets the removal follow on the same tick.
    const QDateTime now = Clock().Now();
    AdvancePanelShift(now);
    AdvanceButtonShift(now);
    AdvanceSwap(now);
    AdvanceDeletion(now);
}
