#pragma once
// Mouse, touch and on-screen remote input of the main form: the click handlers of the form's
// controls and the gestures of the view, each handing a key to the key dispatcher.
#include <QString>

class TForm1;

// Binds the click handlers to the controls of the form that exist (once they are built).
void BindPointerHandlers(TForm1& Form);
// A click on the now-playing cover, the screensaver or the backdrop, and on a screen's back
// button: the key Back.
void ImageScreenSaver1Click(TForm1& Form);
void Image_SeriesBackButtonClick(TForm1& Form);
// The gesture actions for a stroke (tGesture) that started over the named control.
void PerformGesture(TForm1& Form, int Gesture, const QString& ControlName);
