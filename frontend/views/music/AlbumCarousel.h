#pragma once
// The album carousel of music mode: CDRows rows of square album covers with the selection
// enlarged in front of a glow, artist label columns in the grouped views, its fills, moves,
// clicks and the fades to the music menu above it and the now-playing row below it.
// The cells follow the plain model of TGX_AlbumCarouselLogic.h.
#include "frontend/views/movies/CoverWall.h"
#include "frontend/views/music/TGX_AlbumCarouselLogic.h"
#include "frontend/views/common/TGX_Screen.h"
#include "platform/GlobalsReset.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>

class QObject;
namespace ui {
class TImage;
class TScaledLayout;
} // namespace ui

struct tAlbumCarouselControls
{
    QPointer<ui::TImage> Box;
    QList<QPointer<ui::TImage>> Cells; // numbered column by column
    QPointer<ui::TImage> Glow;
    tCarousel Model;
    QList<tCarouselPicture> Shown; // what each cell's picture shows
    quint64 Moves = 0;             // counts fills and moves; a fade stops when another starts
};

// Reset by ResetAlbumCarouselGlobals.
struct tAlbumCarouselState
{
    tAlbumCarouselControls AlbumCarousel;
    int CDCoverOffset = 45; // left overhang of the first column
};
inline tAlbumCarouselState AlbumCarouselState;
// The names the code uses.
inline tAlbumCarouselControls& AlbumCarousel = AlbumCarouselState.AlbumCarousel;
inline int& CDCoverOffset = AlbumCarouselState.CDCoverOffset;

inline void ResetAlbumCarouselGlobals()
{
    AlbumCarouselState = tAlbumCarouselState{};
}
inline const tGlobalsResetRegistrar AlbumCarouselGlobalsRegistrar{ResetAlbumCarouselGlobals};

// The carousel as a screen: it builds, fills, moves and fades its cells (the state above, which
// the music screens read too) and takes their clicks. In music mode it answers the grid rows
// (RowA .. RowE) with the grid's keys (GridRowKey, CoverWall.h), which move it (ShiftCDCovers).
class tAlbumCarouselScreen final : public tScreen
{
public:
    // The cells are built when music mode first shows them (CreateCDCovers).
    void Create(tScreenHost& Host) override { Host_ = &Host; }
    void Show() override;
    void Hide() override;
    bool OwnsRow(tRowTypes Row) const override { return TGXMode == Music && IsGridRow(Row); }
    void RowKey(const QString& Key) override { GridRowKey(Key); }

    // Builds the cells for the CDRows setting (Recreate), or lays the existing ones out again.
    void CreateCDCovers(bool Recreate);
    // Fills every cell around list position CDIndex of SortedAlbums and lays out the selection.
    void LoadCDCovers(int CDIndex);
    // A one-step move ("Up", "Down", "Left", "Right"); the keys prepared Row (and ItemIndex).
    void ShiftCDCovers(const QString& Direction);
    // A click on a cell.
    void CDCoverClick(QObject* Sender);

private:
    tScreenHost* Host_ = nullptr;
};

// The list of the current view (SortedAlbums with the artist of each position).
tCarouselList CurrentCarouselList();
// The largest side, in screen pixels, an album cell takes (lit, it grows by 40): the size its
// cover is decoded at.
// Layout: the form's layout, whose scale turns design units into screen pixels.
int CarouselPictureFit(const ui::TScaledLayout* Layout);
// The picture of an artist label: the name drawn in light sky blue on a transparent picture of
// CoverSize x Rows + Rows by CoverSize, then turned 90 degrees so that it runs down a column.
QImage ArtistLabelPicture(const QString& Text, int CoverSize, int Rows);
// An artist label into a cell: the picture above, the cell a whole column tall, centred.
void OutputTextOnImage(ui::TImage* Image, const QString& Text);
