#pragma once
// The movie cover wall: 11 columns of DVDRows covers around the selection, the glow behind the
// selected cover, its moves and clicks, and the leave and enter fades of the wall and the strip.
#include "platform/GlobalsReset.h"

#include <QList>
#include <QPointer>
#include <QString>

class TForm1;
class QObject;
namespace ui {
class TImage;
class TControl;
} // namespace ui

// The one wall: the container and its cells, numbered column by column; the last is the glow.
// Guarded pointers: a fade or a key may rebuild the wall while a routine still runs.
struct tDVDCovers
{
    QPointer<ui::TImage> Box;
    QList<QPointer<ui::TImage>> Cover;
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

// Builds the wall for the DVDRows setting, replacing the previous one.
void CreateDVDCovers(TForm1& form);
// Fills every cell for a window whose selection is at CoverIndex, then lays out the selection.
void LoadDVDCovers(TForm1& form, int CoverIndex);
// A one-step move of the selection ("Up", "Down", "Left", "Right"); ItemIndex and Row moved already.
void ShiftDVDCovers(TForm1& form, const QString& Direction);
// A click on a cell.
void DVDCoverClick(TForm1& form, QObject* Sender);
