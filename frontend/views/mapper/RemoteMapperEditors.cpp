// The remote mapper's profile summaries, profile tabs and button editors: the control
// factories, the building of a profile and of an editor (row groups only when a press first
// needs them), the naming of the controls and the refresh of one editor.
#include "frontend/views/mapper/RemoteMapperWindow.h"

#include "platform/ui/UiDefaultSkin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStandardItemModel>
#include <QTabWidget>

namespace {

// Opaque blue (alpha, red, green, blue from the high byte down), given as the text colour of the
// entries that UpdateButtonNameList inserts.
const QColor kButtonNameColour = QColor::fromRgba(0xFF0000FFu);

// The palette's Window colour is painted only because autoFillBackground is on. The explicit
// show() matters here and in the other factories: Qt keeps a child hidden when it is added to a
// parent that is already visible.
QFrame* CreatePanel(QWidget* Parent, int X, int Y, int W, int H)
{
    auto* f = new QFrame(Parent);
    f->setAutoFillBackground(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(remmap::kPanelFill));
    f->setPalette(pal);
    f->setFrameShape(QFrame::Box);
    f->setGeometry(X, Y, W, H);
    f->show();
    return f;
}

// The frame is 3 pixels high but draws a single 1-pixel line, because Plain shadow has no bevel.
QFrame* CreateLine(QWidget* Parent, int X, int Y, int W)
{
    auto* l = new QFrame(Parent);
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Plain);
    l->setLineWidth(1);
    l->setGeometry(X, Y, W, 3);
    l->show();
    return l;
}

// Accepts null so that callers can pass optional controls unchecked, such as ChkOverride, which
// exists only where HasOverride is true for the profile.
void Move(QWidget* w, int X, int Y)
{
    if (w)
        w->move(X, Y);
}

void SetShown(QWidget* w, bool Show)
{
    if (w)
        w->setVisible(Show);
}

// Sets a tab text so that "&" shows as itself.
QString TabText(const QString& Name)
{
    // QTabWidget takes a single "&" as a shortcut marker, so "A&B" is passed as "A&&B". The copy
    // is needed because replace() edits the string in place.
    return QString(Name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Returns a reference into b, so the result must not outlive the button or be kept across a change
// to the list that holds it.
const TAction& Press(const TButtonAction& b, bool Long)
{
    return Long ? b.LongPress : b.ShrtPress;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Control factories: the change handler is bound after the text or state is set, so
// building raises no change.

QLabel* TForm2::CreateHTLabel(QWidget* Parent, int X, int Y, const QString& Text)
{
    // Text is always read as HTML. The label is sized to it once, so code that sets a new text
    // later has to call adjustSize() again or the end may be cut off.
    auto* l = new QLabel(Parent);
    l->setTextFormat(Qt::RichText);
    l->setWordWrap(false);
    l->setText(Text);
    l->move(X, Y);
    l->adjustSize();
    l->show();
    return l;
}

QCheckBox* TForm2::CreateCheckBx(QWidget* Parent, int X, int Y, const QString& Text, bool IsChecked)
{
    auto* c = new QCheckBox(Text, Parent);
    c->setChecked(IsChecked);
    c->move(X, Y);
    c->adjustSize();
    c->show();
    connect(c, &QCheckBox::toggled, this, [this, c] { CheckBoxChanged(c); });
    return c;
}

// The list starts empty. Giving it a model or entries later does emit currentIndexChanged, so code
// in this file that fills or selects does so while Creating is true.
QComboBox* TForm2::CreateComboBx(QWidget* Parent, int X, int Y, int Width)
{
    auto* c = new QComboBox(Parent);
    c->setGeometry(X, Y, Width, 22);
    c->show();
    connect(c, &QComboBox::currentIndexChanged, this, [this, c] { ComboBoxChanged(c); });
    return c;
}

QLineEdit* TForm2::CreateEditBox(QWidget* Parent, int X, int Y, int Width, const QString& Text, bool Center)
{
    auto* e = new QLineEdit(Parent);
    e->setGeometry(X, Y, Width, 22);
    e->setText(Text);
    // setText leaves the cursor at the end; moving it to 0 makes a text wider than the box show
    // its beginning.
    e->setCursorPosition(0);
    if (Center)
        e->setAlignment(Qt::AlignCenter);
    e->show();
    connect(e, &QLineEdit::textChanged, this, [this, e] { EditBoxChanged(e); });
    return e;
}

// Loads two pictures by name, the given one and the same name with "Sel" added: "Delete" also
// loads "DeleteSel". The caller still has to place the image and set OnClick.
tMapperImage* TForm2::CreateImage(QWidget* Parent, const QString& Picture)
{
    auto* img = new tMapperImage(Parent);
    img->resize(16, 16);
    img->SetPictures(QPixmap::fromImage(ui::skin::RemoteMapperPicture(Picture)),
        QPixmap::fromImage(ui::skin::RemoteMapperPicture(Picture + QStringLiteral("Sel"))));
    img->show();
    return img;
}

// Sets the height of the scrolled content from its lowest direct QFrame child, hidden ones
// included. It must run again whenever panels are added, moved or resized, since no layout does
// this.
void TForm2::ResizeScrollContent(QScrollArea* Box)
{
    QWidget* content = Box ? Box->widget() : nullptr;
    if (!content)
        return;
    int bottom = 0;
    // QRect::bottom() is y + height - 1, hence the + 1. A lone panel at y 0 with height 103 gives
    // bottom 103 and a content height of 113; with no frames the height is 10.
    for (const QObject* o : content->children())
        if (const auto* w = qobject_cast<const QFrame*>(o))
            bottom = std::max(bottom, w->geometry().bottom() + 1);
    content->resize(Box->width(), bottom + 10);
}

// ---------------------------------------------------------------------------------------
// Profiles

bool TForm2::AddGUIProfile(int PIndex)
{
    // Profiles can only be added in order: PIndex must equal the number already built, so that
    // GUIProf and EdtRemCon share one index. On false nothing has been created or changed.
    if (PIndex != GUIProf.size() || PIndex >= EdtRemCon.Profiles.size() || PIndex >= EdtRemCon.Mode.size())
        return false;
    GUIProf.append(TGUIProfile());
    // This reference into GUIProf stays valid only while nothing is appended to the list, so the
    // append above has to come first and no other may follow in this method.
    TGUIProfile& g = GUIProf[PIndex];
    const TRemoteProfile& prof = EdtRemCon.Profiles[PIndex];

    // Summary panel on the Main Settings tab.
    QWidget* summary = VertScrollBox1->widget();
    const int y = remmap::SummaryPanelY(PIndex);
    g.Panel = CreatePanel(summary, 60, y, TabControl1->width() - 80, remmap::kSummaryHeight);
    g.Btn_Delete = CreateImage(summary, QStringLiteral("Delete"));
    // The image sits on the scrolled content to the left of the panel, not inside it, so it has to
    // be moved separately whenever the panel moves.
    g.Btn_Delete->move(60 - 30, y + 19);
    g.Btn_Delete->OnClick = [this](tMapperImage* s) { Btn_Img_DeleteClick(s); };
    // profiles 0 to 2 carry fixed roles and cannot be deleted
    g.Btn_Delete->setVisible(PIndex >= 3);
    g.LblName = CreateHTLabel(g.Panel, 10, 10, remmap::SummaryNameText(prof.Name));
    g.LblDesc = CreateHTLabel(g.Panel, 170, 10, remmap::SummaryDescText(prof.Desc));
    g.LblAppStr = CreateHTLabel(g.Panel, 170, 25, remmap::SummaryAppStrText(prof.AppStr));
    g.EnProfile = CreateCheckBx(g.Panel, 10, 25, QStringLiteral("Enabled"), prof.Enabled);
    // The new panel is the lowest one, so the content must grow now or the panel could not be
    // scrolled into view.
    ResizeScrollContent(VertScrollBox1);

    // The profile's tab.
    TTab& t = g.Tab;
    t.TabItem = new QWidget;
    TabControl1->addTab(t.TabItem, TabText(prof.Name));
    t.LblName = CreateHTLabel(t.TabItem, 40, 15, QStringLiteral("<b>Profile Name:</b>"));
    t.EdtName = CreateEditBox(t.TabItem, 130, 12, 150, prof.Name, true);
    t.EdtName->setEnabled(PIndex >= 3);
    t.LblDesc = CreateHTLabel(t.TabItem, 350, 15, QStringLiteral("<b>Description:</b>"));
    t.EdtDesc = CreateEditBox(t.TabItem, 435, 12, 300, prof.Desc, true);
    t.EdtDesc->setEnabled(PIndex >= 3);
    // Profiles 0 and 1 get no application string controls, profile 2 gets a disabled box, and from
    // profile 3 on the box can be edited. Code that uses EdtAppStr must therefore allow for it
    // being absent.
    if (PIndex > 1) {
        t.LblAppStr = CreateHTLabel(t.TabItem, 150, 40, remmap::TabAppStrLabelText());
        t.EdtAppStr = CreateEditBox(t.TabItem, 350, 44, 100, prof.AppStr, true);
        t.EdtAppStr->setEnabled(PIndex != 2);
    }
    t.BtnAddButton = new QPushButton(QStringLiteral("Add Button"), t.TabItem);
    t.BtnAddButton->setGeometry(40, 44, 80, 22);
    t.BtnAddButton->setObjectName(remmap::ControlName(QStringLiteral("AddButton"), PIndex, remmap::kNoButton));
    // The button pointer is captured by value rather than through t, because t refers into GUIProf
    // and can dangle once that list grows.
    connect(t.BtnAddButton, &QPushButton::clicked, this, [this, b = t.BtnAddButton] { AddButtonClick(b); });

    // The actions this profile offers, shared by its editors.
    QList<remmap::tListItem> actions = remmap::ActionListItems(remmap::LastAction(PIndex));
    // The model belongs to the tab page and is deleted with it. Its rows must stay in the order of
    // the action values, because GUIUpdateButton uses the action's number as the row index.
    g.ActionItems = new QStandardItemModel(t.TabItem);
    for (const remmap::tListItem& i : actions) {
        auto* item = new QStandardItem(i.Text);
        item->setData(i.Object, Qt::UserRole);
        g.ActionItems->appendRow(item);
    }

    // Each editor built here also names the profile's own controls through AssignNames, so a
    // separate call is needed only when the profile has no buttons.
    AddGUIProfileButtons(PIndex);
    if (EdtRemCon.Mode[PIndex].Button.isEmpty())
        AssignNames(PIndex, remmap::kNoButton);
    return true;
}

// Can be called again after buttons were added: the scroll box is created once, ButtonCnf only
// grows, and existing editors are refreshed instead of rebuilt.
void TForm2::AddGUIProfileButtons(int iMode)
{
    TTab& t = GUIProf[iMode].Tab;
    if (!t.ScrollBox) {
        t.ScrollBox = new QScrollArea(t.TabItem);
        t.ScrollBox->setGeometry(0, 80, TabControl1->width(), TabControl1->height() - 107);
        t.ScrollBox->setFrameShape(QFrame::NoFrame);
        t.ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget;
        content->resize(t.ScrollBox->width(), 0);
        // The scroll area takes ownership of the content widget. Its height stays 0 until
        // ResizeScrollContent has measured the editors.
        t.ScrollBox->setWidget(content);
        t.ScrollBox->show();
    }
    const int n = int(EdtRemCon.Mode[iMode].Button.size());
    // All entries are appended before any editor is built, because GUIUpdateButton finds the last
    // editor from the size of ButtonCnf. With three buttons, editors 0 and 1 then show the down
    // arrow and 2 does not; appending one by one would treat each as the last.
    while (t.ButtonCnf.size() < n)
        t.ButtonCnf.append(TButtConf());
    // Ascending order is required: each editor is placed from the position and height of the one
    // before it.
    for (int i = 0; i < n; ++i)
        AddGUIProfileButton(iMode, i);
    ResizeScrollContent(t.ScrollBox);
}

// ---------------------------------------------------------------------------------------
// Button editors

void TForm2::BuildEditorBase(int P, int B)
{
    // Creates the controls that do not depend on the chosen action. The scroll box and the
    // ButtonCnf entry must already exist. The name list stays empty and the action unselected
    // until GUIUpdateButton runs.
    TTab& t = GUIProf[P].Tab;
    TButtConf& c = t.ButtonCnf[B];
    const TButtonAction& btn = EdtRemCon.Mode[P].Button[B];
    const QString profName = EdtRemCon.Profiles[P].Name;
    const int allOvr = remmap::AllOvrSpace(P, profName);
    const int listW = remmap::ActionListWidth(profName);
    QWidget* content = t.ScrollBox->widget();
    const int panelW = t.ScrollBox->width() - 80;

    // Position 0 and height 103 are only starting values; GUIUpdateButton moves the panel below
    // its predecessor and sets the height for the chosen actions.
    c.Panel = CreatePanel(content, 60, 0, panelW, 103);
    c.Btn_ArrowUp = CreateImage(content, QStringLiteral("ArrowUp"));
    c.Btn_ArrowUp->OnClick = [this](tMapperImage* s) { Btn_Img_ArrowUpClick(s); };
    c.Btn_Delete = CreateImage(content, QStringLiteral("Delete"));
    c.Btn_Delete->OnClick = [this](tMapperImage* s) { Btn_Img_DeleteClick(s); };
    c.Btn_ArrowDown = CreateImage(content, QStringLiteral("ArrowDown"));
    c.Btn_ArrowDown->OnClick = [this](tMapperImage* s) { Btn_Img_ArrowDownClick(s); };
    c.LblButtonNm = CreateHTLabel(c.Panel, 10, 8, QStringLiteral("<font color=Blue><b>Remote Control Button:</b></font>"));
    c.CbxButtonNm = CreateComboBx(c.Panel, 155, 5, 110);
    c.Line1 = CreateLine(c.Panel, 10, 33, panelW - 20);

    // Builds the controls of one press. The offset of 35 puts the long press label at 43 + 35 =
    // 78, the list at 75 and the override box at 42 + 35 - 1 = 76, the same positions
    // GUIUpdateButton uses when the spacer is 0.
    auto press = [&](TButtAction& a, bool Long) {
        const TAction& pr = Press(btn, Long);
        const int dy = Long ? 35 : 0; // placed again by GUIUpdateButton with the spacer
        a.LblAction = CreateHTLabel(c.Panel, 10, 43 + dy, Long ? QStringLiteral("<b>Long-Press Action:</b>") : QStringLiteral("<b>Short-Press Action:</b>"));
        a.CbxAction = CreateComboBx(c.Panel, 125, 40 + dy, listW);
        {
            // The old value is put back instead of false, so that an outer caller that already set
            // Creating keeps it set.
            const bool was = Creating;
            Creating = true;
            a.CbxAction->setModel(GUIProf[P].ActionItems);
            // setModel selects the first enabled row by itself; -1 clears that, so no action
            // appears chosen before the real one is selected.
            a.CbxAction->setCurrentIndex(-1);
            Creating = was;
        }
        if (remmap::HasOverride(P)) {
            a.ChkOverride = CreateCheckBx(c.Panel, 280, 42 + dy - (Long ? 1 : 0), QStringLiteral("Allow Override"), pr.Overridable);
            QFont f = a.ChkOverride->font();
            f.setBold(true);
            a.ChkOverride->setFont(f);
            // The factory sized the box for the normal font; bold text is wider, so it has to be
            // measured again.
            a.ChkOverride->adjustSize();
        }
        // allOvr shifts the description controls to the right to leave room for the override box.
        // GUIUpdateButton must apply the same shift.
        a.LblDesc = CreateHTLabel(c.Panel, 288 + allOvr, 43 + dy, QStringLiteral("<b>Description:</b>"));
        a.EdtDesc = CreateEditBox(c.Panel, 360 + allOvr, 40 + dy, 260, pr.Desc, false);
    };
    press(c.Shrt, false);
    c.Line2 = CreateLine(c.Panel, 10, 68, panelW - 20);
    press(c.Long, true);
}

// Creates one press's controls for one row group from the RowElements table, matching each
// element's name to the member that stores it. Call it once per press and group, guarded by
// GroupBuilt: a second call would create duplicates and lose the pointers to the first set. An
// element name added to the table also needs a branch here, or its control is stored nowhere.
void TForm2::BuildRowGroup(int P, int B, bool Long, remmap::tRowGroup Group)
{
    TButtConf& c = GUIProf[P].Tab.ButtonCnf[B];
    TButtAction& a = Long ? c.Long : c.Shrt;
    const TAction& pr = Press(EdtRemCon.Mode[P].Button[B], Long);
    // Only the long press is shifted, by the space that the rows of the short press's action take
    // up above it.
    const int S = Long ? remmap::PressSpacer(EdtRemCon.Mode[P].Button[B].ShrtPress.Action) : 0;
    const bool was = Creating;
    // The combo boxes get their model and selection after their handler is connected, so Creating
    // has to cover the whole loop.
    Creating = true;
    for (const remmap::tRowElement& r : remmap::RowElements()) {
        if (r.Group != Group)
            continue;
        const int y = Long ? r.YLong + S : r.YShort;
        const QString el = QLatin1String(r.Element);
        const QString text = QLatin1String(r.Text);
        switch (r.Kind) {
        case remmap::tRowKind::Label: {
            QLabel* l = CreateHTLabel(c.Panel, r.X, y, text);
            if (el == QLatin1String("LblVirtKey"))
                a.HotKey.LblVirtKey = l;
            else if (el == QLatin1String("LblMediaCmd"))
                a.MediaCmd.LblMediaCmd = l;
            else if (el == QLatin1String("LblExe"))
                a.CustExe.LblExe = l;
            else if (el == QLatin1String("LblParams"))
                a.CustExe.LblParams = l;
            else if (el == QLatin1String("LblStartIn"))
                a.CustExe.LblStartIn = l;
            else if (el == QLatin1String("LblURL"))
                a.CustURL.LblURL = l;
            break;
        }
        case remmap::tRowKind::CheckBox: {
            // The stored value is looked up before the box exists, because CreateCheckBx must
            // receive it before it connects the handler.
            bool state = false;
            if (el == QLatin1String("ChkCTRL"))
                state = pr.HotKey.CTRL;
            else if (el == QLatin1String("ChkALT"))
                state = pr.HotKey.ALT;
            else if (el == QLatin1String("ChkSHFT"))
                state = pr.HotKey.SHFT;
            else if (el == QLatin1String("ChkWIN"))
                state = pr.HotKey.WIN;
            else if (el == QLatin1String("ChkFullScrn"))
                state = pr.CustExe.FullScr;
            else if (el == QLatin1String("ChkHide"))
                state = pr.CustExe.Hide;
            QCheckBox* ck = CreateCheckBx(c.Panel, r.X, y, text, state);
            if (el == QLatin1String("ChkCTRL"))
                a.HotKey.ChkCTRL = ck;
            else if (el == QLatin1String("ChkALT"))
                a.HotKey.ChkALT = ck;
            else if (el == QLatin1String("ChkSHFT"))
                a.HotKey.ChkSHFT = ck;
            else if (el == QLatin1String("ChkWIN"))
                a.HotKey.ChkWIN = ck;
            else if (el == QLatin1String("ChkFullScrn"))
                a.CustExe.ChkFullScrn = ck;
            else if (el == QLatin1String("ChkHide"))
                a.CustExe.ChkHide = ck;
            break;
        }
        case remmap::tRowKind::ComboBox: {
            QComboBox* cb = CreateComboBx(c.Panel, r.X, y, r.Width);
            const bool virtKey = el == QLatin1String("CbxVirtKey");
            // Both lists are shared models, so a change to one of their items shows in every
            // editor that uses it.
            cb->setModel(virtKey ? MasterCbxVirtKeyItems : MasterCbxMediaCmdItems);
            // The entry is found by its stored value, not by its row. A value missing from the
            // list gives -1 and leaves the box without a selection.
            cb->setCurrentIndex(cb->findData(virtKey ? int(pr.HotKey.Key) : int(pr.MediaCmd), Qt::UserRole));
            if (virtKey)
                a.HotKey.CbxVirtKey = cb;
            else
                a.MediaCmd.CbxMediaCmd = cb;
            break;
        }
        case remmap::tRowKind::Edit: {
            QString value;
            if (el == QLatin1String("EdtExe"))
                value = pr.CustExe.Exe;
            else if (el == QLatin1String("EdtParams"))
                value = pr.CustExe.Params;
            else if (el == QLatin1String("EdtStartIn"))
                value = pr.CustExe.StartIn;
            else if (el == QLatin1String("EdtURL"))
                value = pr.CustURL.URL;
            QLineEdit* ed = CreateEditBox(c.Panel, r.X, y, r.Width, value, false);
            if (el == QLatin1String("EdtExe"))
                a.CustExe.EdtExe = ed;
            else if (el == QLatin1String("EdtParams"))
                a.CustExe.EdtParams = ed;
            else if (el == QLatin1String("EdtStartIn"))
                a.CustExe.EdtStartIn = ed;
            else if (el == QLatin1String("EdtURL"))
                a.CustURL.EdtURL = ed;
            break;
        }
        }
    }
    Creating = was;
}

namespace {

// One control stands for its whole group, which works because BuildRowGroup creates a group in one
// go. The Toggle methods test the same controls, so a change of marker has to be made in both
// places.
bool GroupBuilt(const TButtAction& a, remmap::tRowGroup g)
{
    switch (g) {
    case remmap::tRowGroup::HotKey: return a.HotKey.ChkCTRL != nullptr;
    case remmap::tRowGroup::MediaCmd: return a.MediaCmd.LblMediaCmd != nullptr;
    case remmap::tRowGroup::CustExe: return a.CustExe.LblExe != nullptr;
    case remmap::tRowGroup::CustURL: return a.CustURL.LblURL != nullptr;
    }
    return false;
}

// The widgets of a built row group with their element names, for placing.
QList<QPair<const char*, QWidget*>> GroupWidgets(TButtAction& a, remmap::tRowGroup g)
{
    // The names must equal the Element strings in RowElements. A name that matches no table row
    // raises no error, but its control is then neither placed nor named.
    switch (g) {
    case remmap::tRowGroup::HotKey:
        return {{"ChkCTRL", a.HotKey.ChkCTRL}, {"ChkALT", a.HotKey.ChkALT}, {"ChkSHFT", a.HotKey.ChkSHFT},
            {"ChkWIN", a.HotKey.ChkWIN}, {"LblVirtKey", a.HotKey.LblVirtKey}, {"CbxVirtKey", a.HotKey.CbxVirtKey}};
    case remmap::tRowGroup::MediaCmd: return {{"LblMediaCmd", a.MediaCmd.LblMediaCmd}, {"CbxMediaCmd", a.MediaCmd.CbxMediaCmd}};
    case remmap::tRowGroup::CustExe:
        return {{"LblExe", a.CustExe.LblExe}, {"EdtExe", a.CustExe.EdtExe}, {"LblParams", a.CustExe.LblParams},
            {"EdtParams", a.CustExe.EdtParams}, {"LblStartIn", a.CustExe.LblStartIn}, {"EdtStartIn", a.CustExe.EdtStartIn},
            {"ChkFullScrn", a.CustExe.ChkFullScrn}, {"ChkHide", a.CustExe.ChkHide}};
    case remmap::tRowGroup::CustURL: return {{"LblURL", a.CustURL.LblURL}, {"EdtURL", a.CustURL.EdtURL}};
    }
    return {};
}

// A new row group has to be added here as well, or its long press rows would not be moved and its
// controls would get no names.
constexpr remmap::tRowGroup kGroups[] = {remmap::tRowGroup::HotKey, remmap::tRowGroup::MediaCmd, remmap::tRowGroup::CustExe,
    remmap::tRowGroup::CustURL};

} // namespace

// Creates whatever this button still lacks and then refreshes it, so it can be repeated after an
// action has changed. Rows built for an earlier action are kept and merely hidden.
void TForm2::AddGUIProfileButton(int iMode, int iBtn)
{
    TTab& t = GUIProf[iMode].Tab;
    if (iBtn >= t.ButtonCnf.size())
        return;
    if (!t.ButtonCnf[iBtn].Panel)
        BuildEditorBase(iMode, iBtn);
    const TButtonAction& btn = EdtRemCon.Mode[iMode].Button[iBtn];
    for (bool isLong : {false, true}) {
        remmap::tRowGroup g;
        TButtAction& a = isLong ? t.ButtonCnf[iBtn].Long : t.ButtonCnf[iBtn].Shrt;
        // g holds a value only when RowGroupOfAction returns true; the order of the && keeps it
        // from being read for an action without rows.
        if (remmap::RowGroupOfAction(Press(btn, isLong).Action, g) && !GroupBuilt(a, g))
            BuildRowGroup(iMode, iBtn, isLong, g);
    }
    // Naming comes after building, so that rows created just now get their names too.
    AssignNames(iMode, iBtn);
    GUIUpdateButton(iMode, iBtn);
}

void TForm2::PlaceEditorImages(TButtConf& c)
{
    if (!c.Panel)
        return;
    const int x = c.Panel->x() - 30, y = c.Panel->y();
    // Centres the images on the panel. For height 103 this is 51 - 11 = 40, so delete sits 40
    // below the panel's top, up at 18 and down at 62.
    const int deleteY = c.Panel->height() / 2 - 11;
    Move(c.Btn_Delete, x, y + deleteY);
    Move(c.Btn_ArrowUp, x, y + deleteY - 22);
    Move(c.Btn_ArrowDown, x, y + deleteY + 22);
}

// Brings one editor in line with its data. The position depends on the previous editor, so after a
// change of height the editors below need this call too, in ascending order up to the last, which
// also resizes the content.
void TForm2::GUIUpdateButton(int iMode, int iBtn)
{
    if (iMode < 0 || iMode >= GUIProf.size() || iBtn < 0 || iBtn >= GUIProf[iMode].Tab.ButtonCnf.size() ||
        iBtn >= EdtRemCon.Mode[iMode].Button.size())
        return;
    const bool was = Creating;
    Creating = true;
    TTab& t = GUIProf[iMode].Tab;
    TButtConf& c = t.ButtonCnf[iBtn];
    const TButtonAction& btn = EdtRemCon.Mode[iMode].Button[iBtn];
    const int last = int(t.ButtonCnf.size()) - 1;

    // 2. place below the previous editor
    int y = 0;
    if (iBtn > 0 && t.ButtonCnf[iBtn - 1].Panel)
        y = remmap::EditorY(iBtn, t.ButtonCnf[iBtn - 1].Panel->y(), t.ButtonCnf[iBtn - 1].Panel->height());
    // The first editor stays at y 0. Positions are relative to the scrolled content, so the
    // current scroll offset does not affect them.
    c.Panel->move(c.Panel->x(), y);
    // 3. arrows
    SetShown(c.Btn_ArrowUp, iBtn > 0);
    SetShown(c.Btn_ArrowDown, iBtn != last);
    // 4, 5. the long press below the short press's rows
    const remmap::tEditorLayout lay = remmap::EditorLayout(btn.ShrtPress.Action, btn.LongPress.Action);
    // The extra height of the short press's rows; it pushes down everything that belongs to the
    // long press. With 0 the dividing line is at 68 and the long press label at 78.
    const int S = lay.ShrtSpacer;
    const int panelW = c.Panel->width();
    c.Line2->setGeometry(10, 68 + S, panelW - 20, 3);
    Move(c.Long.LblAction, 10, 78 + S);
    Move(c.Long.CbxAction, 125, 75 + S);
    Move(c.Long.ChkOverride, 280, 76 + S);
    const int allOvr = remmap::AllOvrSpace(iMode, EdtRemCon.Profiles[iMode].Name);
    Move(c.Long.LblDesc, 288 + allOvr, 78 + S);
    Move(c.Long.EdtDesc, 360 + allOvr, 75 + S);
    // Long press rows may have been built under a different short press action, so they are placed
    // again from the table with the current spacer. Short press rows keep the position they were
    // built at.
    for (remmap::tRowGroup g : kGroups)
        if (GroupBuilt(c.Long, g))
            for (const auto& [element, w] : GroupWidgets(c.Long, g))
                for (const remmap::tRowElement& r : remmap::RowElements())
                    if (r.Group == g && qstrcmp(r.Element, element) == 0)
                        Move(w, r.X, r.YLong + S);
    // 6. "Allow Override" only beside an action
    if (remmap::HasOverride(iMode)) {
        SetShown(c.Shrt.ChkOverride, btn.ShrtPress.Action != rcaNoAction);
        SetShown(c.Long.ChkOverride, btn.LongPress.Action != rcaNoAction);
    }
    // 7. height and images
    c.Panel->resize(panelW, lay.PanelHeight);
    // Must follow the resize, because the images are centred on the panel's new height.
    PlaceEditorImages(c);
    // 8. the names this button may take
    UpdateButtonNameList(iMode, iBtn);
    // 9. descriptions
    for (bool isLong : {false, true}) {
        TButtAction& a = isLong ? c.Long : c.Shrt;
        const TAction& pr = Press(btn, isLong);
        const bool desc = remmap::PressHasDescription(pr.Action);
        SetShown(a.LblDesc, desc);
        SetShown(a.EdtDesc, desc);
        // 10. row groups
        if (pr.Action == rcaCustomHotKey && a.HotKey.CbxVirtKey)
            a.HotKey.CbxVirtKey->setCurrentIndex(a.HotKey.CbxVirtKey->findData(int(pr.HotKey.Key), Qt::UserRole));
        // Every group is toggled, not just the current one, so that rows left from an earlier
        // action disappear. Groups that were not built are skipped inside the Toggle methods.
        ToggleHotKeyElements(a.HotKey, pr.Action == rcaCustomHotKey);
        if (pr.Action == rcaMediaCmd && a.MediaCmd.CbxMediaCmd)
            a.MediaCmd.CbxMediaCmd->setCurrentIndex(a.MediaCmd.CbxMediaCmd->findData(int(pr.MediaCmd), Qt::UserRole));
        ToggleMediaCmdElements(a.MediaCmd, pr.Action == rcaMediaCmd);
        ToggleCustExeElements(a.CustExe, pr.Action == rcaCustomExe);
        ToggleCustURLElements(a.CustURL, pr.Action == rcaCustomURL);
        // 11. the action lists (the profile's one list) select the action
        if (a.CbxAction->model() != GUIProf[iMode].ActionItems)
            a.CbxAction->setModel(GUIProf[iMode].ActionItems);
        // The action's number is the row. If the profile's shared list is too short for it, for
        // example action 12 in a list of 10 rows, nothing is selected.
        a.CbxAction->setCurrentIndex(int(pr.Action) < a.CbxAction->count() ? int(pr.Action) : -1);
    }
    // Only the last editor's bottom edge decides the content height, so refreshing a row of
    // editors measures it once, at the end.
    if (iBtn == last)
        ResizeScrollContent(t.ScrollBox);
    Creating = was;
}

// Offers the names no button of this profile uses, plus this button's own. The list is edited in
// place instead of refilled. Insertions and removals can change the current entry and so raise
// change signals, which is why GUIUpdateButton calls this with Creating set.
void TForm2::UpdateButtonNameList(int P, int B)
{
    TButtConf& c = GUIProf[P].Tab.ButtonCnf[B];
    const QString own = EdtRemCon.Mode[P].Button[B].Name;
    // Refreshes ButtonsInUse, a member shared by all profiles, so it has to run right before the
    // string is split.
    ListUsedButtons(P);
    const QStringList taken = ButtonsInUse.split(QLatin1Char(';'));
    const QSet<QString> used(taken.begin(), taken.end());
    const QLocale locale;
    const QString ownUpper = locale.toUpper(own);
    QComboBox* cb = c.CbxButtonNm;
    for (auto it = KEY_MAP.cbegin(); it != KEY_MAP.cend(); ++it) {
        const QString& name = it.value();
        // The button's own name counts as used, so it needs this exception. Upper case is compared
        // because the stored spelling may differ: "play" still keeps "Play" in the list.
        const bool offered = !used.contains(name) || locale.toUpper(name) == ownUpper;
        const int at = cb->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (offered && at < 0) {
            // Finds the place that keeps the list sorted by case-sensitive comparison: "B" goes to
            // position 1 between "A" and "C".
            int pos = 0;
            while (pos < cb->count() && cb->itemText(pos).compare(name, Qt::CaseSensitive) < 0)
                ++pos;
            cb->insertItem(pos, name, int(it.key()));
            cb->setItemData(pos, kButtonNameColour, Qt::ForegroundRole);
        } else if (!offered && at >= 0) {
            // The name has been taken by another button since the list was last updated.
            cb->removeItem(at);
        }
    }
    // An exact match is preferred; only without one does the loop below accept a different
    // spelling in upper or lower case. If both fail, -1 leaves the box empty.
    int sel = cb->findText(own, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (sel < 0 && !own.isEmpty())
        for (int i = 0; i < cb->count() && sel < 0; ++i)
            if (locale.toUpper(cb->itemText(i)) == ownUpper)
                sel = i;
    cb->setCurrentIndex(sel);
}

// Leaves its result in ButtonsInUse, names separated by semicolons, replacing the list of
// whichever profile was asked for before.
void TForm2::ListUsedButtons(int Mode)
{
    ButtonsInUse = remmap::ListUsedButtons(EdtRemCon, Mode);
}

void TForm2::ToggleHotKeyElements(THotKey& Group, bool Show)
{
    if (!Group.ChkCTRL)
        return;
    // The casts give all entries the same pointer type; without them the braced list has no single
    // type to loop over.
    for (QWidget* w : {static_cast<QWidget*>(Group.ChkCTRL), static_cast<QWidget*>(Group.ChkALT), static_cast<QWidget*>(Group.ChkSHFT),
             static_cast<QWidget*>(Group.ChkWIN), static_cast<QWidget*>(Group.LblVirtKey), static_cast<QWidget*>(Group.CbxVirtKey)})
        SetShown(w, Show);
}

void TForm2::ToggleMediaCmdElements(TMediaCmd& Group, bool Show)
{
    if (!Group.LblMediaCmd)
        return;
    SetShown(Group.LblMediaCmd, Show);
    SetShown(Group.CbxMediaCmd, Show);
}

// Hiding leaves the controls and their contents in place, so the rows can be shown again without
// being rebuilt.
void TForm2::ToggleCustExeElements(TCustExe& Group, bool Show)
{
    if (!Group.LblExe)
        return;
    for (QWidget* w : {static_cast<QWidget*>(Group.LblExe), static_cast<QWidget*>(Group.EdtExe), static_cast<QWidget*>(Group.LblParams),
             static_cast<QWidget*>(Group.EdtParams), static_cast<QWidget*>(Group.LblStartIn), static_cast<QWidget*>(Group.EdtStartIn),
             static_cast<QWidget*>(Group.ChkFullScrn), static_cast<QWidget*>(Group.ChkHide)})
        SetShown(w, Show);
}

void TForm2::ToggleCustURLElements(TCustURL& Group, bool Show)
{
    if (!Group.LblURL)
        return;
    SetShown(Group.LblURL, Show);
    SetShown(Group.EdtURL, Show);
}

// ---------------------------------------------------------------------------------------
// Names

void TForm2::AssignNames(int P, int B)
{
    // Object names carry the role, the profile index and the button index. When a profile or
    // button changes its index, this has to run again or its controls keep the old numbers.
    if (P < 0 || P >= GUIProf.size())
        return;
    TGUIProfile& g = GUIProf[P];
    // Ignores null, since some controls exist only for certain profiles.
    auto name = [P, B](QObject* o, const QString& Role) {
        if (o)
            o->setObjectName(remmap::ControlName(Role, P, B));
    };
    // The profile's own controls are renamed on every call, so the button index in their names is
    // just that of the latest call; only the profile index identifies them.
    name(g.EnProfile, QStringLiteral("EnProfile"));
    name(g.Btn_Delete, QStringLiteral("BtnProfDelete"));
    name(g.Tab.EdtName, QStringLiteral("EdtName"));
    name(g.Tab.EdtDesc, QStringLiteral("EdtDesc"));
    if (P > 1)
        name(g.Tab.EdtAppStr, QStringLiteral("EdtAppStr"));
    // The add button always names its profile (its B stays 999), so that it still adds to the
    // right profile after an earlier profile was deleted.
    if (g.Tab.BtnAddButton)
        g.Tab.BtnAddButton->setObjectName(remmap::ControlName(QStringLiteral("AddButton"), P, remmap::kNoButton));
    // With kNoButton, or an index without an editor, only the profile's controls are named.
    if (B == remmap::kNoButton || B < 0 || B >= g.Tab.ButtonCnf.size())
        return;
    TButtConf& c = g.Tab.ButtonCnf[B];
    name(c.Btn_ArrowUp, QStringLiteral("BtnArrowUp"));
    name(c.Btn_Delete, QStringLiteral("BtnDelete"));
    name(c.Btn_ArrowDown, QStringLiteral("BtnArrowDown"));
    name(c.CbxButtonNm, QStringLiteral("CbxButtonNm"));
    for (bool isLong : {false, true}) {
        TButtAction& a = isLong ? c.Long : c.Shrt;
        // The prefix keeps the two presses apart: the same role becomes "ShrtCbxAction" for one
        // and "LongCbxAction" for the other.
        const QString pre = isLong ? QStringLiteral("Long") : QStringLiteral("Shrt");
        name(a.CbxAction, pre + QStringLiteral("CbxAction"));
        name(a.ChkOverride, pre + QStringLiteral("ChkOverride"));
        name(a.EdtDesc, pre + QStringLiteral("EdtDesc"));
        // Row controls take their role from the table. An element with an empty role gets no name,
        // and groups not yet built are named when AddGUIProfileButton creates them.
        for (remmap::tRowGroup grp : kGroups)
            if (GroupBuilt(a, grp))
                for (const auto& [element, w] : GroupWidgets(a, grp))
                    for (const remmap::tRowElement& r : remmap::RowElements())
                        if (r.Group == grp && qstrcmp(r.Element, element) == 0 && r.Role[0] != 0)
                            name(w, pre + QLatin1String(r.Role));
    }
}
