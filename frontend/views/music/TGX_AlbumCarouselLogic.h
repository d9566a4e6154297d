#pragma once
// The album carousel as plain cells: what each cell shows, which cell holds the selection, and
// how a fill or a one-step move changes them. The scene items follow these cells, so every
// move can be checked as "cells + key -> cells" without drawing.
#include "frontend/data/TGX_MainVars.h"

#include <QList>
#include <QString>
#include <functional>

// Geometry of the carousel for a row count (3, 4 or 5).
struct tCarouselGeometry
{
    int Rows = 4;
    int CoverSize = 143;
    int Columns = 14;
    int Offset = 45;
};
// False (and Geometry untouched) for a row count other than 3, 4 or 5.
bool CarouselGeometryFor(int Rows, tCarouselGeometry& Geometry);

// What a cell shows: nothing (the transparent picture), an album of the list or an artist label.
struct tCarouselPicture
{
    enum tKind {
        Empty,
        Album,
        Label
    };
    tKind Kind = Empty;
    int Position = -1; // list position of the album shown
    QString Text;      // the label's artist
    bool operator==(const tCarouselPicture&) const = default;
};

struct tCarouselCell
{
    tCarouselPicture Picture;
    bool Selected = false;
    bool Skip = false;  // a label or filler: no album
    int ItemIndex = -1; // list position of the album; -1 for an empty cell past either end
};

// The list the carousel shows: its length and the artist of a position (grouped views).
struct tCarouselList
{
    int Count = 0;
    std::function<QString(int)> Artist;
    QString ArtistOf(int Position) const;
};

// What the screen does around a move besides laying out the cells.
enum class tCarouselFade {
    None,
    ToMenu,         // the carousel fades to the music menu above it
    FromMenu,       // back from the menu
    ToNowPlaying,   // down to the now-playing row
    FromNowPlaying, // back from it
};

struct tCarousel
{
    tCarouselGeometry Geometry;
    bool Grouped = false; // artists and album-artists views
    QList<tCarouselCell> Cells;
    bool Lit = false; // the selected cell shows the highlight and the glow
    tRowTypes Row = RowTop;
    int ItemIndex = 0;
    int Passes = 0; // columns scrolled by the last move (composing one new column each)

    int R() const { return Geometry.Rows; }
    int C() const { return Geometry.Columns; }
    int CellCount() const { return Geometry.Rows * Geometry.Columns; }
    // The first selected cell, or the default cell (3R grouped, 2R otherwise).
    int Selected() const;
    bool OnCarousel() const { return Row >= RowA && Row <= RowE; }
};

// An empty carousel of the geometry's cells (all empty, none selected).
void CarouselReset(tCarousel& Carousel, const tCarouselGeometry& Geometry);
// Fills every cell around list position CDIndex (-1: nothing to select).
void CarouselLoad(tCarousel& Carousel, const tCarouselList& List, int CDIndex);
// One move ("Up", "Down", "Left", "Right") with Row and ItemIndex already prepared by the keys.
tCarouselFade CarouselMove(tCarousel& Carousel, const tCarouselList& List, const QString& Direction);

// A click on cell Cell.
struct tCarouselClick
{
    enum tKind {
        Nothing,
        Enter,
        Select
    };
    tKind Kind = Nothing;
    int Position = -1; // list position to select
};
tCarouselClick CarouselClick(const tCarousel& Carousel, int ListCount, int Cell);

// Cell place in the box (top-left) for cell i of the geometry.
struct tCellBox
{
    qreal X = 0, Y = 0, W = 0, H = 0;
    bool operator==(const tCellBox&) const = default;
};
tCellBox CarouselCellPlace(const tCarouselGeometry& Geometry, int Cell);
// Where a cell of the carousel is drawn (highlight and label height applied).
tCellBox CarouselCellBox(const tCarousel& Carousel, int Cell);
// The glow box around the highlighted cell.
tCellBox CarouselGlowBox(const tCarousel& Carousel);
