/*
 * Looks up the preloaded skin, star and rating pictures, makes a few plain pictures in code, and
 * finds the folders and profile names behind them. The lookups read the shared skin state and fall
 * back to ImageTransparent, so that state must be filled before they give real pictures. The
 * folder functions build on each other: ListCoverProfiles and ImagesFolder both probe the list
 * from ImagesFolderCandidates, each path going through MapPath before the disk is touched.
 */
#include "frontend/views/common/TGX_SkinArt.h"

#include "platform/Exceptions.h"
#include "platform/PathMap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QXmlStreamReader>
#include <memory>

ui::TPicture SkinPicture(const QString& Name)
{
    const auto it = SkinImages.constFind(Name);
    return it != SkinImages.constEnd() && !it->IsNull() ? *it : ui::TPicture(ImageTransparent);
}

QImage SkinImage(const QString& Name)
{
    const auto it = SkinImages.constFind(Name);
    return it != SkinImages.constEnd() && !it->IsNull() ? it->Image() : ImageTransparent;
}

QImage ReplaceColor(const QImage& Src, QRgb Color)
{
    if (Src.isNull())
        return Src;
    // The loop below needs 32-bit pixels with plain, non-premultiplied channels; converting also
    // gives a copy, so Src keeps its pixels.
    QImage dst = Src.convertToFormat(QImage::Format_ARGB32);
    const quint32 ta = qAlpha(Color), tr = qRed(Color), tg = qGreen(Color), tb = qBlue(Color);
    for (int y = 0; y < dst.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(dst.scanLine(y));
        for (int x = 0; x < dst.width(); ++x) {
            const QRgb p = line[x];
            // The shift divides by 256, not 255, so even a white tint darkens slightly: 255 x 255
            // >> 8 is 254. Black source pixels stay black under any tint.
            line[x] = qRgba(int((tr * quint32(qRed(p))) >> 8), int((tg * quint32(qGreen(p))) >> 8),
                int((tb * quint32(qBlue(p))) >> 8), int((ta * quint32(qAlpha(p))) >> 8));
        }
    }
    return dst;
}

QImage PngTransparent()
{
    QImage img(1, 1, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

QImage PngBlackShadow()
{
    QImage img(245, 343, QImage::Format_ARGB32);
    img.fill(QColor(0, 0, 0));
    return img;
}

QImage PngActorCrewDetail_CoverFade()
{
    QImage img(1920, 270, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // From the top to row 135 the band goes from clear to opaque dark blue; from there to the
    // bottom it stays opaque and turns to the lighter blue.
    QLinearGradient g(0, 0, 0, 270);
    g.setColorAt(0, QColor(0x0B, 0x16, 0x33, 0));
    g.setColorAt(0.5, QColor(0x0B, 0x16, 0x33, 255));
    g.setColorAt(1, QColor(0x16, 0x2B, 0x55, 255));
    p.fillRect(img.rect(), g);
    return img;
}

ui::TPicture ActorCrewDetail_CoverFadePicture()
{
    return ui::TPicture::Deferred(
        {}, QSize(1920, 270), [](const QByteArray&) { return PngActorCrewDetail_CoverFade(); }, true);
}

QString SkinFolderFor(const QString& ProgramDir, const QString& TGXSkin)
{
    const QString chosen = ProgramDir + QStringLiteral("Skins/") + TGXSkin + QLatin1Char('/');
    // A name with a slash or two dots gets the default folder, as does one whose folder lacks the
    // marker file. The default itself is returned unchecked.
    if (!TGXSkin.contains(QLatin1Char('/')) && !TGXSkin.contains(QStringLiteral("..")) &&
        QFileInfo(chosen + QStringLiteral("Rating_United States_1.png")).isFile())
        return chosen;
    return ProgramDir + QStringLiteral("Skins/TGX Default/");
}

namespace {

bool DriveDFixed()
{
    // A result of "D:/" means the drive has no mapping of its own and counts as absent.
    const QString local = MapPath(QStringLiteral("D:\\"));
    return local != QStringLiteral("D:/") && QFileInfo(local).isDir();
}

bool DirExists(const QString& windowsPath) { return QFileInfo(MapPath(windowsPath)).isDir(); }

} // namespace

QStringList ImagesFolderCandidates()
{
    const QString tail = QString::fromLatin1(kMakerFolder) + QStringLiteral("\\My Movies for Windows\\Images\\");
    const bool d = DriveDFixed();
    QStringList out{QStringLiteral("C:\\Program Files (x86)\\") + tail};
    if (d)
        out << QStringLiteral("D:\\Program Files (x86)\\") + tail;
    out << QStringLiteral("C:\\Program Files\\") + tail;
    if (d)
        out << QStringLiteral("D:\\Program Files\\") + tail;
    return out;
}

QString ImagesFolder()
{
    const QStringList c = ImagesFolderCandidates();
    for (const QString& f : c)
        if (DirExists(f))
            return f;
    // The list always starts with a C: entry, so first() is valid even when no folder exists.
    return c.first();
}

QStringList ListCoverProfiles(const QString& CoverProfilesDir)
{
    QStringList out{QStringLiteral("TGX")};
    const QFileInfoList own = QDir(CoverProfilesDir).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Unsorted);
    for (const QFileInfo& f : own) {
        // "TGX" already heads the list, so its own file must not add it again.
        if (f.completeBaseName() == QStringLiteral("TGX"))
            continue;
        QString n = f.fileName();
        n.remove(QStringLiteral(".xml"), Qt::CaseInsensitive);
        out << n;
    }
    for (const QString& folder : ImagesFolderCandidates()) {
        const QString local = MapPath(folder);
        if (QFileInfo(local).isDir() && QFileInfo(local + QStringLiteral("Default-BluRay-Under.png")).isFile()) {
            out << QStringLiteral("My Movies");
            // One matching folder is enough; going on could list "My Movies" twice.
            break;
        }
    }
    const QFileInfoList user = QDir(MapPath(QString::fromLatin1(kUserCoverProfilesDir)))
                                   .entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Unsorted);
    for (const QFileInfo& f : user) {
        QString n = f.fileName();
        n.remove(QStringLiteral(".xml"), Qt::CaseInsensitive);
        out << n;
    }
    return out;
}

QImage StarsPicture(int Stars, tBlackWhite Color)
{
    // Checked before indexing: Color picks one of two rows, Stars one of eleven pictures.
    if (Stars < 0 || Stars > 10 || Color > White)
        return ImageTransparent;
    return StarImage[Color][std::size_t(Stars)].Image();
}

QImage RatingPicture(int Rating, bool TVRating, tBlackWhite Color)
{
    if (Rating < 0 || Rating > 8 || Color > White)
        return ImageTransparent;
    // The TV pictures follow the nine movie ones, so TV rating 2 is index 11 and TV rating 8 is
    // index 17, the last.
    return RatingImage[Color][std::size_t(TVRating ? Rating + 9 : Rating)].Image();
}
