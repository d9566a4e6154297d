// Putting composed title and album covers into image controls.
#include "frontend/shell/TGX_Main.h"

#include "frontend/views/TGX_Covers.h"
#include "frontend/views/TGX_SkinArt.h"
#include "platform/Exceptions.h"
#include "shared/TGX_Types_Shared.h"

void TForm1::CreateDVDCover(ui::TImage* Cover, int X, bool Back, bool ForceBoxSet)
{
    if (!Cover)
        return;
    // Composing may throw; whatever fails here ends in the handler below, so a failed cover
    // doesn't reach the caller as an exception.
    try {
        const QImage img = ComposeDVDCover(X, Back, ForceBoxSet);
        if (img.isNull())
            Cover->Clear();
        else
            Cover->SetBitmap(img);
    } catch (const std::exception& e) {
        // Never another title's cover: the profile's missing picture stands in.
        bool boxSet = false;
        // Planning runs again with the same arguments just to learn which placeholder fits. It can
        // throw too, and then boxSet stays false and the ordinary missing picture is used.
        try {
            boxSet = PlanDVDCover(X, Back, ForceBoxSet).BoxSet;
        } catch (const std::exception&) {
        }
        Cover->SetPicture(boxSet ? Covers.iBoxSetMissing : Covers.iMissing);
        ReportCoverFault(QStringLiteral("CreateDVDCover"), e);
    }
}

bool TForm1::CreateCDCover(ui::TImage* Cover, int Index, bool Border, bool Resize, int Size, int Fit)
{
    if (!Cover)
        return false;
    try {
        const tCDCoverResult r = ComposeCDCover(Index, Border, Resize, Size, Fit);
        Cover->SetBitmap(r.Picture);
        // The picture is set whatever Result says, so a false return doesn't mean the control was
        // left unchanged.
        return r.Result;
    } catch (const std::exception& e) {
        ReportCoverFault(QStringLiteral("CreateCDCover-ALL"), e);
        // The failed control gets this skin image in place of whatever it showed before.
        Cover->SetBitmap(SkinImage(QStringLiteral("IconBar11_Exit_White")));
        return false;
    }
}
