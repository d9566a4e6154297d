#pragma once
// The movie cover wall: 11 columns of DVDRows covers around the selection, the glow behind the
// selected cover, its moves and clicks, and the leave and enter fades of the wall and the strip.
#include "frontend/views/common/TGX_Screen.h"
#include "platform/GlobalsReset.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

class QObject;
namespace ui {
class TImage;
class TControl;
class TTimer;
} // namespace ui

// The one wall: the container and its cells, numbered column by column; the last is the glow.
// Guarded pointers: a fade or a key may rebuild the wall while a routine still runs.
struct tDVDCovers
{
    QPointer<ui::TImage> Box;
    QList<QPointer<ui::TImage>> Cover;
    // The covers of the columns the next Right or Left key brings on at the wall's edges,
    // composed while no key waits, by their inputs (CoverInputs); null: the composition failed
    // and the key composes it again, which reports the fault.
    QHash<QString, QImage> Ready;
    // Cover rows of the wall as built (0 before the first build).
    int Rows() const { return Cover.size() > 1 ? (Cover.size() - 1) / 11 : 0; }
    ui::TImage* Cell(int i) const { return i >= 0 && i < Cover.size() ? Cover[i].data() : nullptr; }
    ui::TImage* Glow() const { return Cover.isEmpty() ? nullptr : Cover.last().data(); }
};

// Reset by ResetCoverWallGlobals.
struct tCoverWallState
{
    tDVDCovers DVDCovers;
    int DVDCoverOffset = 0; // vertical step of the enlarged cover and the glow per row
    int DVDYOffSet = 0;     // top of the first row of normal cells
};
inline tCoverWallState CoverWallState;
// The names the code uses.
inline tDVDCovers& DVDCovers = CoverWallState.DVDCovers;
inline int& DVDCoverOffset = CoverWallState.DVDCoverOffset;
inline int& DVDYOffSet = CoverWallState.DVDYOffSet;

inline void ResetCoverWallGlobals()
{
    CoverWallState = tCoverWallState{};
}
inline const tGlobalsResetRegistrar CoverWallGlobalsRegistrar{ResetCoverWallGlobals};

// The grid rows RowA .. RowE: the covers' rows of the wall (in movie mode) and of the album
// carousel (in music mode, tAlbumCarouselScreen).
inline bool IsGridRow(tRowTypes Row)
{
    return Row == RowA || Row == RowB || Row == RowC || Row == RowD || Row == RowE;
}
// A key of a grid row, in either mode: the cursor keys move the selection (then the wall or the
// carousel), Enter opens the selected title or album, Back goes to now playing or leaves the
// type-ahead (the grid handler of the main screen).
void GridRowKey(const QString& Key);
// Scales, on other threads, the covers of the shown wall that the next cursor key draws at a
// new size (the neighbours of the selection enlarged, the selected cover at its plain size),
// then composes, one per turn while no key waits, the covers of the columns the next Right or
// Left key brings on, each scaled ahead to the size it comes on at.
void ScaleWallNeighboursAhead();

// The wall answers the grid rows in every mode but music; their keys move the selection and then
// the wall (ShiftDVDCovers, LoadDVDCovers).
class tCoverWallScreen final : public tScreen
{
public:
    // Keeps the host; the wall itself is built by CreateDVDCovers.
    void Create(tScreenHost& Host) override;
    void Show() override;
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override { return TGXMode != Music && IsGridRow(Row); }
    void RowKey(const QString& Key) override { GridRowKey(Key); }
    // The details timer (the form's TimerShowDetails): a click stops it and starts it again.
    void UseDetailsTimer(ui::TTimer* Timer) { DetailsTimer_ = Timer; }
    // Builds the wall for the DVDRows setting, replacing the previous one.
    void CreateDVDCovers();
    // Fills every cell for a window whose selection is at CoverIndex, then lays out the selection.
    void LoadDVDCovers(int CoverIndex);
    // A one-step move of the selection ("Up", "Down", "Left", "Right"); ItemIndex and Row moved
    // already.
    void ShiftDVDCovers(const QString& Direction);
    // A click on a cell.
    void DVDCoverClick(QObject* Sender);

private:
    tScreenHost* Host_ = nullptr;
    ui::TImage* Background_ = nullptr; // the form's ImageBackground, kept behind the wall
    ui::TTimer* DetailsTimer_ = nullptr;
};
