// The keys of the genre, category, advanced-filter and search overlays: the cursor rules of
// TGX_OverlayCursors.h applied to the front end's state and screens; the sort and media-type
// overlays are screens of their own.
#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/views/AdvFilterOverlay.h"
#include "frontend/views/MediaTypeOverlay.h"
#include "frontend/views/SearchOverlay.h"
#include "frontend/views/SortOverlay.h"
#include "frontend/views/TGX_OverlayCursors.h"
#include "platform/ui/UiRectangle.h"
#include "shared/TGX_VirtualKeys.h"

#include <QDate>
#include <QKeyEvent>

tAdvFilterValues AppliedAdvFilters()
{
    tAdvFilterValues v;
    v.DiscTypes = AdvFilDiscTypes;
    v.Formats = AdvFilFormats;
    v.Audio = AdvFilAudio;
    v.MinRating = AdvFilMinRating;
    v.MaxRating = AdvFilMaxRating;
    v.ShowUnrated = AdvFilShowUnrated;
    v.MinStars = AdvFilMinStars;
    v.MaxStars = AdvFilMaxStars;
    v.MinYear = AdvFilMinYear;
    v.MaxYear = AdvFilMaxYear;
    return v;
}

void SetAppliedAdvFilters(const tAdvFilterValues& V)
{
    AdvFilDiscTypes = V.DiscTypes;
    AdvFilFormats = V.Formats;
    AdvFilAudio = V.Audio;
    AdvFilMinRating = V.MinRating;
    AdvFilMaxRating = V.MaxRating;
    AdvFilShowUnrated = V.ShowUnrated;
    AdvFilMinStars = V.MinStars;
    AdvFilMaxStars = V.MaxStars;
    AdvFilMinYear = V.MinYear;
    AdvFilMaxYear = V.MaxYear;
}

namespace {

void Hide(ui::TControl* c)
{
    if (c)
        c->SetVisible(false);
}

} // namespace

void TForm1::ShowSort()
{
    if (auto* overlay = FindScreen<tSortOverlayScreen>())
        overlay->Show();
}

void TForm1::ShowMediaTypes()
{
    if (auto* overlay = FindScreen<tMediaTypeOverlayScreen>())
        overlay->Show();
}

bool TForm1::PanelsRowKey(const QString& Key)
{
    const tOverlayKey k = OverlayKeyFromName(Key);
    switch (Row) {
    case RowGenre:
    case RowCats: CheckListPanelKey(Row == RowCats, k); return true;
    case RowAdvFilter:
    case RowAdvFilterMinStars:
    case RowAdvFilterMaxStars:
    case RowAdvFilterMinYear:
    case RowAdvFilterMaxYear: AdvFilterPanelKey(k); return true;
    case RowSearch: SearchPanelKey(k); return true;
    case RowSearchEdit:
        if (k == tOverlayKey::Back) {
            // An empty field is left as by Enter; otherwise its last character goes.
            if (tSearchEdit* edit = SearchOverlay.Focused()) {
                if (edit->Text().isEmpty()) {
                    PostKey(vk::VK_RETURN);
                } else {
                    QString text = edit->Text();
                    text.chop(1);
                    edit->SetText(text);
                }
            }
        }
        return true;
    default: return false;
    }
}

void TForm1::CheckListPanelKey(bool Cats, tOverlayKey Key)
{
    int& index = Cats ? CatIndex : GenreIndex;
    QStringList& selected = Cats ? SelCats : SelGenres;
    QString& filter = Cats ? CatFilter : GenreFilter;
    const QStringList& entries = Cats ? MovieDB.MyCats : MovieDB.MyGenres;
    const int n = entries.size();
    auto repaint = [&] {
        if (Cats)
            Views().ShowCats();
        else
            Views().ShowGenre();
    };
    switch (Key) {
    case tOverlayKey::Up:
    case tOverlayKey::Down:
    case tOverlayKey::Left:
    case tOverlayKey::Right:
        index = CheckListMove(n, Cats ? 4 : 3, index, Key);
        repaint();
        break;
    case tOverlayKey::Enter:
        if (index >= 0 && index < n) {
            const QString& entry = entries.at(index);
            if (selected.contains(entry))
                selected.removeAll(entry);
            else
                selected.append(entry);
            repaint();
            break;
        }
        switch (CheckListButton(n, index)) {
        case tCheckButton::MatchAny: filter = CheckListFilterWord(tCheckButton::MatchAny); break;
        case tCheckButton::MatchAll: filter = CheckListFilterWord(tCheckButton::MatchAll); break;
        case tCheckButton::Clear:
            filter = CheckListFilterWord(tCheckButton::Clear);
            selected.clear();
            break;
        case tCheckButton::None: break;
        }
        Hide(CheckListOverlay.ImageGenresBackground);
        Views().SortMovies();
        break;
    case tOverlayKey::Back:
        Hide(CheckListOverlay.ImageGenresBackground);
        Row = RowTop;
        break;
    case tOverlayKey::None: break;
    }
}

void TForm1::AdvFilterPanelKey(tOverlayKey Key)
{
    tAdvFilterCursor c{Row, AdvFilterIndex, AdvFilCol};
    tAdvFilterValues v = WorkingAdvFilters();
    const tOverlayAction action = AdvFilterKey(c, v, Key, QDate::currentDate().year());
    Row = c.Row;
    AdvFilterIndex = c.Index;
    AdvFilCol = c.Col;
    SetWorkingAdvFilters(v);
    switch (action) {
    case tOverlayAction::Repaint: Views().ShowAdvancedFilters(); break;
    case tOverlayAction::Apply:
        SetAppliedAdvFilters(v);
        Hide(AdvFilterOverlay.ImageAdvFilterBackground);
        Views().SortMovies();
        break;
    case tOverlayAction::Close:
        Hide(AdvFilterOverlay.ImageAdvFilterBackground);
        Row = RowTop;
        break;
    default: break;
    }
}

void TForm1::SearchPanelKey(tOverlayKey Key)
{
    const tSearchStep s = SearchOverlayKey(SearchIndex, Key);
    SearchIndex = s.Index;
    switch (s.Action) {
    case tOverlayAction::Repaint: Views().ShowSearch(); break;
    case tOverlayAction::Edit: {
        Row = RowSearchEdit;
        tSearchEdit* edit = SearchOverlay.Edits[SearchIndex];
        for (tSearchEdit* other : SearchOverlay.Edits)
            other->SetFocused(false);
        edit->SetText(SearchFilterOf(SearchIndex));
        edit->SetVisible(true);
        edit->BringToFront();
        edit->SetFocused(true);
        break;
    }
    case tOverlayAction::Clear:
        Row = RowTop;
        for (int i = 0; i < 6; ++i)
            SearchFilterOf(i).clear();
        Hide(SearchOverlay.Rectangle_Search_Background);
        Views().SortMovies();
        break;
    case tOverlayAction::Apply:
        Row = RowTop;
        Hide(SearchOverlay.Rectangle_Search_Background);
        Views().SortMovies();
        break;
    case tOverlayAction::Cancel:
        Hide(SearchOverlay.Rectangle_Search_Background);
        Row = RowTop;
        MainScreen().UpdateIcons();
        break;
    default: break;
    }
}

bool TForm1::SearchEditKeyPress(QKeyEvent* e, bool Synthetic)
{
    if (Row != RowSearchEdit || !SearchOverlay.Focused())
        return false;
    QChar c(0);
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
    return Search_Edit_KeyDown(key, c);
}

void TForm1::KeyReleaseAdapter(QKeyEvent* e)
{
    if (e->isAutoRepeat())
        return;
    Search_Edit_KeyUp();
}
