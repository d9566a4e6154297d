#pragma once
// The refresh rate of the primary display, as a rate code: the rate truncated to an integer
// (23 for 23.976 Hz, 59 for 59.94 Hz, 60 for 60 Hz).
#include "platform/CommandRunner.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class IDisplayRefresh
{
public:
    virtual ~IDisplayRefresh() = default;
    // The current rate code of the primary display; false when it cannot be read.
    virtual bool ReadRate(quint32& Code) = 0;
    // Switches the primary display, keeping its resolution, to a rate whose code is Code;
    // false when there is none or the display refuses. The change is not made permanent.
    virtual bool SetRate(quint32 Code) = 0;
};

// The display in force: the installed one, else the Linux one (created at the first call).
IDisplayRefresh& DisplayRefresh();
// Installs a display the caller keeps alive; nullptr restores the Linux one.
// Returns the one installed before.
IDisplayRefresh* SetDisplayRefresh(IDisplayRefresh* display);

// The Linux form: XRandR when there is an X display and the xrandr tool, else the null one.
std::unique_ptr<IDisplayRefresh> CreateLinuxDisplayRefresh();
// XRandR through the xrandr tool, run by Run.
std::unique_ptr<IDisplayRefresh> CreateXRandRDisplayRefresh(tCommandRunner Run, QString Program = QStringLiteral("xrandr"));
// No display to ask: reads nothing, refuses every change.
std::unique_ptr<IDisplayRefresh> CreateNullDisplayRefresh();

// What "xrandr --query" tells of the primary output (the output marked primary, else the
// first connected one that shows a mode).
struct tXRandRPrimary
{
    QString Output;      // "HDMI-1"
    QString Mode;        // the current mode's name, "1920x1080"
    QString CurrentRate; // the rate marked current, as printed ("59.94")
    QStringList Rates;   // every rate listed for that mode name, as printed, in order
};
// False when the text shows no connected output with a current mode.
bool ParseXRandRQuery(const QByteArray& Text, tXRandRPrimary& Primary);
// The rate code of a printed rate ("23.98" -> 23); -1 when it is no number.
int XRandRRateCode(const QString& Rate);
// The rate among Rates whose code is Code, a fractional one preferred; empty when none.
QString ChooseXRandRRate(const QStringList& Rates, quint32 Code);
