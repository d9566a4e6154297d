#include "platform/ImageScaling.h"

#include "platform/Exceptions.h"

#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <vector>

namespace {

// Runs fn(begin, end) over the rows 0..n-1 in a few slices on worker threads (each slice
// writes only its own rows).
template <typename Fn>
void ParallelRows(int n, Fn&& fn)
{
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    const int slices = std::min(threads, std::max(1, n / 32));
    if (slices <= 1) {
        fn(0, n);
        return;
    }
    std::vector<std::thread> workers;
    const int step = (n + slices - 1) / slices;
    for (int s = 1; s < slices; ++s) {
        const int b = s * step, e = std::min(n, b + step);
        if (b < e)
            workers.emplace_back([&fn, b, e] { fn(b, e); });
    }
    fn(0, std::min(n, step));
    for (std::thread& w : workers)
        w.join();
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

struct tContrib
{
    int Start = 0;
    std::vector<float> W;
};

std::vector<tContrib> Contributions(int srcN, int dstN)
{
    std::vector<tContrib> out;
    out.resize(std::size_t(dstN));
    const double scale = double(dstN) / srcN;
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
        if (sum != 0)
            for (float& w : c.W)
                w = float(w / sum);
    }
    return out;
}

} // namespace

QImage LanczosResize(const QImage& Src, int w, int h)
{
    if (Src.isNull() || w <= 0 || h <= 0)
        throw EArgumentException(QStringLiteral("Invalid picture size"));
    const QImage src = Src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int sw = src.width(), sh = src.height();
    const auto cx = Contributions(sw, w);
    const auto cy = Contributions(sh, h);
    // Horizontal pass into floats (premultiplied), then vertical pass.
    std::vector<float> mid(std::size_t(w) * std::size_t(sh) * 4);
    ParallelRows(sh, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            float* out = mid.data() + std::size_t(y) * std::size_t(w) * 4;
            for (int x = 0; x < w; ++x) {
                const tContrib& c = cx[std::size_t(x)];
                float a = 0, r = 0, g = 0, b = 0;
                for (std::size_t k = 0; k < c.W.size(); ++k) {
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
                const int ia = std::clamp(int(a + 0.5f), 0, 255);
                line[x] = qRgba(std::clamp(int(r + 0.5f), 0, ia), std::clamp(int(g + 0.5f), 0, ia),
                    std::clamp(int(b + 0.5f), 0, ia), ia);
            }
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
    QImage src = LanczosResize(Src, R.width(), R.height());
    const int sw = src.width(), sh = src.height();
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
    bool invertible = false;
    const QTransform inverse = forward.inverted(&invertible);
    if (!invertible)
        throw EArgumentException(QStringLiteral("The box corners do not form a quadrilateral"));
    if (Dest.format() != QImage::Format_ARGB32_Premultiplied)
        Dest = Dest.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect area = R.intersected(Dest.rect());
    const QRgb* srcBits = reinterpret_cast<const QRgb*>(src.constBits());
    const int stride = int(src.bytesPerLine() / 4);
    uchar* destBits = Dest.bits(); // detached once, before the workers write their rows
    const qsizetype destStride = Dest.bytesPerLine();
    ParallelRows(area.height(), [&](int r0, int r1) {
        for (int y = area.top() + r0; y < area.top() + r1; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(destBits + y * destStride);
            for (int x = area.left(); x <= area.right(); ++x) {
                const QPointF s = inverse.map(QPointF(x + 0.5, y + 0.5));
                const double u = s.x() - 0.5, v = s.y() - 0.5;
                if (u < -0.5 || v < -0.5 || u >= sw - 0.5 || v >= sh - 0.5)
                    continue;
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
                const float norm = 1.0f / (sx * sy);
                const int ia = std::clamp(int(a * norm + 0.5f), 0, 255);
                if (ia == 0)
                    continue;
                const int ir = std::clamp(int(r * norm + 0.5f), 0, ia), ig = std::clamp(int(g * norm + 0.5f), 0, ia),
                          ib = std::clamp(int(b * norm + 0.5f), 0, ia);
                const QRgb d = line[x];
                const int inv = 255 - ia;
                line[x] = qRgba(ir + (qRed(d) * inv + 127) / 255, ig + (qGreen(d) * inv + 127) / 255,
                    ib + (qBlue(d) * inv + 127) / 255, ia + (qAlpha(d) * inv + 127) / 255);
            }
        }
    });
}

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
