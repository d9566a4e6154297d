// The form's cover routines: the composed covers put into image controls
// (frontend/views/movies/TGX_CoverImages.h).
#include "frontend/shell/TGX_Main.h"

#include "frontend/views/movies/TGX_CoverImages.h"

// These methods use no state of the form: each passes its arguments on, unchanged and in order, to
// a free function that does the work.
void TForm1::CreateDVDCover(ui::TImage* Cover, int X, bool Back, bool ForceBoxSet) { PutDVDCover(Cover, X, Back, ForceBoxSet); }

bool TForm1::CreateCDCover(ui::TImage* Cover, int Index, bool Border, bool Resize, int Size, int Fit)
{
    // The bool of PutCDCover goes back as it is; the other three cover routines return nothing to
    // their caller.
    return PutCDCover(Cover, Index, Border, Resize, Size, Fit);
}

void TForm1::GetStarsImage(ui::TImage* TargetImage, int Stars, tBlackWhite Color) { PutStarsImage(TargetImage, Stars, Color); }

void TForm1::GetRatingImage(ui::TImage* TargetImage, int Rating, bool TVRating, tBlackWhite Color)
{
    PutRatingImage(TargetImage, Rating, TVRating, Color);
}
