// The search band's controls, its drawing, its keys, its text fields and the jump echo.
#include "frontend/views/overlays/SearchOverlay.h"

#include "frontend/data/TGX_ViewsService.h"
#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/views/overlays/TGX_OverlayCursors.h"
#include "frontend/views/movies/CoverWall.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRectangle.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

// Changes only what the field shows. The filter string behind it follows in EditKeyUp.
void tSearchEdit::SetText(const QString& Text)
{
    text_ = Text;
    update();
}

// Sets this field's flag, which decides whether Paint draws the caret, and leaves the other fields
// alone; RowKey clears them all before it focuses one.
void tSearchEdit::SetFocused(bool Focused)
{
    focused_ = Focused;
    update();
}

void tSearchEdit::Paint(QPainter* painter)
{
    painter->save();
    painter->fillRect(LocalRect(), Qt::white);
    painter->setPen(QColor(0x80, 0x80, 0x80));
    // A one-pixel outline is drawn just beyond the right and bottom of its rectangle, so the
    // rectangle is made one smaller to keep it inside the field.
    painter->drawRect(LocalRect().adjusted(0, 0, -1, -1));
    QFont font = ui::MakeFont(ui::TFontSettings{QStringLiteral("Verdana"), 18});
    painter->setFont(font);
    painter->setPen(Qt::black);
    const QFontMetricsF fm(font);
    // Five pixels stay free on each side: a field 365 wide has 355 for text.
    const qreal room = Width() - 10;
    // The end of a long text stays in view, as the caret is there.
    const QString shown = fm.elidedText(text_, Qt::ElideLeft, room);
    const QRectF area = LocalRect().adjusted(5, 0, -5, 0);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (focused_) {
        // The caret stands one pixel after the text as drawn: at 6 in an empty field, and at 361
        // at most in a field 365 wide.
        const qreal x = 5 + std::min(room, fm.horizontalAdvance(shown)) + 1;
        painter->drawLine(QPointF(x, 5), QPointF(x, Height() - 5));
    }
    painter->restore();
}

// Gives the first focused field in index order, or null when none is. Missing fields are passed
// over, so it can be asked before Create.
tSearchEdit* tSearchOverlayControls::Focused() const
{
    for (tSearchEdit* e : Edits)
        if (e && e->Focused())
            return e;
    return nullptr;
}

// Returns the global string itself, so callers read, assign and clear the filter through it. Field
// must be 0 to 5: the band's items 6 and 7, exit and browse, would land on the producers' filter.
QString& SearchFilterOf(int Field)
{
    switch (Field) {
    case 0: return SearchFilterTitle;
    case 1: return SearchFilterDescription;
    case 2: return SearchFilterActors;
    case 3: return SearchFilterDirectors;
    case 4: return SearchFilterWriters;
    default: return SearchFilterProducers;
    }
}

namespace {

// In the order of SearchFilterOf and of the captions in Show, as one index serves them all. The
// stem also forms the control names, such as Search_Label_Name, Search_Label_Name_Value and
// Search_Edit_Name.
const char* const kStems[6] = {"Name", "Desc", "Actors", "Directors", "Writers", "Producers"};
const char* const kSearchRoutines[8] = {"Search_NameClick", "Search_DescClick", "Search_ActorsClick",
    "Search_DirectorsClick", "Search_WritersClick", "Search_ProducersClick", "Search_ExitClick",
    "Search_BrowseClick"};

// The fixed height of 32 equals the row pitch in Create, so neighbouring rows meet without
// overlapping.
ui::TLabel* SearchBandLabel(ui::TControl* parent, const QString& name, qreal x, qreal y, qreal w, qreal size)
{
    auto* l = new ui::TLabel(parent, name);
    l->SetBounds(x, y, w, 32);
    l->SetFont(QStringLiteral("Verdana"), size);
    l->SetFontColor(QColor::fromRgba(ui::claColors::LightSkyBlue));
    return l;
}

} // namespace

// Builds two independent things: the search band with its children, and the echo of the jump text,
// which sits on the layout itself. Hiding the band therefore leaves the echo as it is. Both start
// hidden.
void tSearchOverlayScreen::Create(tScreenHost& Host)
{
    Host_ = &Host;
    tSearchOverlayControls& c = Controls_;
    auto* band = new ui::TRectangle(Host.Layout(), QStringLiteral("Rectangle_Search_Background"));
    band->SetBounds(0, 0, 1920, 160);
    band->SetFillColor(QColor::fromRgba(0xFF212F5C));
    band->SetStrokeNone();
    band->SetVisible(false);
    c.Rectangle_Search_Background = band;
    c.Search_Label_Header = SearchBandLabel(band, QStringLiteral("Search_Label_Header"), 0, 12, 1920, 24);
    c.Search_Label_Header->SetHorzAlign(ui::TTextAlign::Center);
    c.Search_Label_Header->SetHitTest(false);
    c.Search_Label_Tip = SearchBandLabel(band, QStringLiteral("Search_Label_Tip"), 1455, 44, 460, 24);
    c.Search_Label_Tip->SetHitTest(false);
    for (int i = 0; i < 6; ++i) {
        const bool left = i < 3;
        // Fields 0 to 2 fill the left column from the top, 3 to 5 the right one. Field 4, for
        // example, is on the right at 56 + 32 * 1 = 88; the lowest row ends at 152, within the
        // band's 160.
        const qreal y = 56 + 32 * (i % 3);
        const QString stem = QString::fromLatin1(kStems[i]);
        c.Captions[i] = SearchBandLabel(band, QStringLiteral("Search_Label_") + stem, left ? 0 : 704, y, left ? 313 : (i == 3 ? 345 : 344), 22);
        c.Captions[i]->SetHorzAlign(ui::TTextAlign::Trailing);
        c.Values[i] = SearchBandLabel(band, QStringLiteral("Search_Label_") + stem + QStringLiteral("_Value"), left ? 315 : 1051, y, 380, 22);
        c.Values[i]->SetTrimming(ui::TTextTrimming::Character);
        auto* edit = new tSearchEdit(band, QStringLiteral("Search_Edit_") + stem);
        // The edit field lies over the value label of its row and stays hidden until RowKey opens
        // it.
        edit->SetBounds(left ? 315 : 1050, y, 365, 32);
        edit->SetVisible(false);
        c.Edits[i] = edit;
        const QString routine = QString::fromLatin1(kSearchRoutines[i]);
        c.Captions[i]->OnClick = [this, i, routine](ui::TControl*) { ItemClick(i, routine); };
        // Takes over the caption's handler, so it must come after that is set; a click on either
        // selects the same item.
        c.Values[i]->OnClick = c.Captions[i]->OnClick;
    }
    c.Search_Label_Exit = SearchBandLabel(band, QStringLiteral("Search_Label_Exit"), 1455, 88, 460, 24);
    c.Search_Label_Browse = SearchBandLabel(band, QStringLiteral("Search_Label_Browse"), 1455, 120, 460, 24);
    c.Search_Label_Exit->OnClick = [this](ui::TControl*) { ItemClick(6, QStringLiteral("Search_ExitClick")); };
    c.Search_Label_Browse->OnClick = [this](ui::TControl*) { ItemClick(7, QStringLiteral("Search_BrowseClick")); };

    c.LabelSearchStr = new ui::TLabel(Host.Layout(), QStringLiteral("LabelSearchStr"));
    c.LabelSearchStr->SetPosition(1626, 756);
    c.LabelSearchStr->SetFont(QStringLiteral("Verdana"), kSearchStrFontSize);
    c.LabelSearchStr->SetFontColor(QColor::fromRgba(ui::claColors::LightSkyBlue));
    c.LabelSearchStr->SetAutoSize(true);
    c.LabelSearchStr->SetHitTest(false);
    c.LabelSearchStr->SetVisible(false);
    c.LabelSearchStr_Shadow = new ui::TShadowEffect(c.LabelSearchStr, QStringLiteral("LabelSearchStr_Shadow"));
    c.LabelSearchStr_Shadow->SetShadowColor(Qt::black);
    c.LabelSearchStr_Shadow->SetDistance(6);
    c.LabelSearchStr_Shadow->SetDirection(45);
    c.LabelSearchStr_Shadow->SetSoftness(0.5);
    c.LabelSearchStr_Shadow->SetOpacity(0.9);
}

// Repaints the whole band from SearchIndex and the filter strings. RowKey, ItemClick and
// EditKeyDown change those first and then have it drawn, so no label needs updating on its own.
void tSearchOverlayScreen::Show()
{
    try {
        const tSearchOverlayControls& c = Controls_;
        const auto tr = Translation.get();
        const QColor blue = QColor::fromRgba(ui::claColors::LightSkyBlue), white = QColor::fromRgba(ui::claColors::White);
        for (int i = 0; i < 6; ++i) {
            c.Captions[i]->SetFontColor(i == SearchIndex ? white : blue);
            c.Values[i]->SetFontColor(i == SearchIndex ? white : blue);
        }
        c.Search_Label_Exit->SetFontColor(SearchIndex == 6 ? white : blue);
        c.Search_Label_Browse->SetFontColor(SearchIndex == 7 ? white : blue);

        c.Search_Label_Header->SetText(tr->fSearchHeader);
        c.Search_Label_Tip->SetText(tr->fSearchTip);
        c.Search_Label_Exit->SetText(tr->fSearchExit);
        c.Search_Label_Browse->SetText(tr->fSearchBrowse);
        const QString captions[6] = {tr->fSearchTitle, tr->fSearchSynopsis, tr->fSearchActor, tr->fSearchDirector,
            tr->fSearchWriter, tr->fSearchProducer};
        for (int i = 0; i < 6; ++i) {
            c.Captions[i]->SetText(captions[i] + QStringLiteral(":"));
            // The quotes keep an empty filter visible as a pair of quotes.
            c.Values[i]->SetText(QStringLiteral("\"") + SearchFilterOf(i) + QStringLiteral("\""));
        }
        c.Rectangle_Search_Background->SetVisible(true);
        c.Rectangle_Search_Background->BringToFront();

        // The wall below shows the live results in full.
        if (ui::TImage* box = DVDCovers.Box; box && box->Opacity() < 1) {
            // Spreads the missing opacity over 20 steps of at least 10 ms: from 0.6 each step adds
            // 0.02. Once the wall is opaque the condition above fails, so later repaints of the
            // band skip this wait.
            const qreal step = (1 - box->Opacity()) / 20;
            for (int i = 0; i < 20; ++i) {
                // Read afresh in each round, as Pump runs in between and the pointer from before
                // the loop may no longer hold.
                if (ui::TImage* b = DVDCovers.Box)
                    b->SetOpacity(b->Opacity() + step);
                Pump();
                SleepMs(10);
            }
            // Twenty added fractions may not sum to exactly 1, and anything less would start the
            // fade again at the next Show.
            if (ui::TImage* b = DVDCovers.Box)
                b->SetOpacity(1);
        }
        Pump();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowSearch"), e));
    }
}

void FitSearchStr(ui::TLabel* Label)
{
    // The echo starts at its place (1626, 756) while it fits there; a longer text moves left
    // so that it ends at the title-safe edge (5 % of the width), and one wider than the safe
    // area is set smaller: it is never cut at the screen's edge.
    constexpr qreal kLeft = 1626, kSafeLeft = 1920 * 0.05, kSafeRight = 1920 * 0.95;
    // Starts from the full size at each call, so a short text after a long one gets its size back.
    // The label must already hold its final text, because the fit is measured on it.
    qreal size = kSearchStrFontSize;
    Label->SetFontSize(size);
    // The safe area runs from 96 to 1824, so shrinking starts above a width of 1728. It goes in
    // steps of 8 and ends once the size is 24 or less, even if the text is still wider.
    while (size > 24 && Label->TextSize().width() > kSafeRight - kSafeLeft) {
        size -= 8;
        Label->SetFontSize(size);
    }
    // A text up to 198 wide stays at 1626; one of 500 starts at 1824 - 500 = 1324. The start is
    // held at 96 or more.
    Label->SetX(std::max(kSafeLeft, std::min(kLeft, kSafeRight - Label->TextSize().width())));
}

// Shows LastNumPress.SearchString as the echo. A hidden label fades in, while a visible one
// changes its text at once. Nothing here hides it again.
void tSearchOverlayScreen::ShowSearchStr()
{
    try {
        ui::TLabel* label = Controls_.LabelSearchStr;
        ui::TShadowEffect* shadow = Controls_.LabelSearchStr_Shadow;
        if (!label)
            return;
        // A reference, so each later use reads the string as it is at that moment, not as it was
        // on entry.
        const QString& text = LastNumPress.SearchString;
        // Shown already with this text (every arrow key on the wall shows the empty text):
        // nothing on screen changes, and the shadow is not drawn afresh.
        if (label->Visible() && label->Text() == text && shadow->Enabled()) {
            Pump();
            return;
        }
        label->SetText(text);
        // Off while the text and opacity change; it comes back once the label has its final size
        // and place.
        shadow->SetEnabled(false);
        if (!label->Visible()) {
            label->SetOpacity(0);
            label->SetVisible(true);
            label->BringToFront();
            if (text.isEmpty()) {
                label->SetOpacity(1); // an empty text has nothing to fade in
            } else {
                // Opacity climbs 0.25, 0.5, 0.75, 1, with Pump running before each step; the last
                // one is left to the Pump at the end.
                for (int i = 1; i <= 4; ++i) {
                    Pump();
                    label->SetOpacity(i * 0.25);
                }
            }
        }
        // Set again because the string may have changed while Pump ran during the fade; the fit
        // below must measure the current text.
        label->SetText(text);
        FitSearchStr(label);
        shadow->SetEnabled(true);
        Pump();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowSearchStr"), e));
    }
}

// Items 0 to 5 are the fields, 6 is exit and 7 browse. The posted Enter carries no item, so
// SearchIndex has to be set first.
void tSearchOverlayScreen::ItemClick(int Item, const QString& Routine)
{
    try {
        SearchIndex = Item;
        Show();
        Host_->PostKey(vk::VK_RETURN);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(Routine, e));
    }
}

// Returns true when the key was used up here, which happens for digits and Enter. Other keys, a
// closed field and a caught fault give false.
bool tSearchOverlayScreen::EditKeyDown(quint16 Key, QChar KeyChar)
{
    try {
        if (Row != RowSearchEdit)
            return false;
        tSearchEdit* edit = Controls_.Focused();
        if (!edit)
            return false;
        const bool digit = KeyChar >= QLatin1Char('0') && KeyChar <= QLatin1Char('9');
        if (digit) {
            // The remote's number keys: phone-keypad letters.
            LastNumPress.SearchString = edit->Text();
            ProcessNumKeyPress(KeyChar.unicode() - '0');
            edit->SetText(LastNumPress.SearchString);
            return true;
        }
        if (Key == vk::VK_RETURN) {
            // Closes the field without storing its text: the value that Show draws is the one
            // EditKeyUp last put in the filter. Row changes before Show, so the next key goes to
            // the band's items.
            edit->SetFocused(false);
            edit->SetVisible(false);
            Row = RowSearch;
            Show();
            return true;
        }
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("Search_Edit_KeyDown"), e));
    }
    return false;
}

bool tSearchOverlayScreen::EditKeyPress(QKeyEvent* e, bool Synthetic)
{
    if (Row != RowSearchEdit || !Controls_.Focused())
        return false;
    QChar c(0);
    // A posted key brings its virtual key code along, whereas a key from Qt has to be translated
    // into one, so that EditKeyDown can compare both with VK_RETURN.
    const quint16 key = Synthetic ? static_cast<quint16>(e->nativeVirtualKey()) : QtKeyToVirtualKey(e->key(), e->modifiers());
    if (Synthetic) {
        // a posted key carries the character it types (digits always do)
        if (e->text().size() == 1 && e->text().at(0).unicode() >= 32)
            c = e->text().at(0);
        else if (key >= '0' && key <= '9')
            c = QChar(key);
    } else if (e->text().size() == 1) {
        c = e->text().at(0);
    }
    return EditKeyDown(key, c);
}

// Copies the focused field into its filter and sorts again, so the results follow the typing.
// After Enter the release does nothing, because EditKeyDown has already set Row to RowSearch.
void tSearchOverlayScreen::EditKeyUp()
{
    try {
        if (Row != RowSearchEdit)
            return;
        tSearchEdit* edit = Controls_.Focused();
        if (!edit)
            return;
        for (int i = 0; i < 6; ++i)
            if (Controls_.Edits[i] == edit)
                SearchFilterOf(i) = edit->Text();
        Views().SortMovies();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("Search_Edit_KeyUp"), e));
    }
}

// Hides the band only; Row and the filters are the caller's to change.
void tSearchOverlayScreen::Hide()
{
    if (Controls_.Rectangle_Search_Background)
        Controls_.Rectangle_Search_Background->SetVisible(false);
}

void tSearchOverlayScreen::RowKey(const QString& Key)
{
    const tOverlayKey k = OverlayKeyFromName(Key);
    // While a field is open, the band's own steps must not run, so this branch returns in every
    // case. Back shortens "abc" to "ab" in the field alone; the filter catches up in EditKeyUp.
    if (Row == RowSearchEdit) {
        if (k != tOverlayKey::Back)
            return;
        // An empty field is left as by Enter; otherwise its last character goes.
        if (tSearchEdit* edit = Controls_.Focused()) {
            if (edit->Text().isEmpty()) {
                Host_->PostKey(vk::VK_RETURN);
            } else {
                QString text = edit->Text();
                text.chop(1);
                edit->SetText(text);
            }
        }
        return;
    }
    const tSearchStep s = SearchOverlayKey(SearchIndex, k);
    SearchIndex = s.Index;
    switch (s.Action) {
    case tOverlayAction::Repaint: Views().ShowSearch(); break;
    // Opens the field of SearchIndex, which must be 0 to 5 here. All focus flags are cleared
    // first, since Focused() returns the first one it finds and keys would otherwise reach a field
    // left focused. The text is loaded from the filter, so editing goes on from the current value.
    case tOverlayAction::Edit: {
        Row = RowSearchEdit;
        tSearchEdit* edit = Controls_.Edits[SearchIndex];
        for (tSearchEdit* other : Controls_.Edits)
            other->SetFocused(false);
        edit->SetText(SearchFilterOf(SearchIndex));
        edit->SetVisible(true);
        edit->BringToFront();
        edit->SetFocused(true);
        break;
    }
    // The filters must be empty before SortMovies runs, so that the list is built without them.
    // Apply differs only in keeping them.
    case tOverlayAction::Clear:
        Row = RowTop;
        for (int i = 0; i < 6; ++i)
            SearchFilterOf(i).clear();
        Hide();
        Views().SortMovies();
        break;
    case tOverlayAction::Apply:
        Row = RowTop;
        Hide();
        Views().SortMovies();
        break;
    // Leaves the band without a new sort. The filters are not restored: what EditKeyUp stored
    // while typing stays in force.
    case tOverlayAction::Cancel:
        Hide();
        Row = RowTop;
        MainScreen().UpdateIcons();
        break;
    default: break;
    }
}
