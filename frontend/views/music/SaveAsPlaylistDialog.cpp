// The save-as-playlist dialog: its controls, drawing and clicks.
#include "frontend/views/music/SaveAsPlaylistDialog.h"

#include "frontend/data/TGX_MusicScreensService.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/media/TGX_Playlists.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "platform/Exceptions.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiFonts.h"
#include "platform/ui/UiRectangle.h"
#include "shared/TGX_Translations.h"

#include <QKeyEvent>
#include <QPainter>

// Lets the user name a playlist and pick its folder and path style, then passes the three choices
// to SavePlaylist. Create builds the controls hidden and wires them; ShowSaveAsPlaylist refreshes
// the texts and folders, gives the name field the keyboard and moves Row to the dialog. Enter and
// Escape in the field run the same routines as the two buttons. Close hides the panel, drops the
// focus and hands Row back to the song list. Dialog returns null until Create has run, and the
// routines that show, hide, save or cancel do nothing in that case.
bool tPlaylistEdit::FocusKeyDown(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Backspace:
        // Taking a character off an empty string is not defined in Qt, hence the test; the key
        // still counts as taken.
        if (!Text().isEmpty())
            SetText(Text().chopped(1));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Without a handler the key has no effect, but it is still reported as taken.
        if (OnEnter)
            OnEnter(this);
        return true;
    case Qt::Key_Escape:
        if (OnEscape)
            OnEscape(this);
        return true;
    default: break;
    }
    const QString t = e->text();
    // Ctrl and Alt combinations can carry text too and must not end up in the name. The print test
    // keeps out control characters such as Tab, and a refused key is reported as not taken.
    if (!t.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && t.at(0).isPrint()) {
        SetText(Text() + t);
        return true;
    }
    return false;
}

void tPlaylistEdit::Paint(QPainter* painter)
{
    painter->save();
    painter->fillRect(LocalRect(), Qt::white);
    painter->setPen(QColor(0x7A, 0x7A, 0x7A));
    // A one-pixel outline reaches one pixel past the rectangle's right and bottom edges, so the
    // frame is drawn one smaller to stay inside the field.
    painter->drawRect(LocalRect().adjusted(0, 0, -1, -1));
    const QFont font = ui::MakeFont(TextSettings().Font);
    painter->setFont(font);
    painter->setPen(Qt::black);
    const QFontMetricsF fm(font);
    // Five pixels stay free on each side: a field 521 wide leaves 511 for the text.
    const qreal room = Width() - 10;
    // the end of a long name stays in view, as the caret is there
    const QString shown = fm.elidedText(Text(), Qt::ElideLeft, room);
    painter->drawText(LocalRect().adjusted(5, 0, -5, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
    // The caret follows the text as shown, not the full name. Text 100 wide puts it at 106; text
    // that fills the room puts it at 517, still inside a field 521 wide.
    const qreal x = 5 + std::min(room, fm.horizontalAdvance(shown)) + 1;
    painter->drawLine(QPointF(x, 5), QPointF(x, Height() - 5));
    painter->restore();
}

tPlaylistRadio::tPlaylistRadio(ui::TControl* parent, const QString& name) : ui::TLabel(parent, name)
{
    SetHitTest(true);
}

void tPlaylistRadio::SetChecked(bool Checked)
{
    // Changes this button only. The partner is cleared by the click handlers set in Create, so
    // code that checks one button must clear the other itself.
    checked_ = Checked;
    update();
}

void tPlaylistRadio::Paint(QPainter* painter)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The mark is at most 16 high and centred: a button 19 high gets a ring of 16 that starts at
    // 1.5.
    const qreal d = std::min<qreal>(Height(), 16);
    const QRectF ring(1, (Height() - d) / 2, d, d);
    painter->setPen(QPen(Qt::white, 1.5));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(ring);
    if (checked_) {
        painter->setBrush(Qt::white);
        // Four pixels off each side leave a dot 8 wide inside a ring of 16.
        painter->drawEllipse(ring.adjusted(4, 4, -4, -4));
    }
    const QFont font = ui::MakeFont(TextSettings().Font);
    painter->setFont(font);
    painter->setPen(FontColor());
    // With a mark of 16 the text starts at 22, five pixels right of the ring's edge at 17.
    painter->drawText(LocalRect().adjusted(d + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, Text());
    painter->restore();
}

namespace {

// Labels made here size themselves to their text and take no clicks. A caller that needs a fixed
// box has to turn the automatic size off again, as the title does.
ui::TLabel* DialogLabel(ui::TControl* parent, const char* name, qreal x, qreal y, qreal size)
{
    auto* l = new ui::TLabel(parent, QString::fromLatin1(name));
    l->SetFont(QStringLiteral("Segoe UI"), size);
    l->SetFontColor(Qt::white);
    l->SetWordWrap(false);
    l->SetAutoSize(true);
    l->SetPosition(x, y);
    l->SetHitTest(false);
    return l;
}

} // namespace

tSaveAsPlaylistScreen::tSaveAsPlaylistScreen()
    : Controls_(std::make_shared<tSaveAsPlaylistControls>())
{
}

tSaveAsPlaylistControls* tSaveAsPlaylistScreen::Dialog() const
{
    // Controls_ is set in the constructor and says nothing about Create; the panel pointer does.
    return Controls_->Rectangle_SaveAsPlaylist ? Controls_.get() : nullptr;
}

// Both callers get D from Dialog(), so Create has run and Host_ is set.
void tSaveAsPlaylistScreen::Close(tSaveAsPlaylistControls& D)
{
    D.Rectangle_SaveAsPlaylist->SetVisible(false);
    D.Rectangle_SaveAsPlaylist->SendToBack();
    // Only the name field's focus is dropped; focus held by another control is left alone.
    ui::TForm* form = Host_->Form();
    if (form && form->Focused() == D.Playlist_Edit_Filename)
        form->SetFocused(nullptr);
    // Row has to change before the refresh, because the song list picks its highlight by Row.
    Row = RowMusicSongList;
    MusicScreens().UpdateMusicSongList();
}

void tSaveAsPlaylistScreen::Create(tScreenHost& Host)
{
    Host_ = &Host;
    tSaveAsPlaylistControls& D = *Controls_;
    auto* r = new ui::TRectangle(Host.Layout(), QStringLiteral("Rectangle_SaveAsPlaylist"));
    // Centred on a 1920 by 1080 layout: left 659.5, top 379.
    r->SetBounds((1920 - 601) / 2.0, (1080 - 322) / 2.0, 601, 322);
    r->SetCornerRadius(11);
    r->SetStroke(QColor(0xA9, 0xA9, 0xA9), 5); // dark gray
    r->SetFillGradient(QColor::fromRgba(0xFF212F5C), QColor::fromRgba(0xFF2C6988), true);
    r->SetHitTest(true);
    r->SetVisible(false);
    D.Rectangle_SaveAsPlaylist = r;

    D.Playlist_Label_Title = DialogLabel(r, "Playlist_Label_Title", 40, 12, 28);
    // Centring needs the fixed width of 529, so the automatic size from DialogLabel goes off
    // first.
    D.Playlist_Label_Title->SetAutoSize(false);
    D.Playlist_Label_Title->SetBounds(40, 12, 529, 38);
    D.Playlist_Label_Title->SetHorzAlign(ui::TTextAlign::Center);
    D.Playlist_Label_SaveInFolder = DialogLabel(r, "Playlist_Label_SaveInFolder", 41, 57, 14);
    D.Playlist_ComboBox_Directory = new ui::TListBox(r, QStringLiteral("Playlist_ComboBox_Directory"));
    D.Playlist_ComboBox_Directory->SetBounds(40, 84, 521, 22);
    D.Playlist_ComboBox_Directory->SetItemHeight(22);
    D.Playlist_ComboBox_Directory->SetFont(QStringLiteral("Segoe UI"), 12);
    D.Playlist_Label_Name = DialogLabel(r, "Playlist_Label_Name", 41, 129, 14);
    D.Playlist_Edit_Filename = new tPlaylistEdit(r, QStringLiteral("Playlist_Edit_Filename"));
    D.Playlist_Edit_Filename->SetBounds(40, 154, 521, 32);
    D.Playlist_Edit_Filename->SetAutoSize(false);
    D.Playlist_Edit_Filename->SetFont(QStringLiteral("Segoe UI"), 16);
    D.Playlist_Edit_Filename->SetHitTest(true);
    D.Playlist_Edit_Filename->SetText(QStringLiteral("My New Playlist.m3u"));
    D.Playlist_Edit_Filename->OnClick = [this](ui::TControl* c) {
        if (ui::TForm* form = Host_->Form())
            form->SetFocused(c);
    };
    D.Playlist_Edit_Filename->OnEnter = [this](ui::TControl*) { Playlist_Button_SaveClick(); };
    D.Playlist_Edit_Filename->OnEscape = [this](ui::TControl*) { Playlist_Button_CancelClick(); };
    D.Playlist_RadioBtn_Absolute = new tPlaylistRadio(r, QStringLiteral("Playlist_RadioBtn_Absolute"));
    D.Playlist_RadioBtn_Relative = new tPlaylistRadio(r, QStringLiteral("Playlist_RadioBtn_Relative"));
    D.Playlist_RadioBtn_Absolute->SetBounds(40, 215, 257, 19);
    D.Playlist_RadioBtn_Relative->SetBounds(304, 215, 257, 19);
    for (tPlaylistRadio* b : {D.Playlist_RadioBtn_Absolute, D.Playlist_RadioBtn_Relative}) {
        b->SetAutoSize(false);
        b->SetFont(QStringLiteral("Segoe UI"), 12);
        b->SetFontColor(Qt::white);
    }
    // The starting choice is made here and not in ShowSaveAsPlaylist, so a later choice survives
    // closing and reopening.
    D.Playlist_RadioBtn_Absolute->SetChecked(true);
    // one radio group: a click checks one and clears the other
    tPlaylistRadio* absolute = D.Playlist_RadioBtn_Absolute;
    tPlaylistRadio* relative = D.Playlist_RadioBtn_Relative;
    // The handlers hold copies of the two pointers, so they do not depend on locals that end with
    // Create.
    absolute->OnClick = [absolute, relative](ui::TControl*) {
        absolute->SetChecked(true);
        relative->SetChecked(false);
    };
    relative->OnClick = [absolute, relative](ui::TControl*) {
        relative->SetChecked(true);
        absolute->SetChecked(false);
    };
    D.Playlist_Button_Save = new ui::TButton(r, QStringLiteral("Playlist_Button_Save"));
    D.Playlist_Button_Save->SetBounds(89, 262, 120, 28);
    D.Playlist_Button_Cancel = new ui::TButton(r, QStringLiteral("Playlist_Button_Cancel"));
    D.Playlist_Button_Cancel->SetBounds(401, 262, 120, 28);
    for (ui::TButton* b : {D.Playlist_Button_Save, D.Playlist_Button_Cancel}) {
        b->SetHitTest(true);
        b->SetHorzAlign(ui::TTextAlign::Center);
    }
    D.Playlist_Button_Save->OnClick = [this](ui::TControl*) { Playlist_Button_SaveClick(); };
    D.Playlist_Button_Cancel->OnClick = [this](ui::TControl*) { Playlist_Button_CancelClick(); };
}

void tSaveAsPlaylistScreen::Hide()
{
    // Unlike Close, this leaves Row and the focus as they are.
    if (tSaveAsPlaylistControls* D = Dialog())
        D->Rectangle_SaveAsPlaylist->SetVisible(false);
}

void tSaveAsPlaylistScreen::ShowSaveAsPlaylist()
{
    tSaveAsPlaylistControls* DP = Dialog();
    if (!DP)
        return;
    tSaveAsPlaylistControls& D = *DP;
    try {
        D.Rectangle_SaveAsPlaylist->SetOpacity(1);
        D.Rectangle_SaveAsPlaylist->SetVisible(true);
        D.Rectangle_SaveAsPlaylist->BringToFront();
        const auto tr = Translation.get();
        D.Playlist_Label_Title->SetText(tr->fSaveAsPlaylist);
        D.Playlist_Label_SaveInFolder->SetText(tr->fSaveInFolder + QStringLiteral(":"));
        D.Playlist_Label_Name->SetText(tr->fPlaylistName + QStringLiteral(":"));
        D.Playlist_RadioBtn_Absolute->SetText(tr->fUseAbsoluteFilePaths);
        D.Playlist_RadioBtn_Relative->SetText(tr->fUseRelativeFilePaths);
        D.Playlist_Button_Save->SetText(tr->fSave);
        D.Playlist_Button_Cancel->SetText(tr->fCancel);
        // Rebuilt at each opening, so changes to the music folders show up; the selection goes
        // back to the first folder.
        QStringList folders;
        for (const tScannedFolders& f : Settings.MusicFolders)
            folders << f.Folder;
        D.Playlist_ComboBox_Directory->SetItems(folders);
        // Without folders there is no entry 0 to select, so the index is -1.
        D.Playlist_ComboBox_Directory->SetItemIndex(folders.isEmpty() ? -1 : 0);
        if (ui::TForm* form = Host_->Form())
            form->SetFocused(D.Playlist_Edit_Filename);
        Row = RowSaveAsPlaylist;
        Pump();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ShowSaveAsPlaylist"), e);
    }
}

void tSaveAsPlaylistScreen::Playlist_Button_SaveClick()
{
    tSaveAsPlaylistControls* DP = Dialog();
    // A key or click that arrives with the panel already hidden must not save again or pull Row
    // back to the song list.
    if (!DP || !DP->Rectangle_SaveAsPlaylist->Visible())
        return;
    tSaveAsPlaylistControls& D = *DP;
    try {
        // a name refused or a failed write is reported and leaves the dialog open
        if (!SavePlaylist(D.Playlist_ComboBox_Directory->Selected(), D.Playlist_Edit_Filename->Text(),
                D.Playlist_RadioBtn_Relative->Checked()))
            return;
        // Reached only when SavePlaylist returned true; an exception skips it as well, and the
        // dialog stays open.
        Close(D);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("Playlist_Button_SaveClick"), e);
    }
}

void tSaveAsPlaylistScreen::Playlist_Button_CancelClick()
{
    tSaveAsPlaylistControls* DP = Dialog();
    if (!DP || !DP->Rectangle_SaveAsPlaylist->Visible())
        return;
    try {
        // The typed name and the path choice are not reset here.
        Close(*DP);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("Playlist_Button_CancelClick"), e);
    }
}
