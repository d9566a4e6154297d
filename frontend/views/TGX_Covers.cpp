/*
 * Composes the pictures of title covers, album covers and season banners as QImages. For a title,
 * PlanDVDCover picks the files and the frame, and ComposeDVDCover paints them between an under and
 * an over layer or warps the cover onto a box through ProjectImage. ComposeCDCover builds an album
 * cover in stages that log their own faults and let the next stage run. File pictures come through
 * a shared cache, which PrefetchCDCovers can fill beforehand. The databases, settings, cover
 * profile and skin pictures are globals and must be loaded before composing.
 */
#include "frontend/views/TGX_Covers.h"

#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/shell/TGX_MainVars.h"
#include "frontend/views/TGX_PictureCache.h"
#include "frontend/views/TGX_SkinArt.h"
#include "platform/CaseInsensitiveFile.h"
#include "platform/Exceptions.h"
#include "platform/Network.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_Types_Shared.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentMap>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QPainter>
#include <QRandomGenerator>
#include <QTransform>
#include <array>
#include <cmath>
#include <thread>
#include <vector>

// Choices 1 to 5 have their own pair; 6 and any other number share the grey default. The values
// are 0xAARRGGBB, as QColor::fromRgba takes them.
tColourPair CoverColourPair(int Choice)
{
    switch (Choice) {
    case 1:
        return {0xFFFF6347, 0xFFFFB6C1};
    case 2:
        return {0xFF3CB371, 0xFF008000};
    case 3:
        return {0xFF6495ED, 0xFF483D8B};
    case 4:
        return {0xFFFFD700, 0xFFB8860B};
    case 5:
        return {0xFFDDA0DD, 0xFF9932CC};
    default:
        return {0xFFD3D3D3, 0xFF696969};
    }
}

namespace {

// Gives a choice for CoverColourPair. When the CoverColourChoice hook is set, it decides instead
// of the random generator, which makes the colours predictable.
int ChooseColour()
{
    if (CoverColourChoice)
        return CoverColourChoice();
    // Re-seeded from the clock at every call.
    QRandomGenerator g(quint32(QDateTime::currentMSecsSinceEpoch() ^ (QDateTime::currentMSecsSinceEpoch() >> 32)) ^
        QRandomGenerator::system()->generate());
    // The upper bound is exclusive, so the result is 1 to 6, and 6 lands on the grey default pair.
    return int(g.bounded(1, 7));
}

// The picture of a file; with Fit above 0 a larger picture is decoded straight down to at most
// Fit x Fit (each side on its own: the picture is stretched to a square cell anyway).
QImage DecodePicture(const QString& path, int Fit = 0)
{
    // The size is asked for before the decoding, so a picture over the limit is refused without
    // its pixels being allocated.
    QImageReader r(path);
    // Rotation tags in the file are ignored, so the width and height checked here are those of the
    // stored pixels.
    r.setAutoTransform(false);
    const QSize full = r.size();
    if (!PictureSizeAllowed(full))
        throw EPictureTooLarge(QStringLiteral("The picture \"") + path + QStringLiteral("\" is too large (%1 x %2 pixels)").arg(full.width()).arg(full.height()));
    // With Fit 500 a picture of 2000 x 300 is decoded to 500 x 300; smaller pictures are never
    // enlarged. When the reader cannot tell the size, the picture is decoded in full.
    if (Fit > 0 && full.isValid() && (full.width() > Fit || full.height() > Fit))
        r.setScaledSize(QSize(std::min(full.width(), Fit), std::min(full.height(), Fit)));
    QImage img = r.read();
    if (img.isNull())
        throw EReadError(QStringLiteral("Cannot read the picture \"") + path + QStringLiteral("\": ") + r.errorString());
    // The fixed format lets the resampling code read the pixels as QRgb and blend them without
    // multiplying by alpha first.
    return img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Covers come back into view again and again: their pictures are decoded once (per size).
QImage ReadPicture(const QString& path, int Fit = 0)
{
    // The full-size picture is cached under the path alone, a reduced one under the path and its
    // Fit, so the two never stand in for each other.
    if (Fit <= 0)
        return CoverPictureCache().Get(path, [](const QString& p) { return DecodePicture(p); });
    return CoverPictureCache().Get(
        path, QString::number(Fit), [Fit](const QString& p) { return DecodePicture(p, Fit); });
}

// A Windows or local path as it is reached here, found without regard to case.
QString Local(const QString& path)
{
    if (path.isEmpty())
        return path;
    return ResolveCaseInsensitive(MapPath(path));
}

// A folder does not count as a file. A path built from an empty file name ends in a backslash and
// is therefore reported as not found.
bool FileExists(const QString& path) { return !path.isEmpty() && QFileInfo(Local(path)).isFile(); }

// Replaces one occurrence at most and returns the text unchanged when there is none. The case of
// the text is ignored in the search, and the rest of it is kept as it was.
QString ReplaceFirstCI(const QString& s, const QString& what, const QString& with)
{
    const int i = s.indexOf(what, 0, Qt::CaseInsensitive);
    if (i < 0)
        return s;
    QString out = s;
    out.replace(i, what.size(), with);
    return out;
}

// Writes the seconds since the timer's start with four decimals. The caller's text brings the
// closing bracket, giving for example "[0.0123] DPT Begin".
void PerfLine(QElapsedTimer& t, const QString& text)
{
    if (!Settings.PerfMon)
        return;
    AppendString(ProgramDir() + QStringLiteral("Logs/CreateCoverPerfLog.txt"),
        QLatin1Char('[') + QLocale::c().toString(t.nsecsElapsed() / 1e9, 'f', 4) + text);
}

// Runs fn(begin, end) over the rows 0..n-1 in a few slices on worker threads (each slice
// writes only its own rows).
template <typename Fn>
void ParallelRows(int n, Fn&& fn)
{
    // hardware_concurrency may return 0 when the count is unknown; the clamp then gives one
    // thread.
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    // A slice gets about 32 rows or more: 100 rows make at most 3 slices, and fewer than 64 rows,
    // or none, run directly on the calling thread.
    const int slices = std::min(threads, std::max(1, n / 32));
    if (slices <= 1) {
        fn(0, n);
        return;
    }
    std::vector<std::thread> workers;
    // Rounded up so that no row is left over: 100 rows in 3 slices give a step of 34 and the
    // ranges 0-34, 34-68 and 68-100.
    const int step = (n + slices - 1) / slices;
    for (int s = 1; s < slices; ++s) {
        const int b = s * step, e = std::min(n, b + step);
        if (b < e)
            workers.emplace_back([&fn, b, e] { fn(b, e); });
    }
    // The calling thread does the first slice itself and then waits for the others. The workers
    // hold fn by reference, so returning before the joins would leave them with a dead object. fn
    // must not throw, since an exception leaving a worker ends the program.
    fn(0, std::min(n, step));
    for (std::thread& w : workers)
        w.join();
}

// ---- Lanczos-3 ---------------------------------------------------------------------------------

constexpr int kLutRes = 256;

// The kernel for distances 0 to 3 in steps of 1/256, 769 entries. It is built at the first call,
// and the initialisation of a static local is thread-safe, so the row workers may be the first to
// ask.
const std::array<float, 3 * kLutRes + 1>& LanczosLut()
{
    static const auto lut = [] {
        std::array<float, 3 * kLutRes + 1> t{};
        for (int i = 0; i <= 3 * kLutRes; ++i) {
            const double x = double(i) / kLutRes;
            if (i == 0)
                t[std::size_t(i)] = 1;
            else if (x >= 3)
                t[std::size_t(i)] = 0;
            else {
                // This is sinc(x) * sinc(x / 3) written as one fraction. It would divide by zero
                // at x = 0, which is why entry 0 is set to the limit 1 above.
                const double px = M_PI * x;
                t[std::size_t(i)] = float(3 * std::sin(px) * std::sin(px / 3) / (px * px));
            }
        }
        return t;
    }();
    return lut;
}

inline float Lanczos3(float x)
{
    // The kernel is symmetric, so the sign is dropped. The distance is rounded to the nearest
    // entry: 1.5 reads entry 384, and a value just below 3 reads at most entry 768, the last one.
    x = std::fabs(x);
    if (x >= 3)
        return 0;
    return LanczosLut()[std::size_t(x * kLutRes + 0.5f)];
}

// The weights for one output pixel: W[k] belongs to source index Start + k. Start can be negative
// and the end can lie past the source, so readers must clamp the index.
struct tContrib
{
    int Start = 0;
    std::vector<float> W;
};

// Computes, for one axis, which source pixels feed each output pixel and how strongly. Both sizes
// must be above 0; LanczosResize checks that before calling.
std::vector<tContrib> Contributions(int srcN, int dstN)
{
    std::vector<tContrib> out;
    out.resize(std::size_t(dstN));
    const double scale = double(dstN) / srcN;
    // When shrinking, the kernel is widened by the same factor so that every source pixel counts.
    // From 100 to 50 pixels the stretch is 2 and the support 6; output pixel 0 then has its centre
    // at 1 and reads source indexes -5 to 7.
    const double stretch = scale < 1 ? 1 / scale : 1;
    const double support = 3 * stretch;
    for (int i = 0; i < dstN; ++i) {
        const double centre = (i + 0.5) / scale;
        const int first = int(std::floor(centre - support));
        const int last = int(std::ceil(centre + support));
        tContrib& c = out[std::size_t(i)];
        c.Start = first;
        double sum = 0;
        for (int j = first; j <= last; ++j) {
            const float w = Lanczos3(float((j + 0.5 - centre) / stretch));
            c.W.push_back(w);
            sum += w;
        }
        // Scaled to a sum of 1, so that an area of one colour keeps exactly that colour whatever
        // the rounding of the table.
        if (sum != 0)
            for (float& w : c.W)
                w = float(w / sum);
    }
    return out;
}

} // namespace

// Resizes in two passes, rows first and columns second, which costs far fewer multiplications than
// a full two-dimensional kernel. The aspect ratio is not kept: the result is w x h as asked. A
// null picture or a size of 0 or less throws.
QImage LanczosResize(const QImage& Src, int w, int h)
{
    if (Src.isNull() || w <= 0 || h <= 0)
        throw EArgumentException(QStringLiteral("Invalid picture size"));
    const QImage src = Src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int sw = src.width(), sh = src.height();
    // The weights depend on the column or the row alone, so they are computed once and shared
    // read-only by the workers.
    const auto cx = Contributions(sw, w);
    const auto cy = Contributions(sh, h);
    // Horizontal pass into floats (premultiplied), then vertical pass.
    std::vector<float> mid(std::size_t(w) * std::size_t(sh) * 4);
    // The buffer holds w columns by sh source rows with four floats a pixel, in the order alpha,
    // red, green, blue. Values below 0 or above 255, which the kernel's negative lobes can give,
    // are kept here and clamped after the second pass.
    ParallelRows(sh, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            float* out = mid.data() + std::size_t(y) * std::size_t(w) * 4;
            for (int x = 0; x < w; ++x) {
                const tContrib& c = cx[std::size_t(x)];
                float a = 0, r = 0, g = 0, b = 0;
                for (std::size_t k = 0; k < c.W.size(); ++k) {
                    // Past the edge the outermost pixel is repeated, so the border does not
                    // darken.
                    const int sx = std::clamp(c.Start + int(k), 0, sw - 1);
                    const QRgb p = line[sx];
                    const float wk = c.W[k];
                    a += wk * qAlpha(p);
                    r += wk * qRed(p);
                    g += wk * qGreen(p);
                    b += wk * qBlue(p);
                }
                out[x * 4 + 0] = a;
                out[x * 4 + 1] = r;
                out[x * 4 + 2] = g;
                out[x * 4 + 3] = b;
            }
        }
    });
    QImage dst(w, h, QImage::Format_ARGB32_Premultiplied);
    // May start only when the first pass is complete, because an output row reads several rows of
    // the buffer. ParallelRows joins its workers before returning, which guarantees that.
    ParallelRows(h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const tContrib& c = cy[std::size_t(y)];
            QRgb* line = reinterpret_cast<QRgb*>(dst.scanLine(y));
            for (int x = 0; x < w; ++x) {
                float a = 0, r = 0, g = 0, b = 0;
                for (std::size_t k = 0; k < c.W.size(); ++k) {
                    const int sy = std::clamp(c.Start + int(k), 0, sh - 1);
                    const float* p = mid.data() + (std::size_t(sy) * std::size_t(w) + std::size_t(x)) * 4;
                    const float wk = c.W[k];
                    a += wk * p[0];
                    r += wk * p[1];
                    g += wk * p[2];
                    b += wk * p[3];
                }
                // Alpha is rounded first and then limits the colours, because a premultiplied
                // colour may not exceed its alpha. With alpha 120.4 and red 130.2 the pixel gets
                // 120 for both.
                const int ia = std::clamp(int(a + 0.5f), 0, 255);
                line[x] = qRgba(std::clamp(int(r + 0.5f), 0, ia), std::clamp(int(g + 0.5f), 0, ia),
                    std::clamp(int(b + 0.5f), 0, ia), ia);
            }
        }
    });
    return dst;
}

// Draws Src into the quadrilateral C of Dest, blending over what is there. The corners go
// clockwise from the top left, matching the order of the rectangle below. Bad corners throw before
// Dest is changed.
void ProjectImage(QImage& Dest, const QImage& Src, const RProjectiveCoordinates& C)
{
    const QPolygonF quad({QPointF(C.X0, C.Y0), QPointF(C.X1, C.Y1), QPointF(C.X2, C.Y2), QPointF(C.X3, C.Y3)});
    const QRectF bounds = quad.boundingRect();
    // QRect takes its second point as inclusive, hence the -1: bounds from 10 to 110 give the
    // pixels 10 to 109, a width of 100.
    const QRect R(QPoint(int(std::nearbyint(bounds.left())), int(std::nearbyint(bounds.top()))),
        QPoint(int(std::nearbyint(bounds.right())) - 1, int(std::nearbyint(bounds.bottom())) - 1));
    if (R.width() <= 0 || R.height() <= 0)
        throw EArgumentException(QStringLiteral("The box corners enclose no area"));
    // The picture resampled to the corners' bounds, its border made transparent.
    QImage src = LanczosResize(Src, R.width(), R.height());
    const int sw = src.width(), sh = src.height();
    // The sampling below repeats edge pixels when it reaches outside. With a transparent rim it
    // repeats transparency, so the slanted edges of the box fade out instead of showing hard
    // steps.
    for (int x = 0; x < sw; ++x) {
        src.setPixel(x, 0, 0);
        src.setPixel(x, sh - 1, 0);
    }
    for (int y = 0; y < sh; ++y) {
        src.setPixel(0, y, 0);
        src.setPixel(sw - 1, y, 0);
    }
    QTransform forward;
    const QPolygonF rect({QPointF(0, 0), QPointF(sw, 0), QPointF(sw, sh), QPointF(0, sh)});
    if (!QTransform::quadToQuad(rect, quad, forward))
        throw EArgumentException(QStringLiteral("The box corners do not form a quadrilateral"));
    // The pixels of Dest are walked and traced back into the picture through the inverse. Going
    // forward from the picture instead could leave holes where it is stretched.
    bool invertible = false;
    const QTransform inverse = forward.inverted(&invertible);
    if (!invertible)
        throw EArgumentException(QStringLiteral("The box corners do not form a quadrilateral"));
    // The loops write QRgb values straight into the rows, which is valid only for this 32-bit
    // premultiplied layout.
    if (Dest.format() != QImage::Format_ARGB32_Premultiplied)
        Dest = Dest.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Corners may lie outside Dest; just the overlap is drawn. With no overlap the height is 0 and
    // nothing is written.
    const QRect area = R.intersected(Dest.rect());
    const QRgb* srcBits = reinterpret_cast<const QRgb*>(src.constBits());
    const int stride = int(src.bytesPerLine() / 4);
    uchar* destBits = Dest.bits(); // detached once, before the workers write their rows
    const qsizetype destStride = Dest.bytesPerLine();
    ParallelRows(area.height(), [&](int r0, int r1) {
        for (int y = area.top() + r0; y < area.top() + r1; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(destBits + y * destStride);
            for (int x = area.left(); x <= area.right(); ++x) {
                // The centre of the pixel is mapped, not its corner, and the 0.5 taken off again
                // turns the position into an index relative to the source pixel centres.
                const QPointF s = inverse.map(QPointF(x + 0.5, y + 0.5));
                const double u = s.x() - 0.5, v = s.y() - 0.5;
                // Points more than half a pixel outside the picture leave Dest as it is. This also
                // covers the parts of the bounding rectangle that lie outside the slanted
                // quadrilateral.
                if (u < -0.5 || v < -0.5 || u >= sw - 0.5 || v >= sh - 0.5)
                    continue;
                // Six source pixels per axis cover the kernel's reach of 3 on both sides. For u =
                // 10.25 they are 8 to 13, at distances from 2.25 to -2.75.
                const int u0 = int(std::floor(u)), v0 = int(std::floor(v));
                float wx[6], wy[6], sx = 0, sy = 0;
                for (int k = 0; k < 6; ++k) {
                    wx[k] = Lanczos3(float(u - (u0 - 2 + k)));
                    wy[k] = Lanczos3(float(v - (v0 - 2 + k)));
                    sx += wx[k];
                    sy += wy[k];
                }
                float a = 0, r = 0, g = 0, b = 0;
                for (int j = 0; j < 6; ++j) {
                    const int yy = std::clamp(v0 - 2 + j, 0, sh - 1);
                    const QRgb* row = srcBits + std::size_t(yy) * std::size_t(stride);
                    for (int i = 0; i < 6; ++i) {
                        const float w = wx[i] * wy[j];
                        const QRgb p = row[std::clamp(u0 - 2 + i, 0, sw - 1)];
                        a += w * qAlpha(p);
                        r += w * qRed(p);
                        g += w * qGreen(p);
                        b += w * qBlue(p);
                    }
                }
                // The six weights of an axis rarely add up to exactly 1, so the sums are divided
                // by the total weight.
                const float norm = 1.0f / (sx * sy);
                const int ia = std::clamp(int(a * norm + 0.5f), 0, 255);
                if (ia == 0)
                    continue;
                const int ir = std::clamp(int(r * norm + 0.5f), 0, ia), ig = std::clamp(int(g * norm + 0.5f), 0, ia),
                          ib = std::clamp(int(b * norm + 0.5f), 0, ia);
                // Source-over for premultiplied colours: the old pixel is kept in the share 255 -
                // ia, and 127 rounds the division. An opaque pixel stays opaque: with ia 128 the
                // old alpha 255 adds 127, again 255.
                const QRgb d = line[x];
                const int inv = 255 - ia;
                line[x] = qRgba(ir + (qRed(d) * inv + 127) / 255, ig + (qGreen(d) * inv + 127) / 255,
                    ib + (qBlue(d) * inv + 127) / 255, ia + (qAlpha(d) * inv + 127) / 255);
            }
        }
    });
}

// Finds the file, reads it at full size through the cache and leaves the drawing to ProjectImage.
// Dest must already have its final size, as it is drawn into and not resized.
void DoProjectiveTransformation(QImage& Dest, const QString& SrcFilename, const RProjectiveCoordinates& Corners)
{
    QElapsedTimer t;
    t.start();
    PerfLine(t, QStringLiteral("] DPT Begin"));
    const QString local = Local(SrcFilename);
    if (!QFileInfo(local).isFile())
        throw Exception(QStringLiteral("can't find input file ") + SrcFilename);
    PerfLine(t, QStringLiteral("] DPT Created SrcImage & ProjectiveTransformation"));
    PerfLine(t, QStringLiteral("] DPT Created SrcBitmap, TkernelResmaple and TempBitmap"));
    const QImage src = ReadPicture(local);
    PerfLine(t, QStringLiteral("] DPT Loaded SrcImage"));
    PerfLine(t, QStringLiteral("] DPT Assigned SrcImage to SrcBitmap"));
    PerfLine(t, QStringLiteral("] DPT Defined Rectangles"));
    ProjectImage(Dest, src, Corners);
    // These lines are written after ProjectImage has returned, so their times show when the whole
    // drawing was done and not how long the named steps took.
    PerfLine(t, QStringLiteral("] DPT TempBitmap.SetSize & StretchTransfer complete"));
    PerfLine(t, QStringLiteral("] DPT SrcBitmap.SetSize & TempBitmap.DrawTo complete"));
    PerfLine(t, QStringLiteral("] DPT SrcRect := FloatRect complete"));
    PerfLine(t, QStringLiteral("] DPT Transform complete"));
    PerfLine(t, QStringLiteral("] DPT END"));
}

// Turns a cover's path into that of the box picture beside it, changing the file name but not the
// folder. "poster.jpg" becomes "boxset.png", "movie-folder.jpg" becomes "movie-boxset.png", and
// another name such as "Front.jpg" becomes "Front.boxset.png".
QString BoxSetFileName(const QString& CoverPath)
{
    const int cut = std::max(CoverPath.lastIndexOf(QLatin1Char('\\')), CoverPath.lastIndexOf(QLatin1Char('/'))) + 1;
    QString name = CoverPath.mid(cut);
    name = ReplaceFirstCI(name, QStringLiteral("poster.jpg"), QStringLiteral("boxset.png"));
    name = ReplaceFirstCI(name, QStringLiteral("folder.jpg"), QStringLiteral("boxset.png"));
    name = ReplaceFirstCI(name, QStringLiteral("mymovies-front.jpg"), QStringLiteral("boxset.png"));
    // Must stay last. The rules above remove the ".jpg" of the names they match, so this one
    // applies to the remaining names; a name without ".jpg" comes back unchanged.
    name = ReplaceFirstCI(name, QStringLiteral(".jpg"), QStringLiteral(".boxset.png"));
    return CoverPath.left(cut) + name;
}

// ---- title covers ------------------------------------------------------------------------------

namespace {

// On these screens a series or collection gets the ordinary framed cover unless the caller forces
// the box. The answer depends on the global Row, so the same title can be planned differently from
// one screen to the next.
bool FlatRow()
{
    switch (Row) {
    case RowFanArt:
    case RowFanArtZoom:
    case RowActorCrewDetail:
    case RowSeriesFanArt:
    case RowSeriesFanArtZoom:
    case RowBoxSetDetail:
    case RowBoxFanArt:
    case RowBoxFanArtZoom:
        return true;
    default:
        return false;
    }
}

// The frame number is also the index into CoverProfile.Covers. Under and Over must map it alike,
// or the two layers around a cover would belong to different cases.
const QImage& Under(int frame)
{
    switch (frame) {
    case 1:
        return Covers.iHDDVD_Under.Image();
    case 2:
        return Covers.iBluRay_Under.Image();
    case 3:
        return Covers.i4KUltra_Under.Image();
    default:
        return Covers.iDVD_Under.Image();
    }
}

const QImage& Over(int frame)
{
    switch (frame) {
    case 1:
        return Covers.iHDDVD_Over.Image();
    case 2:
        return Covers.iBluRay_Over.Image();
    case 3:
        return Covers.i4KUltra_Over.Image();
    default:
        return Covers.iDVD_Over.Image();
    }
}

// Stretches the picture to the target and leaves the canvas untouched when there is none, so an
// absent skin picture is no error.
void DrawWhole(QPainter& p, const QRect& target, const QImage& img)
{
    if (!img.isNull())
        p.drawImage(target, img);
}

} // namespace

// Decides what a cover is made of without decoding a picture: box or framed cover, which frame,
// and which files. The paths it returns are resolved for this machine, or empty. An index outside
// the title list throws.
tDVDCoverPlan PlanDVDCover(int X, bool Back, bool ForceBoxSet)
{
    if (X < 0 || X >= MovieDB.Title.size())
        throw ERangeError(QStringLiteral("Title index %1 out of range").arg(X));
    const tTitle& t = MovieDB.Title[X];
    tDVDCoverPlan plan;
    plan.BoxSet = CoverProfile.Boxset.Loaded && (t.TVSeriesParent || t.SeriesBoxSetParent || t.MediaType == mtCols) &&
        (ForceBoxSet || !FlatRow());
    // A digital copy uses the DVD type. A type outside 0 to 3, or one whose frame is not loaded,
    // falls back to frame 1, then 2, and finally 0.
    int dt = t.DiscType == dtDigitalCopy ? int(dtDVD) : int(t.DiscType);
    if (dt < 0 || dt > 3 || !CoverProfile.Covers[std::size_t(dt)].Loaded)
        dt = CoverProfile.Covers[1].Loaded ? 1 : CoverProfile.Covers[2].Loaded ? 2
                                                                               : 0;
    plan.Frame = dt;

    const bool localArt = Settings.LocalArt;
    auto folderPath = [&](const QString& n) {
        return Settings.UseQHB ? QHBShareDir + t.ID + QLatin1Char('\\') + n : t.Directory + QLatin1Char('\\') + n;
    };
    auto cachePath = [&](const QString& n) { return ArtCacheDir + t.ID + QLatin1Char('\\') + n; };
    QString F;
    bool missing = false;
    if (Back) {
        if (localArt) {
            // With local art on, the cached copy is preferred, and the title's own picture is used
            // when the cache has none.
            F = cachePath(t.ImgCoverBack);
            if (t.ImgCoverBack.isEmpty() || !FileExists(F)) {
                if (t.ImgCoverBack.isEmpty())
                    missing = true;
                else
                    F = folderPath(t.ImgCoverBack);
            }
        } else if (t.ImgCoverBack.isEmpty()) {
            missing = true;
        } else {
            F = t.Directory + QLatin1Char('\\') + t.ImgCoverBack;
        }
    } else {
        QString P;
        // A movie poster, when wanted and present, goes before the other front pictures; the
        // cached copy is tried before the one on the share. P stays empty when neither exists.
        if (t.MediaType == mtMovie && UseQHB && Settings.UseMoviePosters) {
            if (localArt && FileExists(cachePath(QStringLiteral("movie-folder.jpg"))))
                P = cachePath(QStringLiteral("movie-folder.jpg"));
            else if (FileExists(QHBShareDir + t.ID + QStringLiteral("\\movie-folder.jpg")))
                P = QHBShareDir + t.ID + QStringLiteral("\\movie-folder.jpg");
        }
        // The order is poster, cached folder picture, folder picture, front cover. The last two
        // are chosen by whether the title names them; whether the file is there is checked once
        // for all cases further down.
        if (!P.isEmpty())
            F = P;
        else if (localArt && !t.ImgFolder.isEmpty() && FileExists(cachePath(t.ImgFolder)))
            F = cachePath(t.ImgFolder);
        else if (!t.ImgFolder.isEmpty())
            F = folderPath(t.ImgFolder);
        else if (!t.ImgCoverFront.isEmpty())
            F = folderPath(t.ImgCoverFront);
        else
            missing = true;
        // Looks for a finished box picture belonging to the chosen cover. When none is found
        // BoxSetFile stays empty, and ComposeDVDCover warps the flat cover onto the box instead.
        if (plan.BoxSet) {
            QString B;
            if (localArt) {
                const QString first = !P.isEmpty() ? ReplaceFirstCI(P, QStringLiteral("folder.jpg"), QStringLiteral("boxset.png"))
                                                   : BoxSetFileName(cachePath(t.ImgFolder));
                if (FileExists(first)) {
                    B = first;
                } else {
                    // The cache had no box picture, so the one next to the original cover is
                    // tried, in the same order of preference as the cover itself.
                    const QString second = !P.isEmpty() ? BoxSetFileName(P)
                        : !t.ImgFolder.isEmpty()        ? BoxSetFileName(folderPath(t.ImgFolder))
                        : !t.ImgCoverFront.isEmpty()    ? BoxSetFileName(folderPath(t.ImgCoverFront))
                                                        : first;
                    if (FileExists(second))
                        B = second;
                }
            } else {
                const QString cand = !P.isEmpty() ? QHBShareDir + t.ID + QStringLiteral("\\movie-boxset.png") : BoxSetFileName(F);
                if (!F.isEmpty() && FileExists(cand))
                    B = cand;
            }
            plan.BoxSetFile = B.isEmpty() ? QString() : Local(B);
        }
    }
    if (!missing && !FileExists(F))
        missing = true;
    plan.Missing = missing;
    plan.File = missing ? QString() : Local(F);
    return plan;
}

QImage ComposeDVDCover(int X, bool Back, bool ForceBoxSet)
{
    const tDVDCoverPlan plan = PlanDVDCover(X, Back, ForceBoxSet);
    const tTitle& t = MovieDB.Title[X];
    const int W = CoverProfile.Width, H = CoverProfile.Height;
    if (plan.BoxSet) {
        QImage out;
        if (plan.Missing) {
            out = Covers.iBoxSetMissing.Image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        } else {
            const QImage& boxSet = Covers.iBoxSet.Image();
            // Without a box template an empty canvas is used, at least 1 x 1 so that it can be
            // painted on even when the profile's sizes are 0.
            QImage tmpl = boxSet.isNull() ? QImage(std::max(W, 1), std::max(H, 1), QImage::Format_ARGB32_Premultiplied)
                                          : boxSet.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            if (boxSet.isNull())
                tmpl.fill(Qt::transparent);
            if (!plan.BoxSetFile.isEmpty()) {
                const QImage b = ReadPicture(plan.BoxSetFile);
                QPainter p(&tmpl);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(QRect(0, 0, 272, 343), b);
            } else {
                // No finished box picture exists, so the flat cover is projected onto the
                // template's front face. The corners are handed over clockwise from the top left,
                // as ProjectImage expects.
                const tBoxSet& bs = CoverProfile.Boxset;
                RProjectiveCoordinates c;
                c.X0 = bs.TopLeftX;
                c.Y0 = bs.TopLeftY;
                c.X1 = bs.TopRightX;
                c.Y1 = bs.TopRightY;
                c.X2 = bs.BotRightX;
                c.Y2 = bs.BotRightY;
                c.X3 = bs.BotLeftX;
                c.Y3 = bs.BotLeftY;
                DoProjectiveTransformation(tmpl, plan.File, c);
            }
            out = tmpl;
        }
        // The badges are painted last to lie on top of the artwork. The test for null matters
        // because the picture for a missing box may itself be absent.
        if (Settings.ShowOverlays && !out.isNull()) {
            const bool watched = UseQHB ? GetWatchedStatus(X, -1, -1, -1.0, true, false) : t.BoxSetWatched;
            const bool watchList = UseQHB ? GetWatchListStatus(X) : t.WatchList;
            QPainter p(&out);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            if (watched)
                DrawWhole(p, QRect(231, 25, 33, 30), SkinImage(QStringLiteral("ImageGreenCheck")));
            if (watchList)
                DrawWhole(p, QRect(0, 0, 30, 42), SkinImage(QStringLiteral("ImageWatchListRibbon")));
            if (t.New && !Covers.iNew.IsNull())
                p.drawImage(QPoint(0, H - Covers.iNew.Image().height()), Covers.iNew.Image());
        }
        return out;
    }

    if (Back && plan.Missing)
        return QImage();
    const QImage& under = Under(plan.Frame);
    // The layers go from back to front: case, cover, case overlay, badges. Painting happens on a
    // converted picture, so the shared one in Covers is not altered.
    QImage work = under.isNull() ? QImage(std::max(W, 1), std::max(H, 1), QImage::Format_ARGB32_Premultiplied)
                                 : under.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (under.isNull())
        work.fill(Qt::transparent);
    const tCover& frame = CoverProfile.Covers[std::size_t(plan.Frame)];
    const QImage cover = plan.Missing ? Covers.iMissing.Image() : ReadPicture(plan.File);
    QPainter p(&work);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    DrawWhole(p, QRect(frame.PositionX, frame.PositionY, frame.MaxWidth, frame.MaxHeight), cover);
    const QImage& over = Over(plan.Frame);
    // Source and target are the same size, so the overlay is drawn unscaled and cut off at W x H.
    if (!over.isNull())
        p.drawImage(QRect(0, 0, W, H), over, QRect(0, 0, W, H));
    if (!Back && Settings.ShowOverlays) {
        const bool watched = UseQHB ? GetWatchedStatus(X, -1, -1, -1.0, false, false) : t.WatchedTGX;
        const bool watchList = UseQHB ? GetWatchListStatus(X) : t.WatchList;
        if (watched)
            DrawWhole(p, QRect(212, 10, 33, 30), SkinImage(QStringLiteral("ImageGreenCheck")));
        if (watchList)
            DrawWhole(p, QRect(0, 0, 30, 42), SkinImage(QStringLiteral("ImageWatchListRibbon")));
        if (t.New && !Covers.iNew.IsNull())
            p.drawImage(QPoint(0, H - Covers.iNew.Image().height()), Covers.iNew.Image());
        // Drawn at half size in the bottom right corner. The drive badge below uses the same
        // corner and is painted after it, so it lies on top when both apply.
        if (!t.Online && !Covers.iOffline.IsNull()) {
            const QImage& offline = Covers.iOffline.Image();
            const int w = offline.width() / 2, h = offline.height() / 2;
            p.drawImage(QRect(W - w, H - h, w, h), offline);
        }
        if (t.InDrive) {
            const ui::TPicture& badgePicture = t.DiscType == dtDVD ? Covers.iInDriveDVD
                : t.DiscType == dtHDDVD                            ? Covers.iInDriveHD
                : t.DiscType == dtBluray                           ? Covers.iInDriveBD
                : t.DiscType == dt4KUltraHD                        ? Covers.iInDriveHD
                                                                   : Covers.iInDrive;
            const QImage& badge = badgePicture.Image();
            if (!badge.isNull())
                p.drawImage(QPoint(W - badge.width(), H - badge.height()), badge);
        }
    }
    // The painter has to finish before the picture it paints on is handed out.
    p.end();
    return work;
}

// Draws a 758 x 140 button with the translated word for season and the number. If the text or
// colour cannot be determined, the fault is logged and the banner is drawn with what is known so
// far.
QImage CreateMissingBanner(int Season)
{
    QString text;
    tColourPair colours{0xFF49688D, 0xFFFFFFFF};
    try {
        text = Translation->fSeason + QLatin1Char(' ') + QString::number(Season);
        // The season button settings 2 and 4 keep the fixed blue and white; the others get a
        // random pair.
        if (Settings.SeasonButtons != 2 && Settings.SeasonButtons != 4)
            colours = CoverColourPair(ChooseColour());
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("CreateMissingBanner-S&C"), e);
    }
    QImage img(758, 140, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor::fromRgba(colours.Fill));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(68);
    p.setFont(f);
    p.setPen(QColor::fromRgba(colours.Text));
    p.drawText(QRect(10, 5, 738, 130), Qt::AlignCenter | Qt::TextSingleLine, text);
    return img;
}

// ---- album covers ------------------------------------------------------------------------------

QString WrapAlbumName(const QString& Album)
{
    // Breaks an album name into short upper-case lines for the large type of a placeholder cover.
    // Names of one or two characters are returned as they are, without the change to upper case.
    if (Album.size() <= 2)
        return Album;
    const QStringList words = Album.toUpper().split(QLatin1Char(' '));
    const QString crlf = QStringLiteral("\r\n");
    QString out;
    int L = 0, lines = 1;
    for (const QString& w : words) {
        // Once the fifth line has been counted the remaining words are dropped, even if one would
        // still fit on it.
        if (lines >= 5)
            break;
        const int n = int(w.size());
        // A word of nine or more letters is cut once after the eighth: "CHRISTMAS" becomes
        // "CHRISTMA" and "S", and L goes on from 1. The rest of a very long word is not cut again.
        if (n >= 9) {
            if (L > 0)
                out += crlf;
            out += w.left(8) + crlf + w.mid(8);
            L = n - 8;
            ++lines;
        } else if (L == 0) {
            out += w;
            L = n;
        } else if (L + 1 + n <= 8) {
            // L is the length of the current line, and the 1 is the space. "The Dark Side of the
            // Moon" becomes "THE DARK", "SIDE OF" and "THE MOON": DARK fits with 3 + 1 + 4 = 8,
            // while SIDE would need 13.
            out += QLatin1Char(' ') + w;
            L += 1 + n;
        } else {
            out += crlf + w;
            L = n;
            ++lines;
        }
    }
    return out;
}

QImage CreateMissingCDCover(int Index)
{
    // Drawn at twice the display size, which leaves detail for the later scaling. The type gets
    // smaller as the number of rows grows.
    const int size = std::max(2 * CDCoverSize, 1);
    const int fontSize = RowCount == 4 ? 51 : RowCount == 5 ? 40
                                                            : 68;
    tColourPair colours = CoverColourPair(6);
    try {
        colours = CoverColourPair(ChooseColour());
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("CreateMissingCDCover-S&C"), e);
    }
    QString text;
    try {
        // The error is thrown and caught right here, so a bad index is logged and still yields a
        // coloured cover, just without a name.
        if (Index < 0 || Index >= MusicDB.Albums.size())
            throw ERangeError(QStringLiteral("Album index %1 out of range").arg(Index));
        text = WrapAlbumName(MusicDB.Albums[Index].Album);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("CreateMissingCDCover-Parsing"), e);
    }
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor::fromRgba(colours.Fill));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(fontSize);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor::fromRgba(colours.Text));
    QString drawn = text;
    drawn.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    p.drawText(QRect(10, 5, size - 20, size - 10), Qt::AlignLeft | Qt::AlignTop, drawn);
    const QImage overlay = SkinImage(QStringLiteral("MissingCDCoverOverlay"));
    // A skin picture of one pixel or none counts as absent. Otherwise its top left 420 x 420 is
    // stretched over the cover at a quarter of full strength.
    if (overlay.width() > 1) {
        p.setOpacity(0.25);
        p.drawImage(QRect(0, 0, size, size), overlay, QRect(0, 0, 420, 420));
    }
    return img;
}

// Averages each pixel with its vertical neighbours and leaves alpha alone. It works in place from
// the top, so the row above is already smoothed when it is read: a column 0, 90, 0 becomes 60, 50,
// 33.
void SmoothVertical(QImage& Img)
{
    if (Img.isNull())
        return;
    if (Img.format() != QImage::Format_ARGB32 && Img.format() != QImage::Format_ARGB32_Premultiplied)
        Img = Img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = Img.width(), h = Img.height();
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(Img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The first row has nothing above it and uses the row below twice; the last row
            // likewise repeats the row above. A picture of one row keeps its colours.
            const QRgb above = y > 0 ? reinterpret_cast<const QRgb*>(Img.constScanLine(y - 1))[x]
                : h > 1              ? reinterpret_cast<const QRgb*>(Img.constScanLine(y + 1))[x]
                                     : line[x];
            const QRgb below = y + 1 < h ? reinterpret_cast<const QRgb*>(Img.constScanLine(y + 1))[x] : above;
            const QRgb p = line[x];
            line[x] = qRgba((qRed(above) + qRed(p) + qRed(below)) / 3, (qGreen(above) + qGreen(p) + qGreen(below)) / 3,
                (qBlue(above) + qBlue(p) + qBlue(below)) / 3, qAlpha(p));
        }
    }
}

namespace {

// A lost network drive is probed at most once per drive every 30 s.
void LostDriveRule(const QString& F, const QString& Location)
{
    // The rule concerns drive letters alone. The letter is put in upper case so that "d:" and "D:"
    // share one waiting time.
    if (F.size() < 2 || F[1] != QLatin1Char(':'))
        return;
    const QChar letter = F[0].toUpper();
    if (letter < QLatin1Char('A') || letter > QLatin1Char('Z'))
        return;
    QString folder = Location;
    if (!folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('\\');
    // If the album's folder can be reached, the drive is connected and merely the picture is
    // absent, so nothing needs refreshing.
    if (QFileInfo(Local(folder)).isDir())
        return;
    const qint64 now = AlbumDriveClock ? AlbumDriveClock() : QDateTime::currentMSecsSinceEpoch();
    const auto it = AlbumDriveProbes.constFind(letter);
    // After a probe at 100000 ms another is skipped up to 129999 and allowed from 130000. The time
    // is stored before the refresh, so a refresh that fails counts as well.
    if (it != AlbumDriveProbes.constEnd() && now - *it < 30000)
        return;
    AlbumDriveProbes.insert(letter, now);
    if (AlbumDriveRefresh)
        AlbumDriveRefresh(letter);
    else
        RefreshMappedDrive(letter);
}

template <typename Fn>
void Stage(const char* tag, bool& result, Fn&& fn)
{
    // Runs one step of a cover and turns an exception into a log entry and a false result. It
    // never sets the result to true, so an earlier failure is not wiped out by a later success.
    try {
        fn();
    } catch (const std::exception& e) {
        ReportCoverFault(QString::fromLatin1(tag), e);
        result = false;
    }
}

} // namespace

void ReportCoverFault(const QString& Routine, const std::exception& e)
{
    // An oversized picture would fail again whenever its cover comes into view, so its message is
    // logged once per run. Other faults are logged each time.
    if (!dynamic_cast<const EPictureTooLarge*>(&e)) {
        ReportError(Routine, e);
        return;
    }
    static QMutex lock;
    static QSet<QString> logged;
    const QString text = FormatFault(Routine, e);
    {
        // The lock guards the set when covers are made on several threads. It is released before
        // the log file is written, so nobody waits for the disk.
        QMutexLocker l(&lock);
        if (logged.contains(text))
            return;
        logged.insert(text);
    }
    AppendString(ErrorLogFile.isEmpty() ? ProgramPath(QStringLiteral("TGX_ErrorLog.txt")) : ErrorLogFile, LogSafeText(text));
}

void PrefetchCDCovers(const QList<int>& Indexes, int Fit)
{
    // The files are found here on the calling thread; only the decoding runs on the pool.
    QStringList files;
    for (int i : Indexes) {
        if (i < 0 || i >= MusicDB.Albums.size())
            continue;
        const tMusic& album = MusicDB.Albums[i];
        const QString cached = AlbumCacheDir + album.ID + QStringLiteral("_Folder.jpg");
        const QString folder = album.Location + QStringLiteral("Folder.jpg");
        // The choice must match that of ComposeCDCover, cached copy first and then the album's
        // folder, because the decoded picture is found again by its path. Fit has to match for the
        // same reason.
        if (Settings.LocalAlbumArt && FileExists(cached))
            files << Local(cached);
        else if (FileExists(folder))
            files << Local(folder);
    }
    // A single picture gains nothing from the pool; it is decoded when its cover is made.
    if (files.size() < 2)
        return;
    // Blocks until all the files are decoded, so the covers made afterwards find them in the
    // cache.
    QtConcurrent::blockingMap(files, [Fit](const QString& f) {
        try {
            ReadPicture(f, Fit);
        } catch (...) {
            // reported when the cover itself is made
        }
    });
}

// Makes an album cover, plain or in a shadowed frame, and optionally scales it to Size. In a
// frame, Result tells whether the album's own picture was used; without one, a placeholder also
// counts as true. A failed stage makes it false. A bad index throws before any stage starts.
tCDCoverResult ComposeCDCover(int Index, bool Border, bool Resize, int Size, int Fit)
{
    tCDCoverResult r;
    if (Index < 0 || Index >= MusicDB.Albums.size())
        throw ERangeError(QStringLiteral("Album index %1 out of range").arg(Index));
    const tMusic& album = MusicDB.Albums[Index];
    QString F;
    bool found = false;
    if (Settings.LocalAlbumArt && FileExists(AlbumCacheDir + album.ID + QStringLiteral("_Folder.jpg"))) {
        F = AlbumCacheDir + album.ID + QStringLiteral("_Folder.jpg");
        found = true;
    } else {
        F = album.Location + QStringLiteral("Folder.jpg");
        // A missing file may mean a dropped network drive, so the drive is refreshed if due and
        // the file is looked for once more.
        if (!FileExists(F))
            LostDriveRule(F, album.Location);
        found = FileExists(F);
    }
    if (!Border) {
        if (found) {
            r.Result = true;
            // Fit applies only when the picture is returned as it is; when it is scaled below, the
            // full-size picture is the better source.
            Stage("CreateCDCover-LBM", r.Result, [&] { r.Picture = ReadPicture(Local(F), Resize ? 0 : Fit); });
        } else {
            r.Result = true;
            Stage("CreateCDCover-TGXDC", r.Result, [&] { r.Picture = CreateMissingCDCover(Index); });
        }
    } else {
        // The stage sets r.Result itself to tell a real cover from a placeholder, so its own
        // failure is tracked apart in ok and merged afterwards.
        bool ok = true;
        QImage temp;
        Stage("CreateCDCover-LTBM", ok, [&] {
            if (found) {
                temp = ReadPicture(Local(F));
                r.Result = true;
            } else {
                temp = CreateMissingCDCover(Index);
                r.Result = false;
            }
        });
        if (!ok)
            r.Result = false;
        Stage("CreateCDCover-ACSB", r.Result, [&] {
            // The shadow picture is the canvas. The cover is painted into it at 25, 25 with 560 x
            // 560, and the border goes over the same square at half strength, so this order must
            // be kept.
            r.Picture = SkinImage(QStringLiteral("ImageCDCoverShadow")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        });
        Stage("CreateCDCover-CCOSBM", r.Result, [&] {
            QPainter p(&r.Picture);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            if (!temp.isNull())
                p.drawImage(QRect(25, 25, 560, 560), temp);
        });
        Stage("CreateCDCover-DBOBM", r.Result, [&] {
            QPainter p(&r.Picture);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.setOpacity(0.5);
            p.drawImage(QRect(25, 25, 560, 560), SkinImage(QStringLiteral("ImageCDCoverBorder")), QRect(0, 0, 560, 560));
        });
    }
    if (Resize) {
        QImage small;
        Stage("CreateCDCover-Resize-A", r.Result, [&] {
            small = QImage(std::max(Size, 1), std::max(Size, 1), QImage::Format_ARGB32_Premultiplied);
            small.fill(Qt::transparent);
            QPainter p(&small);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(0, 0, Size, Size), r.Picture);
        });
        // Smoothing comes before the drop shadow is painted, so it softens the scaled cover but
        // not the shadow. If the scaling stage left no picture, it does nothing.
        Stage("CreateCDCover-Resize-B", r.Result, [&] { SmoothVertical(small); });
        Stage("CreateCDCover-Resize-C", r.Result, [&] {
            r.Picture = small;
            QPainter p(&r.Picture);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(0, 0, Size, Size), SkinImage(QStringLiteral("ImageMusicSSDropShadow")), QRect(0, 0, 350, 350));
        });
    }
    return r;
}
