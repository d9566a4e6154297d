#pragma once
// The title strip's pictures and backings and the details panel on the right-hand side: filled
// after every selection change, faded in by the details timer, hidden by any key.
#include "frontend/views/common/TGX_Screen.h"

#include <QList>
#include <QPointer>

namespace ui {
class TImage;
class TLabel;
class TRectangle;
class TTimer;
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

// It owns no row: it shows beside the cover wall, whose rows are the main screen's.
class tDetailsPanelScreen final : public tScreen
{
public:
    // Builds the strip's pictures and the panel, hidden (opacity 0), on Host's layout; the
    // strip's texts (LabelTitle, LabelYear, LabelRuntime, LabelTitleNum, LabelTotalTitles) are
    // the form's.
    void Create(tScreenHost& Host) override;
    // Fades the panel in (ToggleDetails(true)).
    void Show() override;
    void Hide() override;
    bool OwnsRow(tRowTypes) const override { return false; }
    void RowKey(const QString&) override {}
    // The details timer (the form's TimerShowDetails), stopped after a tick when its delay is 0.
    void UseTimer(ui::TTimer* Timer) { Timer_ = Timer; }
    // Fills the strip and the panel for the selection and hides the panel.
    void UpdateDetails();
    void ToggleDetails(bool Show);
    // The details timer's tick.
    void TimerShowDetailsTimer();
    const tDetailsPanelControls& Controls() const { return Controls_; }

private:
    void UpdateMusicDetails();
    void UpdateMovieDetails();
    // The background's own texts (its help names) under the shown panel are hidden while it
    // shows, as they would read through its translucent backdrop, and shown again with it gone.
    void HideTextsUnderPanel();
    void ShowTextsUnderPanel();

    struct tStripLabels
    {
        ui::TLabel* LabelTitle = nullptr;
        ui::TLabel* LabelYear = nullptr;
        ui::TLabel* LabelRuntime = nullptr;
        ui::TLabel* LabelTitleNum = nullptr;
        ui::TLabel* LabelTotalTitles = nullptr;
    };
    tDetailsPanelControls Controls_;
    tStripLabels Strip_;
    ui::TScaledLayout* Layout_ = nullptr;
    ui::TImage* Background_ = nullptr; // the form's ImageBackground
    ui::TTimer* Timer_ = nullptr;
    QList<QPointer<ui::TLabel>> HiddenUnderPanel_;
};
