#pragma once
// Composed title and album covers and the skin's star and rating pictures, put into image
// controls; a fault is reported and leaves a stand-in picture, never another title's cover.
#include "frontend/data/TGX_MainVars.h"

namespace ui {
class TImage;
} // namespace ui

#include <QString>

// Everything title X's front cover is composed from, besides the picture files themselves: a
// cover composed ahead stands for a new one while this stays the same.
QString CoverInputs(int X);
// The cover of title X (its back with Back; the box-set form with ForceBoxSet); the profile's
// missing picture when it cannot be composed.
void PutDVDCover(ui::TImage* Cover, int X, bool Back, bool ForceBoxSet);
// The cover of album Index (Border: the frame; Resize to Size; Fit: the carousel's fit);
// false when it cannot be composed (the exit icon stands in).
bool PutCDCover(ui::TImage* Cover, int Index, bool Border, bool Resize, int Size, int Fit = 0);
void PutStarsImage(ui::TImage* TargetImage, int Stars, tBlackWhite Color);
void PutRatingImage(ui::TImage* TargetImage, int Rating, bool TVRating, tBlackWhite Color);
