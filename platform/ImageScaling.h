#pragma once
// Picture scaling and warping on QImage: Lanczos-3 resampling, the projective warp of a
// picture onto a quadrilateral (the box-set covers) and a vertical smoothing. The work is
// spread over a few threads; every routine works on what it is given.
#include <QImage>
#include <QtGlobal>

// The four destination corners of a warp: top-left, top-right, bottom-right, bottom-left.
struct RProjectiveCoordinates
{
    qint32 X0 = 0, X1 = 0, X2 = 0, X3 = 0;
    qint32 Y0 = 0, Y1 = 0, Y2 = 0, Y3 = 0;
};

// Warps Src onto Dest: the picture is resampled (Lanczos-3) to the corners' bounds, its
// border made transparent, then projected onto the quad and blended over Dest.
void ProjectImage(QImage& Dest, const QImage& Src, const RProjectiveCoordinates& Corners);
// Lanczos-3 resampling to w x h.
QImage LanczosResize(const QImage& Src, int w, int h);

// While one lives, the routines above work on the calling thread alone: a caller that makes
// many pictures one after another (the export engine) spares handing the slices to the kept
// worker threads and waiting for them.
class ScopedSerialScaling
{
public:
    ScopedSerialScaling();
    ~ScopedSerialScaling();
    ScopedSerialScaling(const ScopedSerialScaling&) = delete;
    ScopedSerialScaling& operator=(const ScopedSerialScaling&) = delete;
};

// In place: each pixel's red, green and blue become the mean of the pixel above (already
// smoothed), itself and the pixel below; alpha unchanged.
void SmoothVertical(QImage& Img);
