#pragma once
// The search band across the top of the screen: six text fields (title, synopsis, actor,
// director, writer, producer), exit and browse, and the large jump echo of the letters typed
// with the number keys. It owns the rows RowSearch and RowSearchEdit.
#include "frontend/views/common/TGX_Screen.h"
#include "platform/ui/UiControl.h"

#include <array>

class QKeyEvent;

namespace ui {
class TLabel;
class TRectangle;
class TShadowEffect;
} // namespace ui

// A one-line text field: the caret stays at the end; keys reach it through the form.
class tSearchEdit : public ui::TControl
{
public:
    using ui::TControl::TControl;
    QString Text() const { return text_; }
    void SetText(const QString& Text);
    bool Focused() const { return focused_; }
    void SetFocused(bool Focused);

protected:
    void Paint(QPainter* painter) override;

private:
    QString text_;
    bool focused_ = false;
};

struct tSearchOverlayControls
{
    ui::TRectangle* Rectangle_Search_Background = nullptr;
    ui::TLabel* Search_Label_Header = nullptr;
    ui::TLabel* Search_Label_Tip = nullptr;
    // By item 0..5: Search_Label_Name, _Desc, _Actors, _Directors, _Writers, _Producers.
    std::array<ui::TLabel*, 6> Captions{};
    std::array<ui::TLabel*, 6> Values{}; // <caption>_Value
    // Search_Edit_Name, _Desc, _Actors, _Directors, _Writers, _Producers.
    std::array<tSearchEdit*, 6> Edits{};
    ui::TLabel* Search_Label_Exit = nullptr;
    ui::TLabel* Search_Label_Browse = nullptr;
    ui::TLabel* LabelSearchStr = nullptr;
    ui::TShadowEffect* LabelSearchStr_Shadow = nullptr;
    // The field being typed into (nullptr: none).
    tSearchEdit* Focused() const;
};

class tSearchOverlayScreen final : public tScreen
{
public:
    void Create(tScreenHost& Host) override;
    // Paints the band with the item of SearchIndex highlighted and shows it in front; a faded
    // cover wall comes back to full (ShowSearch).
    void Show() override;
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override { return Row == RowSearch || Row == RowSearchEdit; }
    // On RowSearch the cursor keys move SearchIndex, Enter opens the field (or clears, applies
    // or cancels); on RowSearchEdit Back takes the last character (an empty field is left as by
    // Enter).
    void RowKey(const QString& Key) override;
    // The jump echo of LastNumPress.SearchString, faded in when hidden (ShowSearchStr).
    void ShowSearchStr();
    // A click on item 0..5, exit (6) or browse (7): selects it and presses Enter
    // (SearchItemClick; Routine names a fault).
    void ItemClick(int Item, const QString& Routine);
    // The field's key events: true when the key-down was taken by the field
    // (Search_Edit_KeyDown, Search_Edit_KeyUp).
    bool EditKeyDown(quint16 Key, QChar KeyChar);
    void EditKeyUp();
    // A key press of the form's view while a field is typed into (Synthetic: posted by this
    // program, its virtual-key code and character carried along): true when the field took it.
    bool EditKeyPress(QKeyEvent* e, bool Synthetic);
    const tSearchOverlayControls& Controls() const { return Controls_; }

private:
    tScreenHost* Host_ = nullptr;
    tSearchOverlayControls Controls_;
};

// The search text of field 0..5 (SearchFilterTitle .. SearchFilterProducers).
QString& SearchFilterOf(int Field);

// The jump echo's text size, and its fitting: at its place (1626, 756) while the text fits
// before the title-safe right edge, moved left so it ends there when longer, and set smaller
// when wider than the title-safe area.
inline constexpr qreal kSearchStrFontSize = 160;
void FitSearchStr(ui::TLabel* Label);
