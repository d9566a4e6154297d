/*
 * Reads and sets the display's rate code, translates rate codes and frame-rate texts, and turns
 * off the desktop's handling of video discs. The display functions catch exceptions, report them
 * and return a fallback, so callers need no handler of their own. The autoplay functions work on
 * the desktop's list of ignored content types, in which both disc types must stand.
 */
#include "frontend/media/TGX_VideoSystem.h"

#include "platform/DisplayRefresh.h"
#include "platform/Exceptions.h"
#include "platform/MediaHandling.h"

#include <exception>

namespace {

const QString kDVDContent = QStringLiteral("x-content/video-dvd");
const QString kBlurayContent = QStringLiteral("x-content/video-bluray");

} // namespace

quint32 GetRefreshRate()
{
    try {
        quint32 code = 0;
        if (DisplayRefresh().ReadRate(code))
            return code;
        return 60;
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("GetRefreshRate"), e);
        return 60;
    }
}

bool SetRefreshRate(quint32 RR)
{
    try {
        return DisplayRefresh().SetRate(RR);
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("SetRefreshRate"), e);
        return false;
    }
}

QString GetHertz(int I)
{
    // A fractional rate is coded by its whole part: 59 means 59.94 Hz and 60 means 60 Hz, so the
    // two must not be mixed up.
    switch (I) {
    case 23: return QStringLiteral("23.976Hz");
    case 24: return QStringLiteral("24Hz");
    case 25: return QStringLiteral("25Hz");
    case 29: return QStringLiteral("29.97Hz");
    case 30: return QStringLiteral("30Hz");
    case 47: return QStringLiteral("47.952Hz");
    case 48: return QStringLiteral("48Hz");
    case 50: return QStringLiteral("50Hz");
    case 59: return QStringLiteral("59.94Hz");
    case 60: return QStringLiteral("60Hz");
    case 71: return QStringLiteral("71.928Hz");
    case 72: return QStringLiteral("72Hz");
    case 75: return QStringLiteral("75Hz");
    case 120: return QStringLiteral("120Hz");
    case 144: return QStringLiteral("144Hz");
    default: return QStringLiteral("? Hz");
    }
}

bool IsAutoplayDisabled()
{
    IMediaHandling& m = MediaHandling();
    QStringList ignored;
    if (!m.Available() || !m.ReadIgnored(ignored))
        return false;
    return ignored.contains(kBlurayContent) && ignored.contains(kDVDContent);
}

bool DisableAutoplay()
{
    IMediaHandling& m = MediaHandling();
    QStringList ignored;
    if (!m.Available() || !m.ReadIgnored(ignored))
        return false;
    // Starts from the present list so that content types already ignored for other reasons stay in
    // it.
    QStringList wanted = ignored;
    for (const QString& t : {kBlurayContent, kDVDContent})
        if (!wanted.contains(t))
            wanted.append(t);
    // When both types were already there, nothing is written and the call counts as a success.
    return wanted == ignored || m.WriteIgnored(wanted);
}

// The text must match exactly, with three decimals; other text, such as "24" or an empty string,
// gets the FPS60 setting.
quint32 RateForTitleFPS(const QString& FPS, const tSettings& S)
{
    if (FPS == QLatin1String("23.976"))
        return S.FPS23;
    if (FPS == QLatin1String("24.000"))
        return S.FPS24;
    if (FPS == QLatin1String("25.000"))
        return S.FPS25;
    if (FPS == QLatin1String("29.970"))
        return S.FPS29;
    if (FPS == QLatin1String("30.000"))
        return S.FPS30;
    if (FPS == QLatin1String("50.000"))
        return S.FPS50;
    if (FPS == QLatin1String("59.940"))
        return S.FPS59;
    return S.FPS60;
}

// Takes whole numbers only: "24.000" would end at FPS60 here, so the two lookups cannot stand in
// for each other.
quint32 RateForDiscFPS(const QString& FPS, const tSettings& S)
{
    if (FPS == QLatin1String("23"))
        return S.FPS23;
    if (FPS == QLatin1String("24"))
        return S.FPS24;
    if (FPS == QLatin1String("25"))
        return S.FPS25;
    if (FPS == QLatin1String("29"))
        return S.FPS29;
    if (FPS == QLatin1String("30"))
        return S.FPS30;
    if (FPS == QLatin1String("50"))
        return S.FPS50;
    if (FPS == QLatin1String("59"))
        return S.FPS59;
    return S.FPS60;
}
