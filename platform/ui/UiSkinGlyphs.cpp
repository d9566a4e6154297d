/*
 * Paints named line symbols into square transparent pictures. Glyph prepares a painter whose units
 * are hundredths of the picture size, turns it if asked, and hands it to Draw, which picks the
 * symbol by name. Draw starts with an outline pen and no brush, and each symbol switches to a
 * filled shape where it needs one. Pen, brush and transform are left as the symbol set them, so
 * each picture gets a painter of its own.
 */
#include "platform/ui/UiSkinGlyphs.h"
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>

namespace ui::skin {

namespace {

// All glyphs are drawn on a 100 x 100 grid and scaled to the picture size.
void Arrow(QPainter& p, QPointF tip, qreal angleDeg, qreal len)
{
    // The y axis points down, so 0 degrees points right, 90 down and -90 up.
    const qreal a = qDegreesToRadians(angleDeg);
    for (qreal side : {-1.0, 1.0}) {
        // Each stroke runs back from the tip, 35 degrees to either side of the reverse direction.
        // A tip at (90, 50) with angle 0 and length 16 gives ends near (76.9, 40.8) and (76.9,
        // 59.2).
        const qreal b = a + M_PI + side * qDegreesToRadians(35.0);
        p.drawLine(tip, tip + QPointF(std::cos(b) * len, std::sin(b) * len));
    }
}

void Star(QPainterPath& path, QPointF c, qreal outer, qreal inner)
{
    // Ten corners 36 degrees apart, outer and inner in turn, starting straight up at -90. With
    // centre (50, 38) and outer radius 14 the first one is (50, 24).
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? inner : outer;
        const qreal a = qDegreesToRadians(-90.0 + i * 36.0);
        const QPointF pt = c + QPointF(std::cos(a) * r, std::sin(a) * r);
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
}

// Names are matched exactly and with their case; an unknown name draws nothing and leaves the
// picture transparent.
void Draw(QPainter& p, const QString& n, const QColor& color)
{
    QPen pen(color, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QBrush fill(color);
    if (n == "Settings") {
        QPainterPath gear;
        for (int i = 0; i < 8; ++i) {
            // Saved and restored for each tooth, so the rotations do not add up and the outline
            // pen is back for the circles below.
            p.save();
            p.translate(50, 50);
            p.rotate(i * 45);
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            // A tooth reaches from 44 to 28 units from the centre, where it meets the outer
            // circle.
            p.drawRoundedRect(QRectF(-7, -44, 14, 16), 3, 3);
            p.restore();
        }
        p.drawEllipse(QPointF(50, 50), 28, 28);
        p.drawEllipse(QPointF(50, 50), 10, 10);
    } else if (n == "Sync") {
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock;
        // the second number is the length, not the end.
        p.drawArc(QRectF(18, 18, 64, 64), 30 * 16, 150 * 16);
        p.drawArc(QRectF(18, 18, 64, 64), 210 * 16, 150 * 16);
        // The tip lies on the circle of radius 32 at 150 degrees: 50 - 27.7 = 22.3 and 50 - 16 =
        // 34. The other one is the point opposite.
        Arrow(p, QPointF(22.3, 34), 100, 14);
        Arrow(p, QPointF(77.7, 66), -80, 14);
    } else if (n == "MediaType") {
        p.drawRoundedRect(QRectF(12, 22, 76, 50), 6, 6);
        p.drawLine(QPointF(38, 86), QPointF(62, 86));
        p.drawLine(QPointF(50, 72), QPointF(50, 86));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        QPolygonF play({QPointF(43, 36), QPointF(61, 47), QPointF(43, 58)});
        p.drawPolygon(play);
    } else if (n == "Watched" || n == "Unwatched") {
        QPainterPath eye;
        eye.moveTo(8, 50);
        // A quadratic curve gets only halfway to its control point, so the lids peak at y 29 and
        // 71, not at 8 and 92.
        eye.quadTo(50, 8, 92, 50);
        eye.quadTo(50, 92, 8, 50);
        p.drawPath(eye);
        p.setBrush(fill);
        p.drawEllipse(QPointF(50, 50), 11, 11);
        if (n == "Unwatched") {
            p.setBrush(Qt::NoBrush);
            p.drawLine(QPointF(18, 86), QPointF(82, 14));
        }
    } else if (n == "Genre") {
        // Two overlapping masks, the stage's sign for drama.
        p.drawRoundedRect(QRectF(12, 16, 44, 54), 18, 22);
        p.drawRoundedRect(QRectF(44, 30, 44, 54), 18, 22);
        p.drawLine(QPointF(24, 36), QPointF(30, 36));
        p.drawLine(QPointF(38, 36), QPointF(44, 36));
        // From 200 to 340 degrees is the lower part of the ellipse, a smile.
        p.drawArc(QRectF(24, 44, 20, 14), 200 * 16, 140 * 16);
        p.drawLine(QPointF(58, 50), QPointF(62, 50));
        p.drawLine(QPointF(70, 50), QPointF(76, 50));
        // From 20 to 160 degrees is the upper part, a frown.
        p.drawArc(QRectF(57, 64, 20, 12), 20 * 16, 140 * 16);
    } else if (n == "Category") {
        // The squares start at 14 and 54 and are 32 wide, which leaves a margin of 14 on all sides
        // and a gap of 8.
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                p.drawRoundedRect(QRectF(14 + c * 40, 14 + r * 40, 32, 32), 5, 5);
    } else if (n == "Sort") {
        p.drawLine(QPointF(30, 14), QPointF(30, 86));
        Arrow(p, QPointF(30, 14), -90, 16);
        p.drawLine(QPointF(70, 14), QPointF(70, 86));
        Arrow(p, QPointF(70, 86), 90, 16);
    } else if (n == "Filters") {
        QPolygonF funnel({QPointF(10, 16), QPointF(90, 16), QPointF(58, 52), QPointF(58, 84), QPointF(42, 76),
            QPointF(42, 52)});
        p.drawPolygon(funnel);
    } else if (n == "Search") {
        p.drawEllipse(QPointF(42, 42), 26, 26);
        p.setPen(QPen(color, 11, Qt::SolidLine, Qt::RoundCap));
        // The handle starts just outside the lens, whose edge on this diagonal is near (60.4,
        // 60.4).
        p.drawLine(QPointF(62, 62), QPointF(86, 86));
    } else if (n == "WatchList") {
        QPolygonF ribbon({QPointF(26, 10), QPointF(74, 10), QPointF(74, 90), QPointF(50, 70), QPointF(26, 90)});
        p.drawPolygon(ribbon);
        QPainterPath s;
        Star(s, QPointF(50, 38), 14, 6);
        // The star is filled without an outline; the 7 wide pen would blur its small points.
        p.setBrush(fill);
        p.setPen(Qt::NoPen);
        p.drawPath(s);
    } else if (n == "Exit") {
        // An open door and an arrow leaving through it: leaving the program, not the power.
        p.drawPolyline(QPolygonF({QPointF(52, 26), QPointF(52, 12), QPointF(14, 12), QPointF(14, 88), QPointF(52, 88),
            QPointF(52, 74)}));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPolygon(QPolygonF({QPointF(14, 12), QPointF(40, 22), QPointF(40, 96), QPointF(14, 88)}));
        // The door leaf was filled without a pen, so the outline pen must come back or the arrow
        // would not be drawn.
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(48, 50), QPointF(88, 50));
        Arrow(p, QPointF(90, 50), 0, 16);
    } else if (n == "Shutdown") {
        // Runs from 125 to 415 degrees, that is 55, and leaves a gap of 70 degrees centred at the
        // top for the upright line.
        p.drawArc(QRectF(16, 18, 68, 68), 125 * 16, 290 * 16);
        p.drawLine(QPointF(50, 10), QPointF(50, 50));
    } else if (n == "Back") {
        QPainterPath path;
        path.moveTo(26, 40);
        path.lineTo(64, 40);
        // Starts at the top of the circle, (64, 40), where the line ended, and turns clockwise
        // through the right side to (64, 80).
        path.arcTo(QRectF(44, 40, 40, 40), 90, -180);
        path.lineTo(36, 80);
        p.drawPath(path);
        Arrow(p, QPointF(24, 40), 180, 18);
    } else if (n == "Left" || n == "Right" || n == "Up" || n == "Down") {
        const qreal angle = n == "Left" ? 180 : n == "Right" ? 0
            : n == "Up"                                      ? -90
                                                             : 90;
        // The triangle below points right around the origin, so one shape serves all four
        // directions. For Up the tip (30, 0) turns to (0, -30) and lands at (50, 20).
        p.translate(50, 50);
        p.rotate(angle);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPolygon(QPolygonF({QPointF(30, 0), QPointF(-16, -30), QPointF(-16, 30)}));
    } else if (n == "OK") {
        p.drawEllipse(QPointF(50, 50), 40, 40);
        QFont f(QStringLiteral("DejaVu Sans"));
        // In grid units, like all sizes here: the painter's scale makes it 34 hundredths of the
        // picture's height.
        f.setPixelSize(34);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 100, 100), Qt::AlignCenter, QStringLiteral("OK"));
    } else if (n == "Play") {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPolygon(QPolygonF({QPointF(28, 14), QPointF(84, 50), QPointF(28, 86)}));
    } else if (n == "Pause") {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(24, 16, 18, 68), 4, 4);
        p.drawRoundedRect(QRectF(58, 16, 18, 68), 4, 4);
    } else if (n == "Stop") {
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(20, 20, 60, 60), 6, 6);
    } else if (n == "Prev" || n == "Next") {
        if (n == "Prev") {
            // Mirrors x to 100 - x, so the bar at 76 to 86 of Next lies at 14 to 24 for Prev.
            p.translate(100, 0);
            p.scale(-1, 1);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawPolygon(QPolygonF({QPointF(14, 18), QPointF(46, 50), QPointF(14, 82)}));
        p.drawPolygon(QPolygonF({QPointF(44, 18), QPointF(76, 50), QPointF(44, 82)}));
        p.drawRoundedRect(QRectF(76, 18, 10, 64), 3, 3);
    } else if (n == "User") {
        p.drawEllipse(QPointF(50, 34), 18, 18);
        QPainterPath body;
        body.moveTo(16, 88);
        // The shoulders peak at y 65.5, and the path stays open at the bottom.
        body.cubicTo(16, 58, 84, 58, 84, 88);
        p.drawPath(body);
    } else if (n == "Sleep") {
        QPainterPath moon;
        moon.addEllipse(QPointF(46, 54), 34, 34);
        QPainterPath bite;
        bite.addEllipse(QPointF(66, 38), 28, 28);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // Cutting the second circle out of the first leaves the crescent, open to the upper right.
        p.drawPath(moon.subtracted(bite));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(22);
        f.setBold(true);
        p.setFont(f);
        // Text is drawn with the pen, so without this the letter would not show after the NoPen
        // above.
        p.setPen(color);
        p.drawText(QRectF(62, 6, 34, 30), Qt::AlignCenter, QStringLiteral("z"));
    } else if (n == "Cancel" || n == "SmallX") {
        p.drawLine(QPointF(24, 24), QPointF(76, 76));
        p.drawLine(QPointF(76, 24), QPointF(24, 76));
    } else if (n == "Restart") {
        p.drawArc(QRectF(16, 16, 68, 68), 100 * 16, 300 * 16);
        // The tip sits where the arc starts: radius 34 at 100 degrees is about (44.1, 16.5).
        Arrow(p, QPointF(44, 16.5), 190, 16);
    } else if (n == "Folder") {
        QPolygonF folder({QPointF(10, 28), QPointF(38, 28), QPointF(46, 36), QPointF(90, 36), QPointF(90, 82),
            QPointF(10, 82)});
        p.drawPolygon(folder);
    } else if (n == "Check") {
        p.setPen(QPen(color, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(18, 52), QPointF(40, 74), QPointF(82, 28)}));
    } else if (n == "Globe") {
        p.drawEllipse(QPointF(50, 50), 38, 38);
        // The narrow ellipse shares the circle's height and so touches it at both poles, like a
        // meridian.
        p.drawEllipse(QPointF(50, 50), 16, 38);
        p.drawLine(QPointF(12, 50), QPointF(88, 50));
        // At 19 units above or below the centre the circle spans about 17 to 83, so lines from 18
        // to 82 just meet it.
        p.drawLine(QPointF(18, 31), QPointF(82, 31));
        p.drawLine(QPointF(18, 69), QPointF(82, 69));
    } else if (n == "Note") {
        p.drawLine(QPointF(40, 76), QPointF(40, 18));
        p.drawLine(QPointF(80, 66), QPointF(80, 10));
        // Only the beam is thicker; the stems before it use the normal pen.
        p.setPen(QPen(color, 12, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(40, 18), QPointF(80, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // Each head is centred 10 units left of its stem with a half width of 13, so the stem runs
        // into its right side.
        p.drawEllipse(QPointF(30, 78), 13, 10);
        p.drawEllipse(QPointF(70, 68), 13, 10);
    } else if (n == "Antenna") {
        p.drawRoundedRect(QRectF(12, 52, 76, 36), 6, 6);
        p.drawLine(QPointF(50, 52), QPointF(28, 14));
        p.drawLine(QPointF(50, 52), QPointF(72, 14));
        p.setBrush(fill);
        p.drawEllipse(QPointF(72, 70), 6, 6);
    } else if (n == "Gamepad") {
        p.drawRoundedRect(QRectF(8, 30, 84, 44), 22, 22);
        p.drawLine(QPointF(30, 42), QPointF(30, 62));
        p.drawLine(QPointF(20, 52), QPointF(40, 52));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(QPointF(66, 46), 5, 5);
        p.drawEllipse(QPointF(76, 58), 5, 5);
    } else if (n == "Chevron") {
        p.drawPolyline(QPolygonF({QPointF(14, 34), QPointF(50, 66), QPointF(86, 34)}));
    }
}

} // namespace

QImage Glyph(const QString& name, int size, const QColor& color, qreal rotation)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    // Cleared first, as a new QImage has undefined pixels and the symbols cover only part of it.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // At size 50 the factor is 0.5, so the 7 wide pen comes out 3.5 pixels wide.
    p.scale(size / 100.0, size / 100.0);
    if (rotation != 0) {
        // Moves the centre to the origin for the turn and back again, so the symbol rotates in
        // place. Must follow the scaling, since 50 is in grid units.
        p.translate(50, 50);
        p.rotate(rotation);
        p.translate(-50, -50);
    }
    Draw(p, name, color);
    return img;
}

} // namespace ui::skin
