#pragma once
// Loading the skin, the cover profile and the mode-bar link icons into memory once (the
// getters of frontend/views/common/TGX_SkinArt.h hand them to the screens), the list of cover
// profiles and the sync icon's animation.
#include <QString>

class TForm1;

// The skin's pictures, the cover profile and the link icons; Reload: the cover profile and the
// link icons only (a fault is reported with the step it stopped at).
void PreLoadCoverArt(TForm1& Form, bool Reload);
// The cover profiles of the program folder, into the settings' pop-up menu.
void GetCoverProfiles();
// A fresh player for the sync icon (ImageSyncGIF of the main bars) from the file GIFName.
void LoadGIFAnimations(TForm1& Form, const QString& GIFName);
