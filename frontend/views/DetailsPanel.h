#pragma once
// The title strip's pictures and backings and the details panel on the right-hand side: filled
// after every selection change, faded in by the details timer, hidden by any key.
class TForm1;
namespace ui {
class TImage;
class TLabel;
class TRectangle;
} // namespace ui

struct tDetailsPanelControls
{
    // Title strip (the labels themselves belong to the form).
    ui::TImage* ImageRated = nullptr;
    ui::TImage* ImageStars = nullptr;
    ui::TRectangle* Rectangle_Title = nullptr;
    ui::TRectangle* Rectangle_Year = nullptr;
    ui::TRectangle* Rectangle_Runtime = nullptr;
    ui::TRectangle* Rectangle_Nums = nullptr;
    // Panel.
    ui::TImage* ImageDetailsBackground = nullptr;
    ui::TImage* ImageDetailsBlank = nullptr;
    ui::TLabel* LabelDetailsTitle = nullptr;
    ui::TLabel* LabelDetailsYear = nullptr;
    ui::TImage* ImageDetailsStars = nullptr;
    ui::TLabel* LabelDetailsRuntime = nullptr;
    ui::TLabel* LabelDetailsGenres = nullptr;
    ui::TLabel* LabelDetailsRatingReason = nullptr;
    ui::TLabel* LabelDetailsDescription = nullptr;
    ui::TLabel* LabelDetailsActors = nullptr;
    ui::TLabel* LabelDetailsDirectors = nullptr;
    ui::TLabel* LabelDetailsWriters = nullptr;
};

// Builds the strip's pictures and the panel, hidden (opacity 0), on the form's scaled layout.
tDetailsPanelControls CreateDetailsPanel(TForm1& form);
// Fills the strip and the panel for the selection and hides the panel.
void UpdateDetails(TForm1& form);
void ToggleDetails(TForm1& form, bool Show);
// The details timer's tick.
void TimerShowDetailsTimer(TForm1& form);
