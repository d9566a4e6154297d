#pragma once
// The slideshow chooser: a framed panel over the now-playing screen with one line per
// slideshow (thumbnail on the entry's backdrop colour and name). Its keys are in
// frontend/shell/TGX_Main_MusicKeys.cpp; its controls are held in SelectSlideshow.
class TForm1;

// Opens the chooser (first line highlighted) when it is closed, then highlights the line of
// Slideshow.Folder and brings the panel to the front.
void ShowSelectSlideshow(TForm1& form);
