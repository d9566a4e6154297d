#pragma once
// Touch strokes as the gesture actions of the main form know them: a straight horizontal
// swipe, or a chevron ("<" or ">") drawn with one finger.
#include <QList>
#include <QPointF>
#include <QString>

namespace ui {
class TImage;
}

enum class tGesture {
    None,
    SwipeLeft,
    SwipeRight,
    ChevronLeft,
    ChevronRight
};

// Classifies the points of one stroke (screen or design units). A swipe travels at least
// minTravel horizontally and stays flat (vertical travel under half the horizontal one); a
// chevron goes out to one side and comes back, with both legs at least minTravel / 2 long
// and a vertical extent of at least minTravel / 2.
tGesture ClassifyStroke(const QList<QPointF>& points, qreal minTravel = 100);

// The four actions of the main form.
enum class tGestureAction {
    None,
    GotoFirst,
    GotoLast,
    Left10,
    Right10
};
// The action a gesture runs over a control: the details area and the processing labels
// take swipes as they go, the scaled layout (everything else) the other way round; the
// chevrons go to the first or last entry everywhere.
tGestureAction GestureAction(tGesture g, bool overDetailsOrProcessing);

// Loads the file into the image when it exists; returns whether it existed. A file that
// exists but cannot be read raises EReadError.
bool LoadBitmapFile(ui::TImage* Image, const QString& FileName);
// The folder picker of the prompt service ("Select a directory", accept button "Select"); the
// chosen folder, or an empty text when it is cancelled or cannot be opened.
QString WinVistaSelectFolder();
