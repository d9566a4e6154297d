#include "platform/ImageScaling.h"

#include "platform/Exceptions.h"

#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

thread_local int SerialDepth = 0;

// Worker threads started once and kept: a cover-sized picture takes less time to warp than
// starting a thread for each slice of it took. One run at a time; the caller works on the
// slices too and returns when all are done.
class tRowWorkers
{
public:
    explicit tRowWorkers(int workers)
    {
        for (int i = 0; i < workers; ++i)
            threads_.emplace_back([this] { Work(); });
    }
    ~tRowWorkers()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    tRowWorkers(const tRowWorkers&) = delete;
    tRowWorkers& operator=(const tRowWorkers&) = delete;

    // Runs job(0) .. job(slices - 1); false (nothing run) while another run is under way.
    bool Run(int slices, const std::function<void(int)>& job)
    {
        std::unique_lock<std::mutex> run(running_, std::try_to_lock);
        if (!run.owns_lock())
            return false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            slices_ = slices;
            next_ = 0;
            left_ = slices;
            ++generation_;
        }
        wake_.notify_all();
        Take();
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return left_ == 0; });
        job_ = nullptr;
        return true;
    }

private:
    // Works on slices of the current run until none is left.
    void Take()
    {
        for (;;) {
            const std::function<void(int)>* job = nullptr;
            int slice = 0;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                if (!job_ || next_ >= slices_)
                    return;
                job = job_;
                slice = next_++;
            }
            (*job)(slice);
            std::lock_guard<std::mutex> lock(mutex_);
            if (--left_ == 0)
                done_.notify_all();
        }
    }

    void Work()
    {
        quint64 seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
                if (stop_)
                    return;
                seen = generation_;
            }
            Take();
        }
    }

    std::mutex running_; // held by the caller of a run
    std::mutex mutex_;   // guards what follows
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int slices_ = 0, next_ = 0, left_ = 0;
    quint64 generation_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

int SliceThreads() { return std::clamp(int(std::thread::hardware_concurrency()), 1, 8); }

tRowWorkers& RowWorkers()
{
    static tRowWorkers workers(SliceThreads() - 1);
    return workers;
}

// Runs fn(begin, end) over the rows 0..n-1 in a few slices on the kept worker threads (each
// slice writes only its own rows); on the calling thread alone while a ScopedSerialScaling
// lives, or while the workers are busy with another caller's picture.
template <typename Fn>
void ParallelRows(int n, Fn&& fn)
{
    if (SerialDepth > 0) {
        fn(0, n);
        return;
    }
    const int slices = std::min(SliceThreads(), std::max(1, n / 32));
    if (slices <= 1) {
        fn(0, n);
        return;
    }
    const int step = (n + slices - 1) / slices;
    const std::function<void(int)> job = [&fn, n, step](int s) {
        const int b = s * step, e = std::min(n, b + step);
        if (b < e)
            fn(b, e);
    };
    if (!RowWorkers().Run(slices, job))
        fn(0, n);
}

// ---- Lanczos-3 ---------------------------------------------------------------------------------

constexpr int kLutRes = 256;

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
    x = std::fabs(x);
    if (x >= 3)
        return 0;
    return LanczosLut()[std::size_t(x * kLutRes + 0.5f)];
}

// Four channels of a pixel as floats, in the byte order of a QRgb (blue, green, red, alpha):
// one multiply-add of a weight covers the whole pixel.
typedef float v4f __attribute__((vector_size(16)));

inline v4f Unpack(QRgb p)
{
    return v4f{float(p & 0xff), float((p >> 8) & 0xff), float((p >> 16) & 0xff), float(p >> 24)};
}

// A premultiplied pixel from accumulated channels, rounded and kept within its alpha.
inline QRgb Pack(v4f c)
{
    const int a = std::clamp(int(c[3] + 0.5f), 0, 255);
    const int r = std::clamp(int(c[2] + 0.5f), 0, a), g = std::clamp(int(c[1] + 0.5f), 0, a),
              b = std::clamp(int(c[0] + 0.5f), 0, a);
    return qRgba(r, g, b, a);
}

// The weighted sum of n pixels, in four independent sums (one running sum would wait for
// each addition before the next).
inline v4f Dot(const v4f* p, const float* w, int n)
{
    v4f s0{0, 0, 0, 0}, s1{0, 0, 0, 0}, s2{0, 0, 0, 0}, s3{0, 0, 0, 0};
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        s0 += p[k] * w[k];
        s1 += p[k + 1] * w[k + 1];
        s2 += p[k + 2] * w[k + 2];
        s3 += p[k + 3] * w[k + 3];
    }
    for (; k < n; ++k) s0 += p[k] * w[k];
    return (s0 + s1) + (s2 + s3);
}

// The weights of one axis: destination i takes Taps source samples from Start[i] on, with the
// weights W[i * Taps ...]. Samples beyond the edges are folded onto the edge sample (the edge
// is repeated), so every tap lies inside the source and no index is clamped in the loops.
struct tAxis
{
    int Taps = 0;
    std::vector<int> Start;
    std::vector<float> W;
};

tAxis Axis(int srcN, int dstN)
{
    const double scale = double(dstN) / srcN;
    const double stretch = scale < 1 ? 1 / scale : 1;
    const double support = 3 * stretch;
    tAxis ax;
    int widest = 1;
    for (int i = 0; i < dstN; ++i) {
        const double centre = (i + 0.5) / scale;
        const int lo = std::max(0, int(std::floor(centre - support)));
        const int hi = std::min(srcN - 1, int(std::ceil(centre + support)));
        widest = std::max(widest, hi - lo + 1);
    }
    ax.Taps = std::min(widest, srcN);
    ax.Start.resize(std::size_t(dstN));
    ax.W.assign(std::size_t(dstN) * std::size_t(ax.Taps), 0.0f);
    for (int i = 0; i < dstN; ++i) {
        const double centre = (i + 0.5) / scale;
        const int first = int(std::floor(centre - support));
        const int last = int(std::ceil(centre + support));
        const int start = std::clamp(std::max(0, first), 0, srcN - ax.Taps);
        ax.Start[std::size_t(i)] = start;
        float* w = ax.W.data() + std::size_t(i) * std::size_t(ax.Taps);
        double sum = 0;
        for (int j = first; j <= last; ++j) sum += Lanczos3(float((j + 0.5 - centre) / stretch));
        for (int j = first; j <= last; ++j) {
            const float wj = Lanczos3(float((j + 0.5 - centre) / stretch));
            if (wj == 0) continue;
            const int at = std::clamp(j, 0, srcN - 1) - start;
            w[at] += float(sum != 0 ? wj / sum : wj);
        }
    }
    return ax;
}

} // namespace

QImage LanczosResize(const QImage& Src, int w, int h)
{
    if (Src.isNull() || w <= 0 || h <= 0)
        throw EArgumentException(QStringLiteral("Invalid picture size"));
    // 32-bit pictures are read as they are (RGB32 is premultiplied with an opaque alpha; ARGB32
    // is premultiplied while it is read), which spares a copy of a large picture.
    const QImage::Format f = Src.format();
    const bool straight = f == QImage::Format_ARGB32;
    const QImage src = (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32_Premultiplied || straight)
        ? Src
        : Src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int sw = src.width(), sh = src.height();
    const tAxis ax = Axis(sw, w);
    const tAxis ay = Axis(sh, h);
    QImage dst(w, h, QImage::Format_ARGB32_Premultiplied);
    // Each output row is the weighted sum of a few source rows resampled horizontally (in
    // floats, premultiplied). The resampled rows are kept in a small ring: the windows of
    // successive output rows move down the source, so each source row is resampled once per
    // slice of rows, and no buffer of the whole picture is needed.
    ParallelRows(h, [&](int y0, int y1) {
        const int ring = ay.Taps;
        std::vector<v4f> rows(std::size_t(ring) * std::size_t(w));
        std::vector<int> held(std::size_t(ring), -1); // the source row in each ring slot
        std::vector<v4f> unpacked(static_cast<std::size_t>(sw));
        std::vector<v4f> acc(static_cast<std::size_t>(w));
        auto resampled = [&](int sy) -> const v4f* {
            const std::size_t slot = std::size_t(sy % ring);
            v4f* out = rows.data() + slot * std::size_t(w);
            if (held[slot] == sy) return out;
            const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
            if (straight) {
                for (int x = 0; x < sw; ++x) {
                    const v4f c = Unpack(line[x]);
                    const float a = c[3] * (1.0f / 255.0f);
                    unpacked[std::size_t(x)] = v4f{c[0] * a, c[1] * a, c[2] * a, c[3]};
                }
            } else {
                for (int x = 0; x < sw; ++x) unpacked[std::size_t(x)] = Unpack(line[x]);
            }
            for (int x = 0; x < w; ++x)
                out[x] = Dot(unpacked.data() + ax.Start[std::size_t(x)], ax.W.data() + std::size_t(x) * std::size_t(ax.Taps), ax.Taps);
            held[slot] = sy;
            return out;
        };
        for (int y = y0; y < y1; ++y) {
            std::fill(acc.begin(), acc.end(), v4f{0, 0, 0, 0});
            const float* wk = ay.W.data() + std::size_t(y) * std::size_t(ay.Taps);
            const int start = ay.Start[std::size_t(y)];
            for (int k = 0; k < ay.Taps; ++k) {
                const float wgt = wk[k];
                if (wgt == 0) continue;
                const v4f* in = resampled(start + k);
                for (int x = 0; x < w; ++x) acc[std::size_t(x)] += in[x] * wgt;
            }
            QRgb* line = reinterpret_cast<QRgb*>(dst.scanLine(y));
            for (int x = 0; x < w; ++x) line[x] = Pack(acc[std::size_t(x)]);
        }
    });
    return dst;
}

void ProjectImage(QImage& Dest, const QImage& Src, const RProjectiveCoordinates& C)
{
    const QPolygonF quad({QPointF(C.X0, C.Y0), QPointF(C.X1, C.Y1), QPointF(C.X2, C.Y2), QPointF(C.X3, C.Y3)});
    const QRectF bounds = quad.boundingRect();
    const QRect R(QPoint(int(std::nearbyint(bounds.left())), int(std::nearbyint(bounds.top()))),
        QPoint(int(std::nearbyint(bounds.right())) - 1, int(std::nearbyint(bounds.bottom())) - 1));
    if (R.width() <= 0 || R.height() <= 0)
        throw EArgumentException(QStringLiteral("The box corners enclose no area"));
    // The picture resampled to the corners' bounds, its border made transparent.
    const QImage resized = LanczosResize(Src, R.width(), R.height());
    const int sw = resized.width(), sh = resized.height();
    // The unpacked picture's room is kept from one warp to the next on this thread (a box set
    // of the wall is warped on every key that brings one in).
    thread_local std::vector<v4f> kept;
    std::vector<v4f>& src = kept;
    src.resize(std::size_t(sw) * std::size_t(sh));
    ParallelRows(sh, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(resized.constScanLine(y));
            for (int x = 0; x < sw; ++x) {
                const bool edge = x == 0 || y == 0 || x == sw - 1 || y == sh - 1;
                src[std::size_t(y) * std::size_t(sw) + std::size_t(x)] = edge ? v4f{0, 0, 0, 0} : Unpack(line[x]);
            }
        }
    });
    QTransform forward;
    const QPolygonF rect({QPointF(0, 0), QPointF(sw, 0), QPointF(sw, sh), QPointF(0, sh)});
    if (!QTransform::quadToQuad(rect, quad, forward))
        throw EArgumentException(QStringLiteral("The box corners do not form a quadrilateral"));
    bool invertible = false;
    const QTransform inv = forward.inverted(&invertible);
    if (!invertible)
        throw EArgumentException(QStringLiteral("The box corners do not form a quadrilateral"));
    if (Dest.format() != QImage::Format_ARGB32_Premultiplied)
        Dest = Dest.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect area = R.intersected(Dest.rect());
    uchar* destBits = Dest.bits(); // detached once, before the workers write their rows
    const qsizetype destStride = Dest.bytesPerLine();
    ParallelRows(area.height(), [&](int r0, int r1) {
        for (int y = area.top() + r0; y < area.top() + r1; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(destBits + y * destStride);
            const double py = y + 0.5;
            for (int x = area.left(); x <= area.right(); ++x) {
                // The source point of the pixel's centre, through the projective inverse.
                const double px = x + 0.5;
                const double wq = inv.m13() * px + inv.m23() * py + inv.m33();
                const double u = (inv.m11() * px + inv.m21() * py + inv.dx()) / wq - 0.5;
                const double v = (inv.m12() * px + inv.m22() * py + inv.dy()) / wq - 0.5;
                if (u < -0.5 || v < -0.5 || u >= sw - 0.5 || v >= sh - 0.5)
                    continue;
                const int u0 = int(std::floor(u)), v0 = int(std::floor(v));
                float wx[6], wy[6], sx = 0, sy = 0;
                int ix[6], iy[6];
                for (int k = 0; k < 6; ++k) {
                    wx[k] = Lanczos3(float(u - (u0 - 2 + k)));
                    wy[k] = Lanczos3(float(v - (v0 - 2 + k)));
                    ix[k] = std::clamp(u0 - 2 + k, 0, sw - 1);
                    iy[k] = std::clamp(v0 - 2 + k, 0, sh - 1);
                    sx += wx[k];
                    sy += wy[k];
                }
                v4f acc{0, 0, 0, 0};
                const bool inside = ix[0] == u0 - 2 && ix[5] == u0 + 3;
                for (int j = 0; j < 6; ++j) {
                    if (wy[j] == 0) continue;
                    const v4f* row = src.data() + std::size_t(iy[j]) * std::size_t(sw);
                    if (inside) {
                        acc += Dot(row + ix[0], wx, 6) * wy[j];
                    } else {
                        v4f racc{0, 0, 0, 0}, racc2{0, 0, 0, 0};
                        for (int i = 0; i < 6; i += 2) {
                            racc += row[ix[i]] * wx[i];
                            racc2 += row[ix[i + 1]] * wx[i + 1];
                        }
                        acc += (racc + racc2) * wy[j];
                    }
                }
                const QRgb p = Pack(acc * (1.0f / (sx * sy)));
                const int ia = qAlpha(p);
                if (ia == 0)
                    continue;
                const QRgb d = line[x];
                const int inv255 = 255 - ia;
                line[x] = qRgba(qRed(p) + (qRed(d) * inv255 + 127) / 255, qGreen(p) + (qGreen(d) * inv255 + 127) / 255,
                    qBlue(p) + (qBlue(d) * inv255 + 127) / 255, ia + (qAlpha(d) * inv255 + 127) / 255);
            }
        }
    });
}

ScopedSerialScaling::ScopedSerialScaling() { ++SerialDepth; }

ScopedSerialScaling::~ScopedSerialScaling() { --SerialDepth; }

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
