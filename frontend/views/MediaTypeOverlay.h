#pragma once
// The media-type chooser: all, movies, TV series, music, documentaries, other, collections and
// Cancel. Its keys are handled in frontend/shell/TGX_Main_Panels.cpp (PanelsRowKey).
#include <array>

class TForm1;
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

tMediaTypeOverlayControls CreateMediaTypeOverlay(TForm1& form);
