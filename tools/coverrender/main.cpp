// coverrender --out DIR: composes the covers of fixture titles (disc types, badges, box sets,
// missing and back covers) and albums (cache, folder, generated, bordered, resized) with the
// generated skin and the cover profile "TGX", and writes one PNG per case into DIR.
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "frontend/views/TGX_Covers.h"
#include "frontend/views/TGX_SkinArt.h"
#include "platform/ProgramDir.h"
#include "platform/Pump.h"
#include "platform/ui/UiDefaultCoverProfile.h"
#include "platform/ui/UiDefaultSkin.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_Types_Shared.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QString out;
    for (int i = 1; i + 1 < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]) == QStringLiteral("--out"))
            out = QString::fromLocal8Bit(argv[i + 1]);
    if (out.isEmpty()) {
        std::fprintf(stderr, "usage: coverrender --out DIR\n");
        return 2;
    }
    QTemporaryDir program;
    qputenv("TGX_PROGRAM_DIR", program.path().toUtf8());
    qputenv("TGX_REGISTRY_ROOT", (program.path() + QStringLiteral("/registry")).toUtf8());
    ResetProgramDirCache();
    QApplication app(argc, argv);
    SetSleepsDisabled(true);
    const QString root = ProgramDir();
    ui::skin::WriteDefaultSkin(root + QStringLiteral("Skins/TGX Default"));
    ui::skin::WriteDefaultCoverProfile(root + QStringLiteral("Cover Profiles"));
    ui::skin::WriteLinkIcons(root + QStringLiteral("Links"), {});
    QDir().mkpath(out);
    Translation.resetToEnglish();
    WireServices();
    Settings.CoverProfile = QStringLiteral("TGX");
    Settings.ShowOverlays = true;
    Settings.LocalArt = false;
    Settings.UseQHB = false;
    ErrorLogFile = root + QStringLiteral("TGX_ErrorLog.txt");
    TForm1 form;
    Form1 = &form;
    form.PreLoadCoverArt(false);
    auto* cover = new ui::TImage(form.ScaledLayout, QStringLiteral("CoverRender"));

    struct Case
    {
        QString Name;
        tDiscTypes Disc = dtDVD;
        bool Poster = true, BoxSet = false, ReadyBox = false, Back = false, NoBluRayFrame = false;
        std::function<void(tTitle&)> Set;
    };
    const QList<Case> cases = {
        {QStringLiteral("dvd"), dtDVD, true, false, false, false, false, nullptr},
        {QStringLiteral("bluray-without-bluray-frame"), dtBluray, true, false, false, false, true, nullptr},
        {QStringLiteral("bluray"), dtBluray, true, false, false, false, false, nullptr},
        {QStringLiteral("4k-in-drive"), dt4KUltraHD, true, false, false, false, false, [](tTitle& t) { t.InDrive = true; }},
        {QStringLiteral("offline"), dtDVD, true, false, false, false, false, [](tTitle& t) { t.Online = false; }},
        {QStringLiteral("offline-in-drive"), dtBluray, true, false, false, false, false,
            [](tTitle& t) {
                t.Online = false;
                t.InDrive = true;
            }},
        {QStringLiteral("watched"), dtDVD, true, false, false, false, false, [](tTitle& t) { t.WatchedTGX = true; }},
        {QStringLiteral("watch-list"), dtDVD, true, false, false, false, false, [](tTitle& t) { t.WatchList = true; }},
        {QStringLiteral("new"), dtHDDVD, true, false, false, false, false, [](tTitle& t) { t.New = true; }},
        {QStringLiteral("boxset-warped"), dtDVD, true, true, false, false, false, [](tTitle& t) { t.BoxSetWatched = true; }},
        {QStringLiteral("boxset-ready-made"), dtDVD, true, true, true, false, false, nullptr},
        {QStringLiteral("missing-cover"), dtDVD, false, false, false, false, false, nullptr},
        {QStringLiteral("back-cover"), dtDVD, true, false, false, true, false, nullptr},
    };
    const tCoverProfile profile = CoverProfile;
    int failures = 0;
    for (const Case& c : cases) {
        tTitle t;
        t.ID = QString::number(MovieDB.Title.size() + 1);
        t.Directory = root + QStringLiteral("Media/") + c.Name;
        QDir().mkpath(t.Directory);
        t.DiscType = c.Disc;
        t.MediaType = c.BoxSet ? mtCols : mtMovie;
        t.Online = true;
        if (c.Poster) {
            t.ImgFolder = QStringLiteral("folder.jpg");
            Poster(c.Name, QColor(0x8B, 0x1A, 0x1A), QColor(0x1A, 0x1A, 0x5B)).save(t.Directory + QStringLiteral("/folder.jpg"), "JPG", 92);
        }
        if (c.Back) {
            t.ImgCoverBack = QStringLiteral("back.jpg");
            Poster(QStringLiteral("back"), QColor(0x1A, 0x5B, 0x1A), QColor(0x0A, 0x0A, 0x0A)).save(t.Directory + QStringLiteral("/back.jpg"), "JPG", 92);
        }
        if (c.ReadyBox) {
            QImage box(272, 343, QImage::Format_ARGB32);
            box.fill(Qt::transparent);
            QPainter p(&box);
            p.fillRect(QRect(40, 10, 226, 325), QColor(0x2E, 0x7D, 0x32));
            p.setPen(Qt::white);
            p.drawText(QRect(40, 10, 226, 325), Qt::AlignCenter, QStringLiteral("READY-MADE BOX"));
            p.end();
            box.save(t.Directory + QStringLiteral("/boxset.png"));
        }
        if (c.Set)
            c.Set(t);
        MovieDB.Title.append(t);
        const int x = int(MovieDB.Title.size() - 1);
        CoverProfile = profile;
        if (c.NoBluRayFrame)
            CoverProfile.Covers[2].Loaded = false;
        const tDVDCoverPlan plan = PlanDVDCover(x, c.Back, false);
        form.CreateDVDCover(cover, x, c.Back, false);
        const QString file = out + QLatin1Char('/') + c.Name + QStringLiteral(".png");
        if (!cover->Bitmap().save(file))
            ++failures;
        std::printf("%s: frame %d, box set %s, cover %s, box-set file %s\n", qPrintable(c.Name), plan.Frame, plan.BoxSet ? "yes" : "no",
            plan.Missing ? "missing" : qPrintable(QFileInfo(plan.File).fileName()),
            plan.BoxSetFile.isEmpty() ? "-" : qPrintable(QFileInfo(plan.BoxSetFile).fileName()));
    }
    CoverProfile = profile;

    // Albums.
    AlbumCacheDir = root + QStringLiteral("AlbumCache/");
    QDir().mkpath(AlbumCacheDir);
    RowCount = 3;
    CDCoverSize = 190;
    auto album = [&](const QString& name, bool folderArt, bool cacheArt) {
        tMusic m;
        m.ID = QStringLiteral("AL%1").arg(MusicDB.Albums.size());
        m.Album = name;
        m.Location = root + QStringLiteral("Music/") + m.ID + QLatin1Char('/');
        QDir().mkpath(m.Location);
        if (folderArt)
            Poster(name, QColor(0xC6, 0x28, 0x28), QColor(0x28, 0x28, 0x28)).scaled(500, 500).save(m.Location + QStringLiteral("Folder.jpg"));
        if (cacheArt)
            Poster(name + QStringLiteral(" (cache)"), QColor(0x15, 0x65, 0xC0), QColor(0x28, 0x28, 0x28)).scaled(500, 500).save(AlbumCacheDir + m.ID + QStringLiteral("_Folder.jpg"));
        MusicDB.Albums.append(m);
        return int(MusicDB.Albums.size() - 1);
    };
    const struct
    {
        QString Name;
        int Index;
        bool Border, Resize, LocalAlbumArt;
    } albums[] = {
        {QStringLiteral("album-cache"), album(QStringLiteral("Cached"), true, true), false, false, true},
        {QStringLiteral("album-folder"), album(QStringLiteral("Folder Art"), true, false), false, false, true},
        {QStringLiteral("album-generated"), album(QStringLiteral("The Supercalifragilistic Sessions"), false, false), false, false, false},
        {QStringLiteral("album-bordered"), album(QStringLiteral("Bordered"), true, false), true, false, false},
        {QStringLiteral("album-resized"), album(QStringLiteral("Resized"), true, false), false, true, false},
    };
    for (const auto& a : albums) {
        Settings.LocalAlbumArt = a.LocalAlbumArt;
        const bool found = form.CreateCDCover(cover, a.Index, a.Border, a.Resize, a.Resize ? 350 : 0);
        if (!cover->Bitmap().save(out + QLatin1Char('/') + a.Name + QStringLiteral(".png")))
            ++failures;
        std::printf("%s: result %s, %dx%d, text \"%s\"\n", qPrintable(a.Name), found ? "true" : "false", cover->Bitmap().width(),
            cover->Bitmap().height(), qPrintable(WrapAlbumName(MusicDB.Albums[a.Index].Album).replace(QStringLiteral("\r\n"), QStringLiteral("|"))));
    }
    // Everything side by side, for a look: titles.png and albums.png.
    auto montage = [&](const QString& name, const QStringList& files, int cell) {
        QImage sheet(cell * int(files.size()), cell * 3 / 2, QImage::Format_ARGB32);
        sheet.fill(QColor(0x0B, 0x16, 0x33));
        QPainter p(&sheet);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setPen(Qt::white);
        for (int i = 0; i < files.size(); ++i) {
            const QImage img(out + QLatin1Char('/') + files[i] + QStringLiteral(".png"));
            if (!img.isNull()) {
                const QSize s = img.size().scaled(cell - 10, cell * 3 / 2 - 30, Qt::KeepAspectRatio);
                p.drawImage(QRect(i * cell + 5, 5, s.width(), s.height()), img);
            }
            p.drawText(QRect(i * cell, cell * 3 / 2 - 22, cell, 20), Qt::AlignCenter, files[i]);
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
    Form1 = nullptr;
    return failures == 0 ? 0 : 1;
}
