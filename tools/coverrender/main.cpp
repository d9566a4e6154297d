// coverrender --out DIR: composes the covers of fixture titles (disc types, badges, box sets,
// missing and back covers) and albums (folder, generated, bordered, resized) with the
// generated skin and the cover profile "TGX", and writes one PNG per case into DIR. It uses
// the composition of library/TGX_CoverArt.h alone, as the controller and the exporter do.
#include "library/TGX_CoverArt.h"
#include "library/TGX_CoverProfile.h"
#include "platform/ImageScaling.h"
#include "platform/ui/UiDefaultCoverProfile.h"
#include "platform/ui/UiDefaultSkin.h"
#include "shared/TGX_Types_Shared.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {

// Paints a 600 by 900 test cover: a diagonal gradient from a to b with the title wrapped near the
// top. The gradient covers every pixel, which matters because a new QImage starts with undefined
// contents. Drawing the text needs the QApplication that main creates first. Both the title cases
// and the folder albums take their pictures from here.
QImage Poster(const QString& title, QColor a, QColor b)
{
    QImage img(600, 900, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 600, 900);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.fillRect(img.rect(), g);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(72);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(30, 80, 540, 600), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, title);
    return img;
}

QImage ReadyBox()
{
    QImage box(272, 343, QImage::Format_ARGB32);
    // The fill must come before painting, since a new QImage holds undefined pixels. It leaves a
    // see-through margin around the green panel: 40 pixels on the left, 6 on the right (272 -
    // 266), 10 on top and 8 below (343 - 335).
    box.fill(Qt::transparent);
    QPainter p(&box);
    p.fillRect(QRect(40, 10, 226, 325), QColor(0x2E, 0x7D, 0x32));
    p.setPen(Qt::white);
    p.drawText(QRect(40, 10, 226, 325), Qt::AlignCenter, QStringLiteral("READY-MADE BOX"));
    return box;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin when QApplication is constructed, so the variable has to be set
    // before that. A value already in the environment wins, which lets the tool run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QString out;
    // The bound i + 1 < argc keeps argv[i + 1] valid. An --out in last place has no value and is
    // passed over, so out stays empty and the usage text follows. If --out is given twice, the
    // later one counts.
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("--out"))
            out = QString::fromLocal8Bit(argv[i + 1]);
    if (out.isEmpty()) {
        std::fprintf(stderr, "usage: coverrender --out DIR\n");
        return 2;
    }
    QApplication app(argc, argv);
    // The skin and the profile are written into this temporary folder and read back from it, so it
    // must outlive all the picture loading below. It is deleted when main returns; only the PNGs
    // in out remain.
    QTemporaryDir program;
    const QString root = program.path() + QLatin1Char('/');
    const QString skin = root + QStringLiteral("Skins/TGX Default/");
    const QString profiles = root + QStringLiteral("Cover Profiles/");
    ui::skin::WriteDefaultSkin(root + QStringLiteral("Skins/TGX Default"));
    ui::skin::WriteDefaultCoverProfile(root + QStringLiteral("Cover Profiles"));
    QDir().mkpath(out);

    tCoverProfile profile;
    try {
        ReadCoverProfile(profiles + QStringLiteral("TGX.xml"), profile);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "coverrender: the cover profile cannot be read: %s\n", e.what());
        return 1;
    }
    // Picture names in the profile are relative to the Cover Profiles folder. An empty name gives
    // a null image at once, as joining it would yield the path of the folder itself.
    auto picture = [&](const QString& relative) { return relative.isEmpty() ? QImage() : QImage(profiles + relative); };
    auto badge = [&](const char* name) { return QImage(profiles + QStringLiteral("TGX/") + QString::fromLatin1(name)); };
    auto skinPicture = [&](const char* name) { return QImage(skin + QString::fromLatin1(name)); };

    struct Case
    {
        QString Name;
        tDiscTypes Disc = dtDVD;
        bool Poster = true, BoxSet = false, ReadyBox = false, Back = false, NoBluRayFrame = false;
        // Runs after the common parts are filled in, so it can add to them or replace them. It is
        // nullptr for cases that need nothing more.
        std::function<void(tTitleCoverParts&)> Set;
    };
    // The flags after the disc type are, in order, Poster, BoxSet, ReadyBox, Back and
    // NoBluRayFrame. Name serves as file name, poster text, log label and montage caption, so it
    // has to be unique and valid as a file name.
    const QList<Case> cases = {
        {QStringLiteral("dvd"), dtDVD, true, false, false, false, false, nullptr},
        {QStringLiteral("bluray-without-bluray-frame"), dtBluray, true, false, false, false, true, nullptr},
        {QStringLiteral("bluray"), dtBluray, true, false, false, false, false, nullptr},
        {QStringLiteral("4k-in-drive"), dt4KUltraHD, true, false, false, false, false,
            [&](tTitleCoverParts& p) {
                p.InDrive = true;
                p.InDriveBadge = badge("InDriveHD.png");
            }},
        {QStringLiteral("offline"), dtDVD, true, false, false, false, false,
            [&](tTitleCoverParts& p) {
                p.Offline = true;
                p.OfflineBadge = badge("Offline.png");
            }},
        {QStringLiteral("watched"), dtDVD, true, false, false, false, false,
            [&](tTitleCoverParts& p) {
                p.Watched = true;
                p.GreenCheck = skinPicture("Overlay_Watched.png");
            }},
        {QStringLiteral("watch-list"), dtDVD, true, false, false, false, false,
            [&](tTitleCoverParts& p) {
                p.WatchList = true;
                p.WatchListRibbon = skinPicture("Overlay_WatchList.png");
            }},
        {QStringLiteral("new"), dtHDDVD, true, false, false, false, false,
            [&](tTitleCoverParts& p) {
                p.New = true;
                p.NewBadge = badge("New.png");
            }},
        {QStringLiteral("boxset-warped"), dtDVD, true, true, false, false, false,
            [&](tTitleCoverParts& p) {
                p.Watched = true;
                p.GreenCheck = skinPicture("Overlay_Watched.png");
            }},
        {QStringLiteral("boxset-ready-made"), dtDVD, true, true, true, false, false, nullptr},
        {QStringLiteral("missing-cover"), dtDVD, false, false, false, false, false, nullptr},
        {QStringLiteral("back-cover"), dtDVD, true, false, false, true, false, nullptr},
    };
    int failures = 0;
    for (const Case& c : cases) {
        // Each case works on its own copy, so the Loaded flag cleared below does not carry over to
        // the next case. It is cleared before CoverFrameFor, which chooses the frame from this
        // copy.
        tCoverProfile p = profile;
        if (c.NoBluRayFrame)
            p.Covers[2].Loaded = false;
        const int frame = CoverFrameFor(p, c.Disc);
        const tCover& f = p.Covers[std::size_t(frame)];
        tTitleCoverParts parts;
        parts.Back = c.Back;
        parts.Missing = !c.Poster;
        // A box set case needs a box set in the profile too. Without one it takes the else branch
        // below and is composed with the ordinary frame of its disc type.
        parts.BoxSet = c.BoxSet && p.Boxset.Loaded;
        parts.Overlays = !c.Back;
        const QImage poster = c.Back ? Poster(QStringLiteral("back"), QColor(0x1A, 0x5B, 0x1A), QColor(0x0A, 0x0A, 0x0A))
                                     : Poster(c.Name, QColor(0x8B, 0x1A, 0x1A), QColor(0x1A, 0x1A, 0x5B));
        if (parts.BoxSet) {
            parts.Template = picture(parts.Missing ? p.Boxset.MissingImage : p.Boxset.Image);
            parts.ReadyBoxSet = c.ReadyBox;
            parts.Cover = c.ReadyBox ? ReadyBox() : poster;
        } else {
            parts.Template = picture(f.Under);
            parts.Over = picture(f.Over);
            parts.Cover = parts.Missing ? picture(p.MissingImage) : poster;
        }
        if (c.Set)
            c.Set(parts);
        // Stays null if ComposeTitleCover throws. The case then counts as a failure, is logged as
        // 0x0, and the remaining cases still run.
        QImage cover;
        try {
            cover = ComposeTitleCover(p, frame, parts);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(c.Name), e.what());
        }
        const QString file = out + QLatin1Char('/') + c.Name + QStringLiteral(".png");
        if (cover.isNull() || !cover.save(file))
            ++failures;
        std::printf("%s: frame %d, box set %s, cover %s, %dx%d\n", qPrintable(c.Name), frame, parts.BoxSet ? "yes" : "no",
            parts.Missing ? "missing" : parts.ReadyBoxSet ? "ready-made"
                                                          : "poster",
            cover.width(), cover.height());
    }

    // Albums: a folder picture, a generated cover, both bordered and resized.
    const int cell = 190;
    const struct
    {
        QString Name, Album;
        bool Folder, Border, Resize;
    } albums[] = {
        {QStringLiteral("album-folder"), QStringLiteral("Folder Art"), true, false, false},
        {QStringLiteral("album-generated"), QStringLiteral("The Supercalifragilistic Sessions"), false, false, false},
        {QStringLiteral("album-bordered"), QStringLiteral("Bordered"), true, true, false},
        {QStringLiteral("album-resized"), QStringLiteral("Resized"), true, false, true},
    };
    for (const auto& a : albums) {
        // Only a generated cover draws the wrapped name; for the other albums it appears just in
        // the printed line.
        const QString wrapped = WrapAlbumName(a.Album);
        // scaled() ignores the aspect ratio by default, so the 600 by 900 poster is squeezed into
        // a 500 by 500 square. A generated cover is requested at 2 * 190 = 380.
        QImage picture = a.Folder ? Poster(a.Album, QColor(0xC6, 0x28, 0x28), QColor(0x28, 0x28, 0x28)).scaled(500, 500)
                                  : DrawMissingAlbumCover(wrapped, 2 * cell, 68, CoverColourPair(3),
                                        skinPicture("MissingCDCoverOverlay.png"));
        // The shadow picture is the canvas: the album goes onto it first and the border after
        // that, and the result replaces the plain picture.
        if (a.Border) {
            QImage shadow = skinPicture("CDCoverShadow.png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
            DrawAlbumOnShadow(shadow, picture);
            DrawAlbumBorder(shadow, skinPicture("MusicNowPlayingCoverBorder.png"));
            picture = shadow;
        }
        if (a.Resize) {
            // Smoothing comes before the drop shadow, so it affects only the shrunken cover. Both
            // sizes are 350 and must stay equal for the shadow to match the cover.
            QImage small = ShrinkAlbumCover(picture, 350);
            SmoothVertical(small);
            DrawAlbumDropShadow(small, skinPicture("MusicScreenSaverDropShadow.png"), 350);
            picture = small;
        }
        if (picture.isNull() || !picture.save(out + QLatin1Char('/') + a.Name + QStringLiteral(".png")))
            ++failures;
        // replace() changes the string in place, hence the copy of the const name. Line breaks
        // show as "|" to keep each album on one line.
        std::printf("%s: %dx%d, text \"%s\"\n", qPrintable(a.Name), picture.width(), picture.height(),
            qPrintable(QString(wrapped).replace(QStringLiteral("\r\n"), QStringLiteral("|"))));
    }
    // Everything side by side, for a look: titles.png and albums.png.
    auto montage = [&](const QString& name, const QStringList& files, int size) {
        QImage sheet(size * int(files.size()), size * 3 / 2, QImage::Format_ARGB32);
        sheet.fill(QColor(0x0B, 0x16, 0x33));
        QPainter p(&sheet);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setPen(Qt::white);
        for (int i = 0; i < files.size(); ++i) {
            const QImage img(out + QLatin1Char('/') + files[i] + QStringLiteral(".png"));
            if (!img.isNull()) {
                // With size 260 the sheet is 390 high and a picture fits into 250 by 360, keeping
                // its shape. It ends at 365 at the latest, above the caption that starts at 368.
                const QSize s = img.size().scaled(size - 10, size * 3 / 2 - 30, Qt::KeepAspectRatio);
                p.drawImage(QRect(i * size + 5, 5, s.width(), s.height()), img);
            }
            p.drawText(QRect(i * size, size * 3 / 2 - 22, size, 20), Qt::AlignCenter, files[i]);
        }
        p.end();
        sheet.save(out + QLatin1Char('/') + name);
    };
    QStringList titleFiles, albumFiles;
    for (const Case& c : cases)
        titleFiles << c.Name;
    for (const auto& a : albums)
        albumFiles << a.Name;
    montage(QStringLiteral("titles.png"), titleFiles, 260);
    montage(QStringLiteral("albums.png"), albumFiles, 300);
    return failures == 0 ? 0 : 1;
}
