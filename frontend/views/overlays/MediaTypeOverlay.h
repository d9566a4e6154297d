#pragma once
// The media-type chooser: all, movies, TV series, music, documentaries, other, collections and
// Cancel. It owns the row RowMediaType; the settings' default media-type row opens it too and
// takes its keys there.
#include "frontend/views/common/TGX_Screen.h"

#include <QString>
#include <array>

namespace ui {
class TImage;
class TLabel;
} // namespace ui

struct tMediaTypeOverlayControls
{
    ui::TImage* ImageMediaTypeBackground = nullptr;
    // MediaType_Label0_All .. MediaType_Label6_Cols, MediaType_Label7_Cancel.
    std::array<ui::TLabel*, 8> Labels{};
};

class tMediaTypeOverlayScreen final : public tScreen
{
public:
    void Create(tScreenHost& Host) override;
    // Paints the choices with MediaTypeIndex's white and shows the overlay in front
    // (ShowMediaTypes).
    void Show() override;
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override { return Row == RowMediaType; }
    // The cursor keys move MediaTypeIndex; Enter shows the chosen media type (or cancels),
    // Back closes.
    void RowKey(const QString& Key) override;
    // A click on choice Index (0..6, 7 Cancel): selects it and presses Enter.
    void Choose(int Index, const QString& Routine);
    const tMediaTypeOverlayControls& Controls() const { return Controls_; }

private:
    tScreenHost* Host_ = nullptr;
    tMediaTypeOverlayControls Controls_;
};
