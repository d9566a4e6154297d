// Loading the skin, the cover profile and the mode-bar link icons into memory once, and the
// getters the screens use to assign them.
#include "frontend/shell/TGX_SkinArtLoad.h"

#include "frontend/shell/TGX_Main.h"

#include "frontend/data/TGX_SettingsScreensService.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/UiGifPlayer.h"
#include "platform/ui/UiPictureLimits.h"
#include "shared/TGX_Logging.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QImageReader>
#include <QMenu>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>
#include <array>
#include <memory>

namespace {

// The settings pop-up menu of the cover profiles: lives until the program ends and is never
// destroyed (a widget must not outlive the application object).
QMenu* CoverProfileMenu()
{
    // Built on the first call and shared by all later ones. That first call must come after the
    // application object exists, because QMenu is a widget.
    static QMenu* menu = [] {
        auto* m = new QMenu;
        m->setObjectName(QStringLiteral("Settings_PopupMenu_CoverProfile"));
        return m;
    }();
    return menu;
}

// Lines are dropped while no error log is named, so the loaders can call this without testing for
// it.
void SkinErrorLog(const QStringList& lines)
{
    if (!ErrorLogFile.isEmpty())
        AppendList(ErrorLogFile, lines);
}

// The common reader behind the file and memory overloads. The result is either null or in
// Format_ARGB32; the optional why is filled only on failure and is otherwise left as it was.
QImage ReadPicture(QImageReader& r, QString* why = nullptr)
{
    // Pixels stay as they are stored, without turning by orientation data, so the picture's width
    // and height agree with the size that is checked next.
    r.setAutoTransform(false);
    // size() comes from the picture's header, so an oversized picture is refused before memory for
    // its pixels is taken.
    if (!PictureSizeAllowed(r.size())) {
        if (why)
            *why = QStringLiteral("the picture is too large");
        return QImage();
    }
    QImage img = r.read();
    if (img.isNull() && why)
        *why = r.errorString();
    // With four bytes a pixel and no padding between rows, sizeInBytes() equals width * height *
    // 4, the same measure ReadPictureFile uses for PNG files it has not decoded.
    if (!img.isNull() && img.format() != QImage::Format_ARGB32)
        img = img.convertToFormat(QImage::Format_ARGB32);
    return img;
}

QImage ReadPicture(const QString& path, QString* why = nullptr)
{
    QImageReader r(path);
    return ReadPicture(r, why);
}

// Also serves as the decoder handed to the deferred pictures, so it takes the file bytes alone and
// gives no reason for a failure. Empty bytes give a null image.
QImage DecodePicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader r(&buffer);
    return ReadPicture(r);
}

// Skin pictures of at least this many pixel bytes (backgrounds, panels, most icons) keep
// their file bytes and are decoded when a screen first draws them: a session shows few of
// them. Smaller ones (badges, glyphs) are kept decoded.
constexpr qint64 kDeferredPictureBytes = 16 * 1024;
// The bars copy the pictures below this many pixel bytes (icons, remote buttons, link icons).
constexpr qint64 kBarPictureBytes = 512 * 1024;

// CRC-32 of PNG chunks (the polynomial PNG and zlib use).
quint32 PngCrc(const char* p, qsizetype n, quint32 crc)
{
    // One entry for each byte value, made by eight shift steps. Built once on first use; the
    // language makes that start-up step thread-safe, which matters because the read-ahead tasks
    // come here from several pool threads.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Works on the raw register: the inversion at the start and at the end is left to the caller,
    // so a long run could also be summed in parts.
    for (qsizetype i = 0; i < n; ++i)
        crc = table[(crc ^ quint8(p[i])) & 0xFF] ^ (crc >> 8);
    return crc;
}

// The size of a whole, undamaged PNG file (invalid otherwise): the signature, an IHDR chunk
// first, at least one IDAT, an IEND last, and every chunk's CRC right.
QSize WholePngSize(const QByteArray& bytes)
{
    // The eight signature bytes; the length is given so that the literal's closing zero is not
    // compared. fromRawData makes no copy, which is fine for a static array.
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (!bytes.startsWith(QByteArray::fromRawData(signature, 8)))
        return {};
    // PNG stores its numbers with the high byte first. The lambda checks no bounds, so each use
    // below must already know that four bytes are there.
    const auto be32 = [&](qsizetype at) { return qFromBigEndian<quint32>(bytes.constData() + at); };
    QSize size;
    bool data = false;
    // A chunk is 4 bytes of length, 4 of type, the data and 4 of CRC, so 12 bytes plus its data.
    // The first starts after the signature at 8; an IHDR with 13 data bytes therefore puts the
    // next chunk at 8 + 12 + 13 = 33.
    for (qsizetype at = 8; at + 12 <= bytes.size();) {
        const quint32 length = be32(at);
        // Compared with what is left instead of adding length to at, so a huge length cannot
        // overflow. In a file of 100 bytes a chunk at 33 may hold at most 100 - 33 - 12 = 55 data
        // bytes. The loop condition keeps the subtraction from going negative.
        if (length > quint32(bytes.size() - at - 12))
            return {};
        const char* type = bytes.constData() + at + 4;
        // The checksum covers the type and the data but not the length field, hence 4 + length
        // bytes from type on. The register starts at all ones and is inverted at the end, as PNG
        // defines it.
        const quint32 crc = PngCrc(type, 4 + qsizetype(length), 0xFFFFFFFFu) ^ 0xFFFFFFFFu;
        if (crc != be32(at + 8 + qsizetype(length)))
            return {};
        const QByteArray name = QByteArray::fromRawData(type, 4);
        // Only the first chunk can be at 8, and it must be an IHDR. Width and height are its first
        // eight data bytes, which is why a shorter one is refused before they are read.
        if (at == 8) {
            if (name != "IHDR" || length < 8)
                return {};
            // A value above the range of int turns negative here; isEmpty() at the IEND then
            // refuses it, as it does a width or height of 0.
            size = QSize(int(be32(at + 8)), int(be32(at + 12)));
        } else if (name == "IDAT")
            data = true;
        else if (name == "IEND")
            return data && at + 12 + qsizetype(length) == bytes.size() && !size.isEmpty() ? size : QSize();
        // Cannot pass the end of the file, since the length was checked above.
        at += 12 + qsizetype(length);
    }
    // Reached when the chunks run out before an IEND, as in a file that was cut off.
    return {};
}

// A picture file read and checked to decode: from DeferFromBytes of pixels up it comes back
// deferred (the file bytes kept, decoded when a screen first draws it), smaller decoded. A
// whole, undamaged PNG file is deferred without decoding it now: its chunks' checksums stand
// for the decode; any other file is decoded once to check it. Null when it does not decode.
ui::TPicture ReadPictureFile(const QString& path, qint64 DeferFromBytes)
{
    // A file that cannot be opened leaves bytes empty; the PNG check and the decode then both fail
    // and the caller gets a null picture.
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    const QSize png = WholePngSize(bytes);
    // Counted in 64 bits so that large sides do not overflow. With the skin's limit of 16,384, a
    // picture of 64 x 64 needs 64 * 64 * 4 = 16,384 bytes and is deferred, while 63 x 64 needs
    // 16,128 and is decoded. A limit of 0 defers each whole PNG of allowed size.
    if (png.isValid() && PictureSizeAllowed(png) && qint64(png.width()) * png.height() * 4 >= DeferFromBytes)
        return ui::TPicture::Deferred(std::move(bytes), png, DecodePicture, true);
    // Reached by small pictures, by other formats and by damaged PNG files. A null image returned
    // here is what tells the callers that the file is unreadable.
    QImage img = DecodePicture(bytes);
    if (img.isNull() || qint64(img.sizeInBytes()) < DeferFromBytes)
        return ui::TPicture(img);
    // The size is noted before the pixels are let go, because the deferred picture must know its
    // size without decoding. Clearing img frees the decoded copy; only the file bytes are kept.
    const QSize size = img.size();
    img = QImage();
    return ui::TPicture::Deferred(std::move(bytes), size, DecodePicture, true);
}

// A skin picture: large ones deferred, small ones decoded.
ui::TPicture ReadSkinPicture(const QString& path) { return ReadPictureFile(path, kDeferredPictureBytes); }

// A cover-profile picture, kept as its file bytes until a cover uses it.
ui::TPicture ReadCoverPicture(const QString& path) { return ReadPictureFile(path, 0); }

// The skin's pictures read ahead on the thread pool, while the loader assigns them one
// after another in its own order. A picture that did not decode is read again by the
// loader, which then reports why.
class tPicturesAhead
{
public:
    // Starts one pool task for each PNG of the folder. The folder must end in a slash, and must be
    // the same string the loader uses, because folder + name is the key that Take looks up. Other
    // files, such as the GIF animations, are not read ahead.
    explicit tPicturesAhead(const QString& folder)
    {
        const QStringList names = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        for (const QString& name : names) {
            const QString path = folder + name;
            ahead_.insert(path, QtConcurrent::run([path] { return ReadSkinPicture(path); }));
        }
    }
    ~tPicturesAhead()
    {
        // Pictures nobody took may still be loading; waiting here means that no task runs on after
        // the load has ended, also when an exception ended it.
        for (QFuture<ui::TPicture>& f : ahead_) f.waitForFinished();
    }
    // One owner only: a copy would hold the same futures and hand out pictures that the first had
    // already given away.
    tPicturesAhead(const tPicturesAhead&) = delete;
    tPicturesAhead& operator=(const tPicturesAhead&) = delete;

    // The picture of path when it was read ahead (a file read twice is read again).
    bool Take(const QString& path, ui::TPicture& out)
    {
        const auto it = ahead_.find(path);
        if (it == ahead_.end()) return false;
        // result() waits until this one picture is ready, so the loader can ask in its own order
        // while other tasks still run. The entry is then removed, which drops the copy held here
        // and makes a second request return false.
        out = it->result();
        ahead_.erase(it);
        return !out.IsNull();
    }

private:
    QHash<QString, QFuture<ui::TPicture>> ahead_;
};

// Turns skin files into named pictures. Picture finds the pixels (read ahead, or from disk, or the
// transparent stand-by), Put files them under a name and shows them on the control of that name,
// and Plain, BlackWhite, Light and FourColours combine the two. It keeps references, so the form
// and the read-ahead object must outlive it.
class tSkinLoader
{
public:
    // ahead may be null, as it is on a reload; each picture is then read when it is asked for.
    tSkinLoader(TForm1& form, const QString& folder, tPicturesAhead* ahead = nullptr)
        : form_(form), folder_(folder), ahead_(ahead)
    {
        // The form's controls by name, found in one walk instead of one walk per picture.
        const QHash<QString, QObject*> byName = form.ObjectsByName();
        // Kept as QPointer, so a control that is deleted while the load is under way reads as null
        // instead of dangling.
        for (auto it = byName.cbegin(); it != byName.cend(); ++it)
            controls_.insert(it.key(), it.value());
    }

    // A skin file; a missing or unreadable one is logged and gives the transparent picture.
    // A large one stays undecoded until it is drawn.
    ui::TPicture Picture(const QString& name)
    {
        // A missing file is found out first, so the log can tell "does not exist" from "cannot be
        // read". In both cases the caller gets ImageTransparent, which must therefore be set
        // before a loader is used.
        const QString path = folder_ + name;
        if (!QFileInfo(path).isFile()) {
            SkinErrorLog({QStringLiteral("[ERROR] Skin file \"") + path + QStringLiteral("\" does not exist.")});
            return ImageTransparent;
        }
        ui::TPicture ahead;
        // Take also returns false for a picture that failed to decode, so that file goes through
        // the read below and gets its log entry.
        if (ahead_ && ahead_->Take(path, ahead)) return ahead;
        const ui::TPicture picture = ReadSkinPicture(path);
        if (picture.IsNull()) {
            QString why;
            // Read once more only to learn the reason, which ReadSkinPicture does not give.
            ReadPicture(path, &why);
            SkinErrorLog({QStringLiteral("[ERROR] Skin file \"") + path + QStringLiteral("\" cannot be read: ") + why});
            return ImageTransparent;
        }
        return picture;
    }
    // A skin file's pixels (for the pictures recoloured here).
    QImage File(const QString& name) { return Picture(name).Image(); }
    void Put(const QString& target, const ui::TPicture& picture)
    {
        SkinImages.insert(target, picture);
        // The bars copy only small pictures (icons, remote buttons, link icons).
        const QSize size = picture.Size();
        // The limit is 512 * 1024 = 524,288 bytes: an icon of 256 x 256 needs 262,144 and goes to
        // the bars, a picture of 512 x 256 needs exactly 524,288 and does not.
        if (qint64(size.width()) * size.height() * 4 < kBarPictureBytes)
            form_.MainBars.Pictures.insert(target, picture);
        // A name without a control gives a null pointer, and the cast of null is null. Such
        // pictures are simply kept by name for code that asks for them later.
        if (auto* control = dynamic_cast<ui::TImage*>(controls_.value(target).data()))
            control->SetPicture(picture);
    }
    void Plain(const QString& file, const QString& target) { Put(target, Picture(file)); }
    // Most recoloured variants are never shown in a session (the icon bar shows two of an
    // icon's four colours at a time): each is made when a screen first shows it.
    static ui::TPicture Recoloured(const QImage& img, QRgb colour)
    {
        // There are no file bytes to keep, so the decoder ignores its argument and works from the
        // captured image. QImage shares its pixels between copies, so several variants of one icon
        // hold the source only once until they are made.
        return ui::TPicture::Deferred(QByteArray(), img.size(), [img, colour](const QByteArray&) { return ReplaceColor(img, colour); });
    }
    void BlackWhite(const QString& file, const QString& stem)
    {
        // The file supplies the white variant unchanged; only the black one is recoloured. A
        // missing file gives two transparent entries, so both names exist anyway.
        const QImage img = File(file);
        Put(stem + QStringLiteral("_White"), img);
        Put(stem + QStringLiteral("_Black"), Recoloured(img, 0xFF000000));
    }
    void Light(const QString& file, const QString& first, const QString& second)
    {
        // The first name gets the file's own colours and the second the light blue variant.
        const QImage img = File(file);
        Put(first, img);
        Put(second, Recoloured(img, 0xFF87CEFA));
    }
    void FourColours(const QString& file, const QString& stem)
    {
        // One file read serves four names. The white entry is the file as it is and the other
        // three are made from it on demand.
        const QImage img = File(file);
        Put(stem + QStringLiteral("_White"), img);
        Put(stem + QStringLiteral("_SkyBlue"), Recoloured(img, 0xFF87CEFA));
        Put(stem + QStringLiteral("_NavyBlue"), Recoloured(img, 0xFF054D7A));
        Put(stem + QStringLiteral("_Black"), Recoloured(img, 0xFF000000));
    }
    const QString& Folder() const { return folder_; }

private:
    TForm1& form_;
    QString folder_;
    tPicturesAhead* ahead_ = nullptr;
    QHash<QString, QPointer<QObject>> controls_;
};


// ---- PreLoadCoverArt, step by step; Step names the step for the fault report ----------

// A group of pictures in the start-up performance log (with the setting PerfMon).
void LogPerfStep(const QString& group)
{
    // The log pointer is tested as well as the setting, because the setting may be on while no
    // start-up log exists, as on a later reload.
    if (Settings.PerfMon && StartupPerfLog)
        StartupPerfLog->append(ElapsedPrefix() + QStringLiteral(" * ") + group);
}

// A cover-profile picture into Target; a missing file leaves Target as it is, an unreadable
// one is logged.
void LoadProfilePicture(ui::TPicture& target, const QString& path)
{
    // Leaving the target alone lets a profile supply only some of its pictures. An empty path
    // means that the profile names no file, which is not an error and is not logged.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    const ui::TPicture img = ReadCoverPicture(path);
    if (!img.IsNull())
        target = img;
    else
        SkinErrorLog({QStringLiteral("[ERROR] Picture \"") + path + QStringLiteral("\" cannot be read.")});
}

// A glow picture of the profile: kept by name and shown on the control of that name.
void PutGlow(TForm1& form, const QString& name, const QString& path)
{
    // Decoded at once, unlike the covers. If the file cannot be read, the glow already stored
    // under this name stays in use.
    const QImage img = ReadPicture(path);
    if (!img.isNull()) {
        SkinImages.insert(name, img);
        if (auto* control = form.Find<ui::TImage>(name))
            control->SetBitmap(img);
    }
}

// An own cover profile (the program's Cover Profiles folder first, then the user profiles of
// the outside program): its XML and its frame, badge and glow pictures.
void LoadOwnCoverProfile(TForm1& form, const QString& programDir, QString& step)
{
    // F is the folder as it is written in messages, while localF is the one that files are opened
    // from. For the program's own folder they are equal; for the user profiles MapPath turns the
    // first into the second.
    const QString P = Settings.CoverProfile;
    QString F = programDir + QStringLiteral("Cover Profiles/");
    QString localF = F;
    // The name becomes part of several paths, so it must be a plain one. With a slash, a backslash
    // or two dots in it no XML is read and the profile is reported as missing.
    const bool safeName = !P.contains(QLatin1Char('/')) && !P.contains(QLatin1Char('\\')) && !P.contains(QStringLiteral(".."));
    if (!safeName || !QFileInfo(localF + P + QStringLiteral(".xml")).isFile()) {
        F = QString::fromLatin1(kUserCoverProfilesDir);
        localF = MapPath(F);
        if (!localF.endsWith(QLatin1Char('/')))
            localF += QLatin1Char('/');
    }
    const QString file = localF + P + QStringLiteral(".xml");
    if (safeName && QFileInfo(file).isFile()) {
        step = QStringLiteral("Loading ") + file;
        try {
            step = QStringLiteral("Parsing XML");
            // A refused file name is logged by the callback. A parsing fault is caught below, and
            // the pictures are then loaded with whatever CoverProfile holds at that point.
            ReadCoverProfile(file, CoverProfile, [&](const QString& name) {
                SkinErrorLog({QStringLiteral("[ERROR] File name \"") + name + QStringLiteral("\" refused in \"") + F + P +
                    QStringLiteral(".xml\".")});
            });
        } catch (const std::exception& e) {
            SkinErrorLog({QStringLiteral("[ERROR] While processing \"") + F + P + QStringLiteral(".xml\":"),
                QStringLiteral("     ") + FaultText(e)});
        }
    } else {
        step = QStringLiteral("Cover Profile Missing: ") + F + P + QStringLiteral(".xml");
        SkinErrorLog({QStringLiteral("[ERROR] \"") + F + P + QStringLiteral(".xml\" does not exist.")});
    }
    step = QStringLiteral("Loading Cover Images");
    const tCoverProfile& cp = CoverProfile;
    // The folder of the DVD frame stands for the whole set: with Over = "X/a.png" the test is
    // whether localF + "X" is a directory. If it is not, none of the profile's pictures are tried.
    const QString dvdOver = localF + cp.Covers[0].Over;
    if (QFileInfo(QFileInfo(dvdOver).path()).isDir()) {
        // An empty name has to stay empty. Joined to localF it would become the path of the folder
        // instead of a sign that there is no picture.
        auto rel = [&](const QString& n) { return n.isEmpty() ? QString() : localF + n; };
        // The index chooses the disc type: 0 is DVD, 1 is HD DVD, 2 is Blu-ray and 3 is 4K Ultra.
        // A change of order in the profile would have to be followed here.
        LoadProfilePicture(Covers.iBluRay_Over, rel(cp.Covers[2].Over));
        LoadProfilePicture(Covers.iBluRay_Under, rel(cp.Covers[2].Under));
        LoadProfilePicture(Covers.iDVD_Over, rel(cp.Covers[0].Over));
        LoadProfilePicture(Covers.iDVD_Under, rel(cp.Covers[0].Under));
        LoadProfilePicture(Covers.iHDDVD_Over, rel(cp.Covers[1].Over));
        LoadProfilePicture(Covers.iHDDVD_Under, rel(cp.Covers[1].Under));
        LoadProfilePicture(Covers.i4KUltra_Over, rel(cp.Covers[3].Over));
        LoadProfilePicture(Covers.i4KUltra_Under, rel(cp.Covers[3].Under));
        LoadProfilePicture(Covers.iMissing, rel(cp.MissingImage));
        const QString pics = localF + P + QLatin1Char('/');
        // A profile without its own DVD glow uses the one of the TGX profile. The box-set glow
        // further down has no such substitute and keeps what was there.
        if (QFileInfo(pics + QStringLiteral("DVDGlow.png")).isFile())
            PutGlow(form, QStringLiteral("DVDCoverGlow"), pics + QStringLiteral("DVDGlow.png"));
        else
            PutGlow(form, QStringLiteral("DVDCoverGlow"), programDir + QStringLiteral("Cover Profiles/TGX/DVDGlow.png"));
        if (cp.Boxset.Loaded) {
            LoadProfilePicture(Covers.iBoxSet, rel(cp.Boxset.Image));
            LoadProfilePicture(Covers.iBoxSetMissing, rel(cp.Boxset.MissingImage));
            if (QFileInfo(pics + QStringLiteral("BoxSetGlow.png")).isFile())
                PutGlow(form, QStringLiteral("BoxSetGlow"), pics + QStringLiteral("BoxSetGlow.png"));
        }
        // From here on the names are fixed and looked for in the folder named after the profile;
        // the XML has no say in them. Each may be missing without a log entry.
        LoadProfilePicture(Covers.iInChanger, pics + QStringLiteral("InChanger.png"));
        LoadProfilePicture(Covers.iInDrive, pics + QStringLiteral("InDrive.png"));
        LoadProfilePicture(Covers.iInDriveBD, pics + QStringLiteral("InDriveBD.png"));
        LoadProfilePicture(Covers.iInDriveDVD, pics + QStringLiteral("InDriveDVD.png"));
        LoadProfilePicture(Covers.iInDriveHD, pics + QStringLiteral("InDriveHD.png"));
        LoadProfilePicture(Covers.iLentOut, pics + QStringLiteral("LentOut.png"));
        LoadProfilePicture(Covers.iNew, pics + QStringLiteral("New.png"));
        LoadProfilePicture(Covers.iOffline, pics + QStringLiteral("Offline.png"));
        LoadProfilePicture(Covers.iOnline, pics + QStringLiteral("Online.png"));
        LoadProfilePicture(Covers.iSeriesBoxSet, pics + QStringLiteral("SeriesBoxSet.png"));
    } else {
        step = QStringLiteral("Missing Cover Profile Images");
        SkinErrorLog({QStringLiteral("[ERROR] Directory \"") + F + P + QStringLiteral("\" does not exist.")});
    }
}

// The built-in My Movies profile: the frames of the images folder, transparent and black
// pictures where it has none.
void LoadMyMoviesCoverProfile(TForm1& form, const QString& programDir, const QString& imagesFolder,
    const QImage& black, const QImage& transparent, QString& step)
{
    step = QStringLiteral("Loading My Movies Cover Profile");
    // Set before the folder is looked for, so the built-in layout applies even when its pictures
    // cannot be found.
    CoverProfile = BuiltInMyMoviesProfile();
    const QString local = MapPath(imagesFolder);
    if (QFileInfo(local).isDir()) {
        step = QStringLiteral("Loading Cover Images from ") + imagesFolder;
        const QString dir = local.endsWith(QLatin1Char('/')) ? local : local + QLatin1Char('/');
        LoadProfilePicture(Covers.iHDDVD_Under, dir + QStringLiteral("Default-HDDVD-Under.png"));
        LoadProfilePicture(Covers.iBluRay_Under, dir + QStringLiteral("Default-BluRay-Under.png"));
        LoadProfilePicture(Covers.i4KUltra_Under, dir + QStringLiteral("Default-4KUltraHD-Under.png"));
        LoadProfilePicture(Covers.iInChanger, dir + QStringLiteral("DMC.png"));
        LoadProfilePicture(Covers.iLentOut, dir + QStringLiteral("Out.png"));
        LoadProfilePicture(Covers.iOnline, dir + QStringLiteral("Online.png"));
        LoadProfilePicture(Covers.iSeriesBoxSet, dir + QStringLiteral("SeriesBoxSet.png"));
        PutGlow(form, QStringLiteral("DVDCoverGlow"), programDir + QStringLiteral("Cover Profiles/TGX/DVDGlow.png"));
        // These must be overwritten and not just skipped: a reload does not reset Covers, so the
        // pictures of the profile used before would otherwise show through.
        for (ui::TPicture* i : {&Covers.iDVD_Over, &Covers.iHDDVD_Over, &Covers.iBluRay_Over, &Covers.i4KUltra_Over,
                 &Covers.iInDrive, &Covers.iInDriveBD, &Covers.iInDriveDVD, &Covers.iInDriveHD, &Covers.iNew,
                 &Covers.iOffline})
            *i = transparent;
        Covers.iDVD_Under = black;
        Covers.iMissing = black;
    } else {
        step = QStringLiteral("Directory missing: ") + imagesFolder;
        SkinErrorLog({QStringLiteral("[ERROR] Directory \"") + imagesFolder + QStringLiteral("\" does not exist")});
    }
}

// The skin's pictures that a reload keeps: overlays, remote, ratings, stars, disc types,
// animations, icon bar, exit panel and check boxes.
void LoadSkinArtwork(TForm1& form, tSkinLoader& L, const QString& skin, QString& step)
{
    // Stays empty until the icon-bar animation step below gives it the new path.
    SyncGIFWhite.clear();
    step = QStringLiteral("Loading Skin Cover Overlays");
    LogPerfStep(QStringLiteral("Loading Skin Cover Overlays"));
    L.Plain(QStringLiteral("Icon_Folder.png"), QStringLiteral("ImageFolder"));
    L.Plain(QStringLiteral("Icon_Folder_Sel.png"), QStringLiteral("ImageFolderSel"));
    L.Plain(QStringLiteral("Icon_SmallX.png"), QStringLiteral("ImageSmallXGray"));
    L.Plain(QStringLiteral("Icon_SmallX_Sel.png"), QStringLiteral("ImageSmallXRed"));
    L.Plain(QStringLiteral("Overlay_Watched.png"), QStringLiteral("ImageGreenCheck"));
    L.Plain(QStringLiteral("Overlay_WatchList.png"), QStringLiteral("ImageWatchListRibbon"));

    step = QStringLiteral("Loadking Skin Remote Artwork");
    LogPerfStep(QStringLiteral("Loading Skin Remote Artwork"));
    // Eleven buttons with a white and a black variant each, so 22 entries, for example
    // Remote_Play_White and Remote_Play_Black.
    for (const char* b : {"Back", "Left", "Right", "Up", "Down", "OK", "Play", "Pause", "Prev", "Next", "Stop"}) {
        const QString n = QString::fromLatin1(b);
        L.BlackWhite(QStringLiteral("Remote_") + n + QStringLiteral(".png"), QStringLiteral("Remote_") + n);
    }
    Pump();

    step = QStringLiteral("Loading Skin Ratings Artwork");
    LogPerfStep(QStringLiteral("Loading Skin Ratings Artwork"));
    const QString region = Settings.Region;
    for (int n = 0; n <= 8; ++n) {
        const QImage movie = L.File(QStringLiteral("Rating_") + region + QStringLiteral("_%1.png").arg(n));
        // Each colour holds movie ratings at 0 to 8 and TV ratings at 9 to 17. For n = 3 the movie
        // picture goes to index 3 and the TV picture to 9 + 3 = 12.
        RatingImage[White][std::size_t(n)] = movie;
        RatingImage[Black][std::size_t(n)] = tSkinLoader::Recoloured(movie, 0xFF000000);
        const QString tvName = QStringLiteral("Rating_") + region + QStringLiteral("_TV%1.png").arg(n);
        // A region without its own TV picture uses the movie one. The file is looked for
        // beforehand because File would log it as an error and give a transparent picture.
        const QImage tv = QFileInfo(skin + tvName).isFile() ? L.File(tvName) : movie;
        RatingImage[White][std::size_t(9 + n)] = tv;
        RatingImage[Black][std::size_t(9 + n)] = tSkinLoader::Recoloured(tv, 0xFF000000);
    }

    step = QStringLiteral("Loadking Skin Stars Artwork");
    LogPerfStep(QStringLiteral("Loading Skin Stars Artwork"));
    for (int n = 0; n <= 10; ++n) {
        // The number is padded to two digits, so the eleven files run from Stars_00.png to
        // Stars_10.png.
        const QImage s = L.File(QStringLiteral("Stars_%1.png").arg(n, 2, 10, QLatin1Char('0')));
        StarImage[White][std::size_t(n)] = s;
        StarImage[Black][std::size_t(n)] = tSkinLoader::Recoloured(s, 0xFF000000);
    }
    Pump();

    step = QStringLiteral("Loading Skin DiscTypes Artwork");
    LogPerfStep(QStringLiteral("Loading Skin DiscTypes Artwork"));
    L.Plain(QStringLiteral("DiscType_DVD.png"), QStringLiteral("ImageDiscType_DVD"));
    L.Plain(QStringLiteral("DiscType_HD-DVD.png"), QStringLiteral("ImageDiscType_HDDVD"));
    L.Plain(QStringLiteral("DiscType_Blu-ray.png"), QStringLiteral("ImageDiscType_Bluray"));
    L.Plain(QStringLiteral("DiscType_UHD_Blu-ray.png"), QStringLiteral("ImageDiscType_UHDBluray"));

    step = QStringLiteral("Loading Skin ActorCrew Artwork");
    LogPerfStep(QStringLiteral("Loading Skin ActorCrew Artwork"));
    L.Put(QStringLiteral("ActorCrewDetails_Image_CoverFade"), ActorCrewDetail_CoverFadePicture());

    step = QStringLiteral("Loading Skin Processing Animation Artwork");
    LogPerfStep(QStringLiteral("Loading Skin Processing Animation Artwork"));
    {
        // Removes the player of an earlier load, which would otherwise stay a child of the form
        // under the same name. Deleting null is harmless on the first load. The new player belongs
        // to the form.
        delete form.findChild<ui::TGIFPlayer*>(QStringLiteral("ProcessingGIFPlayer"));
        auto* player = new ui::TGIFPlayer(&form, QStringLiteral("ProcessingGIFPlayer"));
        if (auto* target = form.Find<ui::TImage>(QStringLiteral("Image_Processing")))
            player->SetImage(target);
        const QString gif = skin + QStringLiteral("Processing.gif");
        if (!QFileInfo(gif).isFile() || !player->LoadFromFile(gif))
            SkinErrorLog({QStringLiteral("[ERROR] Skin file \"") + gif + QStringLiteral("\" does not exist.")});
    }

    step = QStringLiteral("Loading Skin Iconbar Animation Artwork");
    LogPerfStep(QStringLiteral("Loading Skin Iconbar Animation Artwork"));
    // Only the paths are noted; the files are neither opened nor checked at this point.
    SyncGIFWhite = skin + QStringLiteral("IconBar02_Sync_White.gif");
    SyncGIFBlack = skin + QStringLiteral("IconBar02_Sync_Black.gif");
    Pump();

    step = QStringLiteral("Loading Skin Iconbar Artwork");
    LogPerfStep(QStringLiteral("Loading Skin Iconbar Artwork"));
    // File and stem are listed apart because two of them differ: IconBar05_Genres.png fills
    // IconBar05_Genre and IconBar06_Categories.png fills IconBar06_Category. Twelve icons in four
    // colours make 48 entries.
    const QList<QPair<const char*, const char*>> icons = {{"IconBar01_Settings.png", "IconBar01_Settings"},
        {"IconBar02_Sync.png", "IconBar02_Sync"}, {"IconBar03_MediaType.png", "IconBar03_MediaType"},
        {"IconBar04_Unwatched.png", "IconBar04_Unwatched"}, {"IconBar04_Watched.png", "IconBar04_Watched"},
        {"IconBar05_Genres.png", "IconBar05_Genre"}, {"IconBar06_Categories.png", "IconBar06_Category"},
        {"IconBar07_Sort.png", "IconBar07_Sort"}, {"IconBar08_Filters.png", "IconBar08_Filters"},
        {"IconBar09_Search.png", "IconBar09_Search"}, {"IconBar10_WatchList.png", "IconBar10_WatchList"},
        {"IconBar11_Exit.png", "IconBar11_Exit"}};
    for (const auto& [file, stem] : icons)
        L.FourColours(QString::fromLatin1(file), QString::fromLatin1(stem));
    Pump();

    step = QStringLiteral("Loading Skin Exit Artwork");
    LogPerfStep(QStringLiteral("Loading Skin Exit Artwork"));
    L.Plain(QStringLiteral("Exit00_User.png"), QStringLiteral("Exit_Image_0_User"));
    L.Plain(QStringLiteral("Exit01_Sleep.png"), QStringLiteral("Exit_Image_1_Sleep"));
    L.Plain(QStringLiteral("Exit02_Exit.png"), QStringLiteral("Exit_Image_2_Exit"));
    L.Plain(QStringLiteral("Exit03_Cancel.png"), QStringLiteral("Exit_Image_3_Cancel"));
    L.Plain(QStringLiteral("Exit04_Restart.png"), QStringLiteral("Exit_Image_4_Restart"));
    L.Plain(QStringLiteral("Exit05_Shutdown.png"), QStringLiteral("Exit_Image_5_Shutdown"));

    step = QStringLiteral("Loading Skin Checkbox Artwork");
    LogPerfStep(QStringLiteral("Loading Skin Checkbox Artwork"));
    // The file's own colours are used for the selected state; the unselected box is the light blue
    // variant.
    L.Light(QStringLiteral("Checkbox_Yes.png"), QStringLiteral("CheckBox_Yes_Selected"), QStringLiteral("CheckBox_Yes"));
    L.Light(QStringLiteral("Checkbox_No.png"), QStringLiteral("CheckBox_No_Selected"), QStringLiteral("CheckBox_No"));
}

// The skin's backgrounds of the panels, the music screens' pictures and the navigation
// buttons and chevrons.
void LoadSkinBackgrounds(tSkinLoader& L, QString& step)
{
    step = QStringLiteral("Loading Skin Backgrounds");
    LogPerfStep(QStringLiteral("Loading Skin Backgrounds"));
    L.Plain(QStringLiteral("MediaType_Background.png"), QStringLiteral("ImageMediaTypeBackground"));
    L.Plain(QStringLiteral("Exit_Background.png"), QStringLiteral("ImageSyncOptions"));
    L.Plain(QStringLiteral("Sort_Background.png"), QStringLiteral("ImageSortBackground"));
    L.Plain(QStringLiteral("AdvancedFilter_Background.png"), QStringLiteral("ImageAdvFilterBackground"));
    L.Plain(QStringLiteral("Details_PopUp_Background.png"), QStringLiteral("ImageDetailsBackground"));
    L.Plain(QStringLiteral("FanArt_Details_Background.png"), QStringLiteral("FanArt_Image_Details_Backdrop"));
    L.Plain(QStringLiteral("BoxSet_Background.png"), QStringLiteral("FanArt_Image_ActorCrewDetail"));
    // Loaded once and put under two names. A picture read ahead can be taken only once, so a
    // second Picture call would read the file from disk again.
    const ui::TPicture syncError = L.Picture(QStringLiteral("SyncError_Background.png"));
    L.Put(QStringLiteral("ImageSyncErrorBackground"), syncError);
    L.Put(QStringLiteral("ImageUpgradeAlert"), syncError);
    // Reuses the box-set background that was put a few lines above, so that line has to stay ahead
    // of these two.
    L.Put(QStringLiteral("ImageGenresBackground"), SkinImages.value(QStringLiteral("FanArt_Image_ActorCrewDetail")));
    L.Put(QStringLiteral("ImageSelectDiscBackground"), SkinImages.value(QStringLiteral("FanArt_Image_ActorCrewDetail")));
    L.Plain(QStringLiteral("Mode_Panel_Background.png"), QStringLiteral("ImageModeBar"));
    Pump();

    step = QStringLiteral("Loading Skin Music Backgrounds");
    LogPerfStep(QStringLiteral("Loading Skin Music Backgrounds"));
    L.Plain(QStringLiteral("Music_Background.png"), QStringLiteral("Music_Image_NowPlayingBackground"));
    L.Plain(QStringLiteral("AlbumDetails_Background.png"), QStringLiteral("Music_Image_AlbumBG"));
    L.Plain(QStringLiteral("NowPlayingLabels_Background.png"), QStringLiteral("MusicNowPlayingLabelsBox"));

    step = QStringLiteral("Loading Skin Music Artwork");
    LogPerfStep(QStringLiteral("Loading Skin Music Artwork"));
    L.Plain(QStringLiteral("MusicScreenSaverDropShadow.png"), QStringLiteral("ImageMusicSSDropShadow"));
    L.Plain(QStringLiteral("CDCoverShadow.png"), QStringLiteral("ImageCDCoverShadow"));
    L.Plain(QStringLiteral("MusicNowPlayingCoverBorder.png"), QStringLiteral("ImageCDCoverBorder"));
    L.Plain(QStringLiteral("MissingCDCoverOverlay.png"), QStringLiteral("MissingCDCoverOverlay"));
    L.Plain(QStringLiteral("CDGlow.png"), QStringLiteral("CDGlow"));
    Pump();

    step = QStringLiteral("Loading Skin Navigation Artwork");
    LogPerfStep(QStringLiteral("Loading Skin Navigation Artwork"));
    // Read once and put on four screens' buttons, which then share its pixels.
    const QImage back = L.File(QStringLiteral("Back_Button.png"));
    for (const char* t : {"Image_SeriesBackButton", "Image_FanArtBackButton", "Image_AlbumDetails_BackButton",
             "Image_NowPlaying_BackButton"})
        L.Put(QString::fromLatin1(t), back);
    const QImage chevron = L.File(QStringLiteral("DownChevron.png"));
    L.Put(QStringLiteral("ImageChevron1"), chevron);
    L.Put(QStringLiteral("ImageChevron2"), chevron);
    const QImage albumChevron = L.File(QStringLiteral("MusicAlbumChevron.png"));
    L.Put(QStringLiteral("MusicAlbum_Image_Chevron"), albumChevron);
    L.Put(QStringLiteral("MusicAlbum_Image_ChevronUp"), albumChevron);
}

// The mode bar's eleven link icons (My Movies and Music fixed, the others from the links of
// the settings), grey and blue.
void LoadLinkIcons(tSkinLoader& L, const QString& programDir, QString& step)
{
    const QString links = programDir + QStringLiteral("Links/");
    // Each of the eleven slots gets both its entries, also when it has no link, so a lookup of a
    // mode-bar icon by name finds something for every slot.
    for (int slot = 1; slot <= 11; ++slot) {
        step = slot == 5 ? QStringLiteral("Loading Link Icon MyMovies")
            : slot == 7  ? QStringLiteral("Loading Link Icon Music")
                         : QStringLiteral("Loading Link Icon %1").arg(slot);
        QString icon;
        if (slot == 5)
            icon = QStringLiteral("LinkIcon_MyMovies.png");
        else if (slot == 7)
            icon = QStringLiteral("LinkIcon_Music.png");
        else {
            const tLink& link = Settings.Links.Slot(slot);
            // Only a plain file name counts as an icon, so the file is always looked for in the
            // Links folder itself. A slot without a link, or with any other name, keeps icon
            // empty.
            if (link.fType != tLinkTypes::ltNone && !link.fIcon.contains(QLatin1Char('/')) &&
                !link.fIcon.contains(QLatin1Char('\\')) && !link.fIcon.contains(QStringLiteral("..")))
                icon = link.fIcon;
        }
        // Starts from the transparent picture and is replaced only by an icon that could be read.
        // On a reload this also clears the old icon of a link that has since been removed.
        QImage work = ImageTransparent.isNull() ? PngTransparent() : ImageTransparent;
        if (!icon.isEmpty() && QFileInfo(links + icon).isFile()) {
            const QImage img = ReadPicture(links + icon);
            if (!img.isNull())
                work = img;
        }
        // Two digits again: slot 3 gives ModeBar_Link03_Off and ModeBar_Link03_Sel.
        const QString nn = QStringLiteral("ModeBar_Link%1").arg(slot, 2, 10, QLatin1Char('0'));
        // Grey that still reads from the sofa on the bar's navy (more than 4.5:1).
        L.Put(nn + QStringLiteral("_Off"), tSkinLoader::Recoloured(work, 0xFFA0A0A0));
        L.Put(nn + QStringLiteral("_Sel"), tSkinLoader::Recoloured(work, 0xFF1E90FF));
    }
}

} // namespace

// The first load fills everything; a reload renews only the cover profile and the link icons and
// keeps the skin's artwork and the existing cover pictures it does not replace. The steps depend
// on one another: transparent picture, empty covers, profile, then the skin through the loader.
void PreLoadCoverArt(TForm1& Form, bool Reload)
{
    // Handed by reference to the step functions, so when an exception arrives it still names the
    // stage that was running.
    QString step = QStringLiteral("Set Vars");
    try {
        const QString programDir = ProgramDir();
        const QString skin = SkinFolderFor(programDir, Settings.TGXSkin);
        std::unique_ptr<tPicturesAhead> ahead;
        // Started this early so that the pool decodes skin files while the cover profile is being
        // loaded. Declared before the loader, and therefore destroyed after it.
        if (!Reload) ahead = std::make_unique<tPicturesAhead>(skin);
        step = QStringLiteral("Get D Drive Type");
        const QString imagesFolder = ImagesFolder();
        for (tCover& c : CoverProfile.Covers)
            c.Loaded = false;
        step = QStringLiteral("Load ResourceStream Image Black");
        const QImage black = PngBlackShadow();
        step = QStringLiteral("Load ResourceStream Image Transparent");
        const QImage transparent = PngTransparent();
        if (!Reload) {
            step = QStringLiteral("Create Transparent Img");
            step = QStringLiteral("Load Transparent Img");
            // Has to be in place before the loader runs, which returns it for each skin file that
            // is missing or unreadable.
            ImageTransparent = transparent;
            step = QStringLiteral("Create Covers");
            // Emptied before the profile is loaded, because LoadProfilePicture leaves the picture
            // of a missing file untouched.
            Covers = tCoverImages{};
            CoverImagesCreated = true;
        }
        Pump();
        step = QStringLiteral("Load Cover Profile");
        LogPerfStep(QStringLiteral("Loading Cover Profile"));
        // The exact name "My Movies" selects the built-in profile; any other value, an empty one
        // included, is looked for as a profile file.
        if (Settings.CoverProfile != QStringLiteral("My Movies"))
            LoadOwnCoverProfile(Form, programDir, step);
        else
            LoadMyMoviesCoverProfile(Form, programDir, imagesFolder, black, transparent, step);
        Pump();

        // Made here and not earlier because its constructor takes the form's controls by name as
        // they are at this moment.
        tSkinLoader L(Form, skin, ahead.get());
        if (!Reload) {
            LoadSkinArtwork(Form, L, skin, step);
            LoadSkinBackgrounds(L, step);
        }

        LogPerfStep(QStringLiteral("Loading Link Icons"));
        // Runs on a reload as well, since the icons follow the links in the settings.
        LoadLinkIcons(L, programDir, step);
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[PreLoadCoverArt] ") + FaultText(e) + QStringLiteral("\r\nReload=") + TrueFalseText(Reload) +
            QStringLiteral(", Step = ") + step);
    }
}

void GetCoverProfiles()
{
    try {
        CoverProfiles = ListCoverProfiles(ProgramDir() + QStringLiteral("Cover Profiles/"));
        QMenu* menu = CoverProfileMenu();
        // The menu itself is kept and only refilled. clear() deletes the old entries that the menu
        // owns, and their connections go with them, so calling this again leaves no duplicates.
        menu->clear();
        for (const QString& name : CoverProfiles) {
            QAction* item = menu->addAction(name);
            // The action is also the context of the connection, so the captured pointer cannot be
            // used after the action has been deleted.
            QObject::connect(item, &QAction::triggered, item, [item] { SettingsScreens().CoverProfilesPopupClick(item); });
        }
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("GetCoverProfiles"), e);
    }
}

// Gives the same menu on each call and creates it if need be; it has no entries until
// GetCoverProfiles has run.
QMenu* Settings_PopupMenu_CoverProfile() { return CoverProfileMenu(); }


void LoadGIFAnimations(TForm1& Form, const QString& GIFName)
{
    // A fresh player for the sync icon, bound to ImageSyncGIF.
    Form.MainBars.ImageSyncGIF->Clear();
    // The old player goes before the new one is made, so two players never drive the same image.
    // The pointer is replaced straight away, before Pump can run other code that might use it.
    delete Form.MainBars.SyncIconWhiteGIFPlayer;
    Form.MainBars.SyncIconWhiteGIFPlayer = new ui::TGIFPlayer(&Form, QStringLiteral("SyncIconWhiteGIFPlayer"));
    Form.MainBars.SyncIconWhiteGIFPlayer->SetImage(Form.MainBars.ImageSyncGIF);
    Form.MainBars.SyncIconWhiteGIFPlayer->LoadFromFile(GIFName);
    Pump();
}
