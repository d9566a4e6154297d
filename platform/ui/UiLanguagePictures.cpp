/*
 * Draws small badge pictures with QPainter and saves them as PNG files. WriteLanguagePictures
 * drives the work: it creates the two folders, walks the three name lists, has the matching
 * drawing function paint each name and collects the paths that could not be saved. A name serves
 * both as the key or caption of a picture and as its file name, so changing one changes the file
 * as well. The flags come from one table, which also supplies their names.
 */
#include "platform/ui/UiLanguagePictures.h"

#include "platform/ui/UiFonts.h"

#include <QDir>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace ui::skin {

namespace {

// Three bands (horizontal or vertical) per flag: simple, recognisable, our own.
struct tFlag
{
    const char* name;
    // Band colours as 0xAARRGGBB, in drawing order: left to right when vertical is set, top to
    // bottom otherwise.
    QRgb a, b, c;
    bool vertical;
};
const tFlag kFlags[] = {
    {"English", 0xFF012169, 0xFFFFFFFF, 0xFFC8102E, false},
    {"French", 0xFF0055A4, 0xFFFFFFFF, 0xFFEF4135, true},
    {"German", 0xFF000000, 0xFFDD0000, 0xFFFFCE00, false},
    {"Spanish", 0xFFAA151B, 0xFFF1BF00, 0xFFAA151B, false},
    {"Italian", 0xFF009246, 0xFFFFFFFF, 0xFFCE2B37, true},
    {"Dutch", 0xFFAE1C28, 0xFFFFFFFF, 0xFF21468B, false},
    {"Danish", 0xFFC8102E, 0xFFFFFFFF, 0xFFC8102E, false},
    {"Swedish", 0xFF006AA7, 0xFFFECC00, 0xFF006AA7, false},
    {"Japanese", 0xFFFFFFFF, 0xFFBC002D, 0xFFFFFFFF, true},
    {"Portuguese", 0xFF006600, 0xFFFF0000, 0xFFFF0000, true},
};

QImage Blank(int w, int h)
{
    // A new QImage holds uninitialised pixels, so it must be cleared before anything is painted on
    // it.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// White text centred in the rectangle, shrunk to fit.
void Caption(QPainter& p, const QRectF& r, const QString& text, int size, bool bold)
{
    QFont f = MakeFont({QStringLiteral("Liberation Sans Narrow"), qreal(size)});
    f.setBold(bold);
    // Takes off one pixel at a time until the text fits the width. It stops at 8 pixels, so a very
    // long text can still be wider than the rectangle. Only the width is measured, not the height.
    while (QFontMetricsF(f).horizontalAdvance(text) > r.width() && f.pixelSize() > 8)
        f.setPixelSize(f.pixelSize() - 1);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, text);
}

bool Save(const QImage& img, const QString& path) { return img.save(path, "PNG"); }

} // namespace

QStringList AudioFormatLogoNames()
{
    return {QStringLiteral("Dolby Digital"), QStringLiteral("Dolby Digital Plus"), QStringLiteral("Dolby TrueHD"),
        QStringLiteral("Dolby Atmos"), QStringLiteral("DTS"), QStringLiteral("DTS-HD Master Audio"),
        QStringLiteral("DTS-HD High Resolution Audio"), QStringLiteral("DTSX"), QStringLiteral("LPCM"),
        QStringLiteral("PCM"), QStringLiteral("MPEG"), QStringLiteral("AAC")};
}

QStringList ChannelLogoNames()
{
    return {QStringLiteral("1.0"), QStringLiteral("2.0"), QStringLiteral("2.1"), QStringLiteral("5.1"),
        QStringLiteral("6.1"), QStringLiteral("7.1")};
}

QStringList FlagNames()
{
    QStringList l;
    // Read from the table itself, so every name listed here is one that FlagPicture can find.
    for (const tFlag& f : kFlags)
        l << QString::fromLatin1(f.name);
    return l;
}

QImage AudioDividerPicture()
{
    QImage img = Blank(210, 50);
    QPainter p(&img);
    p.setPen(QPen(QColor(255, 255, 255, 110), 2));
    // The two lines split the 210 wide picture into fields of 90, 70 and 50.
    p.drawLine(QPointF(90, 6), QPointF(90, 44));
    p.drawLine(QPointF(160, 6), QPointF(160, 44));
    return img;
}

QImage AudioFormatLogo(const QString& Name)
{
    // Drawn large: the badge shows it 66 wide.
    QImage img = Blank(264, 120);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 5));
    p.setBrush(Qt::NoBrush);
    // The pen is 5 wide and centred on this edge, so the frame reaches 2.5 beyond it and still
    // stays inside the 264 x 120 picture.
    p.drawRoundedRect(QRectF(4, 4, 256, 112), 16, 16);
    Caption(p, QRectF(14, 8, 236, 104), Name.toUpper(), 44, true);
    return img;
}

QImage ChannelLogo(const QString& Name)
{
    // Shown at a sixth: 180 x 180 becomes 30 x 30.
    QImage img = Blank(180, 180);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QRectF(6, 6, 168, 168));
    Caption(p, QRectF(0, 0, 180, 180), Name, 88, true);
    return img;
}

QImage FlagPicture(const QString& Name)
{
    // Shown at a fifth: 250 x 150 becomes 50 x 30.
    QImage img = Blank(250, 150);
    QPainter p(&img);
    const tFlag* flag = nullptr;
    // The match is exact and case-sensitive; a name that is not in the table gives a null image.
    for (const tFlag& f : kFlags)
        if (Name == QLatin1String(f.name))
            flag = &f;
    if (!flag)
        return QImage();
    const QRgb colours[] = {flag->a, flag->b, flag->c};
    for (int i = 0; i < 3; ++i) {
        // Each band is one unit longer than its share, so the next one overlaps it and no gap
        // shows at the seam. Horizontal bands start at 0, 50 and 100 and are 51 high; the last
        // one's extra unit falls outside the picture.
        const QRectF band = flag->vertical ? QRectF(i * 250.0 / 3, 0, 250.0 / 3 + 1, 150) : QRectF(0, i * 50, 250, 51);
        p.fillRect(band, QColor::fromRgba(colours[i]));
    }
    // Half of the 4 wide pen lies on either side of the rectangle, so the inset of 2 makes the
    // border end exactly at the picture's edge.
    p.setPen(QPen(QColor(0, 0, 0, 90), 4));
    p.drawRect(QRectF(2, 2, 246, 146));
    return img;
}

QStringList WriteLanguagePictures(const QString& folder)
{
    QStringList failed;
    const QString audio = folder + QStringLiteral("/Audio/"), flags = folder + QStringLiteral("/Flags/");
    // The result is not checked here: if a folder cannot be made, the saves into it fail and their
    // paths end up in the returned list.
    QDir().mkpath(audio);
    QDir().mkpath(flags);
    auto write = [&](const QImage& img, const QString& path) {
        if (!Save(img, path))
            failed << path;
    };
    write(AudioDividerPicture(), audio + QStringLiteral("Divider.png"));
    for (const QString& n : AudioFormatLogoNames())
        write(AudioFormatLogo(n), audio + n + QStringLiteral(".png"));
    for (const QString& n : ChannelLogoNames())
        write(ChannelLogo(n), audio + n + QStringLiteral(".png"));
    for (const QString& n : FlagNames())
        write(FlagPicture(n), flags + n + QStringLiteral(".png"));
    return failed;
}

} // namespace ui::skin
