#pragma once
// The title list of a person, a box set or collection, or a TV series: a six-wide grid of
// covers over the fan art, the heading at the top and the focused title's band at the bottom.
#include "frontend/views/common/TGX_Screen.h"

class QString;
namespace ui {
class TImage;
class TLabel;
} // namespace ui

struct tTitleListScreenControls
{
    ui::TImage* ImageFanArtBackground = nullptr;
    ui::TImage* FanArt_Image_ActorCrewDetail = nullptr;
    ui::TLabel* ActorCrewDetail_Label_Name = nullptr;
    ui::TImage* FanArt_Image_ActorCrewCustBackdrop = nullptr;
    ui::TImage* ActorCrewDetails_Image_CoverFade = nullptr;
    ui::TLabel* ActorCrewDetail_Label_Title = nullptr;
    ui::TLabel* ActorCrewDetail_Label_Year = nullptr;
    ui::TLabel* ActorCrewDetail_Label_Runtime = nullptr;
    ui::TLabel* ActorCrewDetail_Label_TitleNum = nullptr;
    ui::TLabel* ActorCrewDetail_Label_TotalTitles = nullptr;
    ui::TImage* ActorCrewDetail_Image_Rating = nullptr;
    ui::TImage* ActorCrewDetail_Image_Stars = nullptr;
    ui::TImage* Image_FanArtBackButton = nullptr;
};

// The rows RowActorCrewDetail, RowSeriesDetail and RowBoxSetDetail.
class tTitleListScreen final : public tScreen
{
public:
    // Builds the screen, hidden, on Host's layout.
    void Create(tScreenHost& Host) override;
    // Builds (or keeps, when nothing that feeds it changed) the list for Row and draws it with
    // the focus on ACIndex (ShowActorCrewDetail).
    void Show() override;
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override
    {
        return Row == RowActorCrewDetail || Row == RowSeriesDetail || Row == RowBoxSetDetail;
    }
    // The cursor keys move the focus over the grid, Enter opens the title's details, Back
    // returns to where the list was opened from.
    void RowKey(const QString& Key) override;
    // A click on cover "Cover_<k>" (ACCoverClick): focuses it, or opens it when focused.
    void CoverClick(const QString& SenderName);
    const tTitleListScreenControls& Controls() const { return Controls_; }

private:
    void SetNamedVisible(const QString& Name, bool Visible);
    // Composes the covers of the rows next to the screen's, one per turn of the event loop
    // while no key is being handled, starting after Delay ms; a later call replaces it.
    void ComposeAhead(int Delay);

    tScreenHost* Host_ = nullptr;
    quint64 ComposeAheadSerial_ = 0;
    // A cursor move inside the open list is being drawn (the list itself stays).
    bool Moving_ = false;
    tTitleListScreenControls Controls_;
};

void FreeActorCrewCovers();
// Lets go of the covers composed ahead for rows that left the screen, keeping those of the rows
// next to it (what a move from here needs). Main thread.
void KeepNextRowsReady();
// The open list's covers in sight whole (not stacked above the focus).
int CoversShownWhole();
// Makes the cover controls of rows off screen spare (their covers ready for KeepNextRowsReady to
// sort out) and lets go of the spare ones beyond those a move from here brings on. Main thread.
void LetGoOfCoversOutOfSight();
