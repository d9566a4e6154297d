// The movie views' overlays (sort, media type, genre and category, advanced filter, search) are
// screens of the list: the form's routines of those names call them.
#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/views/overlays/AdvFilterOverlay.h"
#include "frontend/views/overlays/CheckListOverlay.h"
#include "frontend/views/overlays/MediaTypeOverlay.h"
#include "frontend/views/overlays/SearchOverlay.h"
#include "frontend/views/overlays/SortOverlay.h"
#include "shared/TGX_VirtualKeys.h"

#include <QKeyEvent>

// Looks the screen up on each call instead of keeping a pointer, and does nothing if the list has
// none.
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

// Returns a reference, so a missing screen needs an object that outlives the call: one static,
// empty set of controls shared by all such calls. Callers should expect the controls in it to be
// unset.
const tCheckListOverlayControls& TForm1::CheckListOverlay() const
{
    static const tCheckListOverlayControls none;
    auto* overlay = FindScreen<tCheckListOverlayScreen>();
    return overlay ? overlay->Controls() : none;
}

void TForm1::ShowGenre()
{
    if (auto* overlay = FindScreen<tCheckListOverlayScreen>())
        overlay->ShowGenre();
}

void TForm1::ShowCats()
{
    if (auto* overlay = FindScreen<tCheckListOverlayScreen>())
        overlay->ShowCats();
}

void TForm1::CreateCheckboxes()
{
    if (auto* overlay = FindScreen<tCheckListOverlayScreen>())
        overlay->CreateCheckboxes();
}

void TForm1::CheckBoxClick(QObject* Sender)
{
    if (auto* overlay = FindScreen<tCheckListOverlayScreen>())
        overlay->CheckBoxClick(Sender);
}

void TForm1::CheckListButtonClick(int Button, const QString& Routine)
{
    if (auto* overlay = FindScreen<tCheckListOverlayScreen>())
        overlay->ButtonClick(Button, Routine);
}

void TForm1::ShowAdvancedFilters()
{
    if (auto* overlay = FindScreen<tAdvFilterOverlayScreen>())
        overlay->Show();
}

void TForm1::AdvFilterItemClick(int Item, const QString& Routine)
{
    if (auto* overlay = FindScreen<tAdvFilterOverlayScreen>())
        overlay->ItemClick(Item, Routine);
}

void TForm1::AdvFilterRangeEndClick(int End)
{
    if (auto* overlay = FindScreen<tAdvFilterOverlayScreen>())
        overlay->RangeEndClick(End);
}

void TForm1::ShowSearch()
{
    if (auto* overlay = FindScreen<tSearchOverlayScreen>())
        overlay->Show();
}

void TForm1::ShowSearchStr()
{
    if (auto* overlay = FindScreen<tSearchOverlayScreen>())
        overlay->ShowSearchStr();
}

void TForm1::SearchItemClick(int Item, const QString& Routine)
{
    if (auto* overlay = FindScreen<tSearchOverlayScreen>())
        overlay->ItemClick(Item, Routine);
}

// Without a search screen the answer is false, so the key counts as not handled; otherwise the
// overlay decides.
bool TForm1::Search_Edit_KeyDown(quint16 Key, QChar KeyChar)
{
    auto* overlay = FindScreen<tSearchOverlayScreen>();
    return overlay && overlay->EditKeyDown(Key, KeyChar);
}

void TForm1::Search_Edit_KeyUp()
{
    if (auto* overlay = FindScreen<tSearchOverlayScreen>())
        overlay->EditKeyUp();
}

// The overlays' rows belong to their screens.
bool TForm1::PanelsRowKey(const QString& Key) { return ScreenRowKey(Key); }

// Takes a key when the search row is active and the field has the focus. Both are needed;
// otherwise false lets the key go on to other handlers.
bool TForm1::SearchEditKeyPress(QKeyEvent* e, bool Synthetic)
{
    if (Row != RowSearchEdit || !SearchOverlay.Focused())
        return false;
    QChar c(0);
    // A posted key already carries its virtual key code in the native field, while a real one has
    // to be translated from Qt's code and modifiers.
    const quint16 key = Synthetic ? static_cast<quint16>(e->nativeVirtualKey()) : QtKeyToVirtualKey(e->key(), e->modifiers());
    // For posted keys, text below 32 is ignored, so a Return does not arrive as a character.
    // Digits can be recovered from the key code, because virtual key codes for 0 to 9 equal their
    // ASCII codes: 0x35 becomes '5'.
    if (Synthetic) {
        // a posted key carries the character it types (digits always do)
        if (e->text().size() == 1 && e->text().at(0).unicode() >= 32)
            c = e->text().at(0);
        else if (key >= '0' && key <= '9')
            c = QChar(key);
    } else if (e->text().size() == 1) {
        // A real key's text is passed on unfiltered, control characters included, so the overlay
        // may receive character 8 for Backspace together with the key code.
        c = e->text().at(0);
    }
    return Search_Edit_KeyDown(key, c);
}

void TForm1::KeyReleaseAdapter(QKeyEvent* e)
{
    // While a key is held down Qt can report repeated releases. Skipping them makes the overlay
    // see the one release that ends the press.
    if (e->isAutoRepeat())
        return;
    Search_Edit_KeyUp();
}
