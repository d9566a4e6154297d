/*
 * Turns the screen's size and scale factor into one uniform layout scale, a centring offset and a
 * mode bar position, and applies them to the controls it is given. ComputeScaling does the
 * arithmetic and gathers the log lines in its result; AdjustScaling reads the screen, calls it,
 * then warns, moves the controls and passes the lines on. The result goes back to the caller, as
 * nothing is stored here.
 */
#include "frontend/shell/TGX_DisplayScaling.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include <QLocale>
#include <cmath>

static constexpr double kScalingDesignWidth = 1920;
static constexpr double kScalingDesignHeight = 1080;
static constexpr double kAspect235 = 2.35;

bool IsSupportedScaleFactor(double factor)
{
    // Comparing doubles exactly works because each listed value has an exact binary form. 1.75
    // matches none and gives false.
    for (double f : {1.0, 1.25, 1.5, 2.0, 2.5, 3.0})
        if (factor == f)
            return true;
    return false;
}

QString UnsupportedScalingText(double factor)
{
    const QString crlf2 = QStringLiteral("\r\n\r\n");
    return QStringLiteral("This TGX version does not support Windows Display Scaling at 175%, 225%, or 350%. ") + crlf2 + QStringLiteral("You currently have Display Scaling set to ") + QString::number(std::lround(factor * 100)) + QStringLiteral("%, which causes TGX to crash to desktop without any error messages on startup!") + crlf2 + QStringLiteral("After clicking OK below, TGX will silently crash - Sorry!") + crlf2 + QStringLiteral("To fix, please change your Windows Display Scaling to 100%, 125%, 150%, 200%, 250%, or 300%.");
}

QString FloatToStrGeneral(double value)
{
    // A float widened to double shows its own rounding at 15 digits, which is why 4/3 kept as a
    // float prints as 1.33333337306976 and not as a row of threes.
    QString s = QString::number(value, 'g', 15);
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String("."))
        s.replace(QLatin1Char('.'), point);
    return s;
}

tScalingResult ComputeScaling(const ui::TScreenMetrics& screen, bool force235)
{
    tScalingResult r;
    const auto F = [](double v) { return FloatToStrGeneral(v); };
    r.DebugLines << QStringLiteral("Adjusting Scaling");
    r.DebugLines << QStringLiteral("  * PPI = ") + F(screen.PPI);
    r.DebugLines << QStringLiteral("  * Scaling = ") + F(screen.ScaleFactor);
    r.UnsupportedScaling = !IsSupportedScaleFactor(screen.ScaleFactor);

    const double w = screen.Width, h = screen.Height;
    // The factors are kept as Single; the offsets come from the exact ratios.
    const double xs = w / kScalingDesignWidth;
    // With the forced ratio the usable height is taken from the width: 1920 / 2.35 is about 817,
    // so ys is about 0.7565 whatever the screen's real height.
    const double ys = force235 ? (w / kAspect235) / kScalingDesignHeight : h / kScalingDesignHeight;
    r.XScale = float(xs);
    r.YScale = float(ys);
    r.DebugLines << QStringLiteral("  * Resolution = ") + F(w) + QStringLiteral("x") + F(h);
    r.DebugLines << QStringLiteral("  * XScale = ") + F(r.XScale) + QStringLiteral(", YScale = ") + F(r.YScale) + (force235 ? QStringLiteral(" - Forced 2.35 Aspect Ratio") : QString());
    // The smaller factor serves both axes, so the whole design fits without distortion. At 1920 x
    // 1200 the factors are 1 and 1.111: the scale is 1 and the top offset (1200 - 1080) / 2 = 60.
    if (r.YScale >= r.XScale) {
        r.LayoutScale = r.XScale;
        r.LayoutLeft = 0;
        r.LayoutTop = r.YScale != r.XScale ? float((kScalingDesignHeight * ys - kScalingDesignHeight * xs) / 2) : 0.0f;
        r.DebugLines << QStringLiteral("  * YPos = ") + F(r.LayoutTop) + QStringLiteral(", XPos = ") + F(r.LayoutLeft);
    } else {
        r.LayoutScale = r.YScale;
        // At 2560 x 1080 the scale is 1 and the left offset (2560 - 1920) / 2 = 320. The forced
        // ratio also ends in this branch, since its ys is about 0.7565 of xs.
        r.LayoutLeft = float((kScalingDesignWidth * xs - kScalingDesignWidth * ys) / 2);
        // The forced picture is centred in the real height: at 1920 x 1080 the top is about (1080
        // - 817) / 2 = 131.5.
        r.LayoutTop = force235 ? float((h - w / kAspect235) / 2) : 0.0f;
        r.DebugLines << QStringLiteral("  * XPos = ") + F(r.LayoutLeft) + QStringLiteral(", YPos = ") + F(r.LayoutTop);
    }
    // Dividing by the scale turns the screen offset into design units, and subtracting it parks
    // the bar above the form's edge, not just the layout's. A top of 60 at scale 1 gives -182 - 60
    // = -242.
    r.ModeBarY = float(kModeBarParkedY - double(r.LayoutTop) / double(r.LayoutScale));
    r.DebugLines << QStringLiteral("  * ImageModeBarYPos = ") + F(r.ModeBarY);
    return r;
}

tScalingResult AdjustScaling(bool Changed, const tScalingTargets& targets, bool force235,
    const std::function<void(const QString&)>& debugLine)
{
    // Declared outside the try block so that it can be returned after a fault: defaults if the
    // fault came before ComputeScaling finished, the computed values if it came later.
    tScalingResult r;
    try {
        if (Changed) {
            // Let the display settle; the screen figures are read afresh below.
            SleepMs(1000);
            Pump();
            SleepMs(100);
            Pump();
        }
        const ui::TScreenMetrics screen = ui::CurrentScreenMetrics();
        r = ComputeScaling(screen, force235);
        // The debug lines up to the scaling factor come before the dialog.
        qsizetype logged = 0;
        // The count is kept between calls, so the second flush goes on where the first stopped and
        // no line is sent twice.
        auto flush = [&](qsizetype upTo) {
            for (; logged < upTo && logged < r.DebugLines.size(); ++logged)
                if (debugLine)
                    debugLine(r.DebugLines.at(logged));
        };
        // Three is the number of lines ComputeScaling adds up to the scaling factor; adding a line
        // before that one means changing this number.
        flush(3);
        if (r.UnsupportedScaling && targets.WarnUnsupportedScaling)
            MessageDlg(UnsupportedScalingText(screen.ScaleFactor), TMsgDlgType::mtError, mbOK);
        if (targets.ScaledLayout) {
            targets.ScaledLayout->SetScale(r.LayoutScale, r.LayoutScale);
            targets.ScaledLayout->SetPosition(r.LayoutLeft, r.LayoutTop);
        }
        if (targets.ImageModeBar)
            targets.ImageModeBar->SetY(r.ModeBarY);
        flush(r.DebugLines.size());
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("AdjustScaling"), e));
    }
    return r;
}
