/*
 * Turns the points of a finger stroke into a gesture, and a gesture into a navigation action that
 * depends on what lies under the finger. ClassifyStroke looks only at the end points and the
 * extremes of the stroke, and GestureAction then maps its result. Neither keeps state between
 * calls. Separately, a folder picker passes the user's choice on from the prompt service.
 */
#include "frontend/data/TGX_PointerLogic.h"

#include "platform/Exceptions.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QtMath>
#include <algorithm>

tGesture ClassifyStroke(const QList<QPointF>& points, qreal minTravel)
{
    if (points.size() < 2)
        return tGesture::None;
    const QPointF first = points.first(), last = points.last();
    qreal minX = first.x(), maxX = first.x(), minY = first.y(), maxY = first.y();
    // The strict comparisons below keep the first point that reaches an extreme, so a stroke
    // starting at its leftmost point leaves iMinX at 0.
    int iMinX = 0, iMaxX = 0;
    for (int i = 0; i < points.size(); ++i) {
        const QPointF& p = points.at(i);
        if (p.x() < minX) {
            minX = p.x();
            iMinX = i;
        }
        if (p.x() > maxX) {
            maxX = p.x();
            iMaxX = i;
        }
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    const qreal dx = last.x() - first.x();
    const qreal height = maxY - minY;
    // chevron: the far point lies between the ends, both legs long enough
    auto chevron = [&](int iFar, qreal farX) {
        // An extreme at either end of the stroke means that it never turned back.
        if (iFar == 0 || iFar == points.size() - 1)
            return false;
        const qreal out = qAbs(farX - first.x()), back = qAbs(farX - last.x());
        return out >= minTravel / 2 && back >= minTravel / 2 && height >= minTravel / 2;
    };
    // Chevrons are tested before swipes because one stroke can pass both tests. With minTravel
    // 100, x going 200, 100, 200 over a height of 100 has two legs of 100 and is a ChevronLeft.
    if (chevron(iMinX, minX) && minX < std::min(first.x(), last.x()))
        return tGesture::ChevronLeft; // "<"
    if (chevron(iMaxX, maxX) && maxX > std::max(first.x(), last.x()))
        return tGesture::ChevronRight; // ">"
    // A dx of -150 allows a height below 75: 60 gives SwipeLeft, 75 gives None.
    if (qAbs(dx) >= minTravel && height < qAbs(dx) / 2)
        return dx < 0 ? tGesture::SwipeLeft : tGesture::SwipeRight;
    return tGesture::None;
}

tGestureAction GestureAction(tGesture g, bool overDetailsOrProcessing)
{
    switch (g) {
    case tGesture::SwipeLeft:
        return overDetailsOrProcessing ? tGestureAction::Left10 : tGestureAction::Right10;
    case tGesture::SwipeRight:
        return overDetailsOrProcessing ? tGestureAction::Right10 : tGestureAction::Left10;
    case tGesture::ChevronLeft: return tGestureAction::GotoFirst;
    case tGesture::ChevronRight: return tGestureAction::GotoLast;
    case tGesture::None: break;
    }
    return tGestureAction::None;
}

QString WinVistaSelectFolder()
{
    try {
        // Through the prompt service, so that the choice is the program's own ten-foot dialog and
        // a test can script it; it starts in the user's home folder.
        return Prompt().ChooseFolder(QStringLiteral("Select a directory"), QStringLiteral("Select"), QDir::homePath());
    } catch (const std::exception& e) {
        // The fault is shown here and goes no further; the caller gets an empty text, as after a
        // cancel.
        ShowMessage(FormatFault(QStringLiteral("WinVistaSelectFolder"), e));
        return QString();
    }
}
