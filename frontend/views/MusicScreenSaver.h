#pragma once
// The music screensavers: the cover wall (the playing song's cover and details in front of a
// slowly scrolling wall of 96 album covers, sliding sides every 41 s) and lights out (the
// screen faded to black). The screensaver timer's interval tells what its next tick does.
class TForm1;

void Timer_MusicScreenSaverUpdateTimer(TForm1& form);
void LoadMusicScreenSaver(TForm1& form);
// Fills the 96 wall places with random album covers (the skin icon without albums) and fades
// them in, one place a step after the other in a random order.
void LoadMusicScreenSaverCovers(TForm1& form);
// The drawing part of the fill: every place gets its picture at opacity 0; false after a fault.
bool FillMusicScreenSaverCovers(TForm1& form);
// One media-timer step of the wall while its box shows: down by the scroll step, a row back to
// the top every 175 pixels, and a new wall when row 0 would leave.
void ScrollMusicScreenSaver(TForm1& form);
// Cover and details change sides (only while music plays).
void SlideMusicScreenSaver(TForm1& form);
void HideMusicScreenSaver(TForm1& form);
void LoadLightsOutScreenSaver(TForm1& form);
// The wall, its panel and the cover over whatever was opened above them.
void BringMusicScreenSaverToFront(TForm1& form);
