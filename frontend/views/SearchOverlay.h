#pragma once
// The search band across the top of the screen: six text fields (title, synopsis, actor,
// director, writer, producer), exit and browse, and the large jump echo of the letters typed
// with the number keys. Its keys are handled in frontend/shell/TGX_Main_Panels.cpp.
#include "platform/ui/UiControl.h"

#include <array>

class TForm1;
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

tSearchOverlayControls CreateSearchOverlay(TForm1& form);

// The search text of field 0..5 (SearchFilterTitle .. SearchFilterProducers).
QString& SearchFilterOf(int Field);
