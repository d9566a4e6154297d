// Composed covers and the skin's star and rating pictures into image controls.
#include "frontend/views/movies/TGX_CoverImages.h"

#include "frontend/views/movies/TGX_Covers.h"
#include "frontend/data/TGX_MainScreenVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/Exceptions.h"
#include "platform/ui/Ui.h"
#include "shared/TGX_Types_Shared.h"

// Joins the fields with the control character 0x1F, so that two neighbouring values cannot run
// together into the same string as another pair. X must be a valid index, as nothing here tests
// it. The watched and watch-list states are asked for the same way PrepareDVDCover asks, and Row
// is included because PlanDVDCover drops the box-set form in some rows. A new input of the
// composition has to be added here too, or a cover composed ahead would be taken as still current.
QString CoverInputs(int X)
{
    const tTitle& t = MovieDB.Title.at(X);
    const bool watched = UseQHB ? GetWatchedStatus(X, -1, -1, -1.0, false, false) : t.WatchedTGX;
    const bool setWatched = UseQHB ? GetWatchedStatus(X, -1, -1, -1.0, true, false) : t.BoxSetWatched;
    const bool watchList = UseQHB ? GetWatchListStatus(X) : t.WatchList;
    return QStringList{t.ID, t.Directory, t.ImgFolder, t.ImgCoverFront, QString::number(int(t.MediaType)),
        QString::number(int(t.DiscType)),
        QString::number(watched) + QString::number(setWatched) + QString::number(watchList) + QString::number(t.New) +
            QString::number(t.Online) + QString::number(t.InDrive) + QString::number(t.TVSeriesParent) +
            QString::number(t.SeriesBoxSetParent),
        QString::number(Settings.ShowOverlays) + QString::number(Settings.LocalArt) + QString::number(UseQHB) +
            QString::number(Settings.UseMoviePosters),
        CoverProfile.Name, QString::number(CoverProfile.Width), QString::number(CoverProfile.Height),
        QString::number(int(Row))}
        .join(QChar(0x1F));
}

void PutDVDCover(ui::TImage* Cover, int X, bool Back, bool ForceBoxSet)
{
    if (!Cover)
        return;
    try {
        const QImage img = ComposeDVDCover(X, Back, ForceBoxSet);
        // A null picture is what a missing back cover is composed to; clearing takes away whatever
        // the control showed before.
        if (img.isNull())
            Cover->Clear();
        else
            Cover->SetBitmap(img);
    } catch (const std::exception& e) {
        // Never another title's cover: the profile's missing picture stands in.
        bool boxSet = false;
        // The plan itself may be what failed, for instance on an index out of range, so it is
        // tried again under its own guard; boxSet then stays false and the plain missing picture
        // is used.
        try {
            boxSet = PlanDVDCover(X, Back, ForceBoxSet).BoxSet;
        } catch (const std::exception&) {
        }
        Cover->SetPicture(boxSet ? Covers.iBoxSetMissing : Covers.iMissing);
        ReportCoverFault(QStringLiteral("CreateDVDCover"), e);
    }
}

bool PutCDCover(ui::TImage* Cover, int Index, bool Border, bool Resize, int Size, int Fit)
{
    if (!Cover)
        return false;
    try {
        const tCDCoverResult r = ComposeCDCover(Index, Border, Resize, Size, Fit);
        Cover->SetBitmap(r.Picture);
        return r.Result;
    } catch (const std::exception& e) {
        // Faults in the drawing stages are already reported inside ComposeCDCover; what arrives
        // here was thrown outside them, such as an index out of range.
        ReportCoverFault(QStringLiteral("CreateCDCover-ALL"), e);
        Cover->SetBitmap(SkinImage(QStringLiteral("IconBar11_Exit_White")));
        return false;
    }
}

void PutStarsImage(ui::TImage* TargetImage, int Stars, tBlackWhite Color)
{
    try {
        // Thrown inside the try, so a null target ends as a logged error and the caller carries
        // on.
        if (!TargetImage)
            throw EAccessViolation(QStringLiteral("No target image"));
        TargetImage->SetBitmap(StarsPicture(Stars, Color));
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("GetStarsImage"), e);
    }
}

void PutRatingImage(ui::TImage* TargetImage, int Rating, bool TVRating, tBlackWhite Color)
{
    try {
        if (!TargetImage)
            throw EAccessViolation(QStringLiteral("No target image"));
        // As with the stars, a fault leaves the control's present picture in place.
        TargetImage->SetBitmap(RatingPicture(Rating, TVRating, Color));
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("GetRatingImage"), e);
    }
}
