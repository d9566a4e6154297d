// The main form's window hook: the remote's application commands, system characters, display
// changes, disc arrival, resume from sleep and the focus coming back after an outside player.
// On this desktop these arrive as Qt key events, screen signals, application-state changes and
// system-bus signals; each is turned into the message record the hook handles.
#include "frontend/shell/TGX_Main.h"

#include "frontend/data/TGX_Services.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_SystemService.h"
#include "frontend/shell/TGX_WindowMessages.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "platform/SystemEvents.h"
#include "platform/Prompt.h"
#include "shared/TGX_Logging.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTime>

namespace {

// Turns desktop signals into Windows-style message records and reacts to them in one place.
// ConnectDesktopEvents and ConnectSystemEvents build a TMessage for each signal and give it to
// RouteWindowMessage, which lets it through to WndProcSubClassed once FWndProcPrevious is set.
// There a switch presses keys, rescales the form, plays inserted discs or wakes servers, and
// PassOn offers most messages to the OnPassOn hook afterwards. The calls are direct, not queued,
// which matters for the disc messages: they carry a pointer to a local record.
QString DiscLog()
{
    return ProgramDir() + QStringLiteral("Logs/DebugLog_DiscInsert.txt");
}

void DiscDebug(const QString& line)
{
    if (Settings.Debug)
        AppendString(DiscLog(), line);
}

void WolDebug(const QString& line)
{
    // Needs a log file name as well as the debug setting, as the name can be empty.
    if (Settings.Debug && !DebugLogFile.value().isEmpty())
        AppendString(DebugLogFile.value(), line);
}

QString WallClock()
{
    const QLocale locale = QLocale::system();
    // The long format can contain the time zone mark t, which a plain QTime has no value for.
    // "HH:mm:ss t" becomes "HH:mm:ss"; the second removal catches a t without a blank before it.
    QString fmt = locale.timeFormat(QLocale::LongFormat);
    fmt.remove(QStringLiteral(" t"));
    fmt.remove(QLatin1Char('t'));
    return locale.toString(QTime::currentTime(), fmt.trimmed());
}

} // namespace

void TForm1::RouteWindowMessage(TMessage& Message)
{
    // A message that comes before FWndProcPrevious is set is dropped, not kept for later.
    if (FWndProcPrevious)
        WndProcSubClassed(Message);
}

// Sends the focus message itself: one that arrived while the player was still running in front did
// not end the break, and the desktop need not send another if the program is already active.
void TForm1::PlayerEnded()
{
    if (isVisible()) {
        raise();
        activateWindow();
    }
    TMessage m;
    m.Msg = WM_SETFOCUS_;
    RouteWindowMessage(m);
}

void TForm1::PassOn(TMessage& Message)
{
    // Set before the hook is called, so the result is 0 when no hook is installed.
    Message.Result = 0;
    if (OnPassOn)
        OnPassOn(Message);
}

// Gives the drive as a letter and colon, or an empty text when the media flag is missing.
QString TForm1::GetDrive(const TDevBroadcastVolume& Volume)
{
    QString result;
    try {
        if (Volume.Flags & DBTF_MEDIA) {
            DiscDebug(QStringLiteral("    DevBroadcastVolume (%1) =  DBTF_Media (1)").arg(Volume.Flags));
            for (int n = 0; n <= 25; ++n) {
                // Bit 0 stands for A and bit 25 for Z: a mask of 0x10 has bit 4 set and gives
                // "E:". With several bits set the highest one wins, as each match replaces the
                // last.
                if (Volume.UnitMask & (1u << n)) {
                    result = QString(QChar('A' + n)) + QLatin1Char(':');
                    DiscDebug(QStringLiteral("      Detected Drive ") + result);
                }
            }
        } else {
            DiscDebug(QStringLiteral("    DevBroadcastVolume (%1) !=  DBTF_Media (1)").arg(Volume.Flags));
        }
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[funcGetDrive] ") + FaultText(e));
    }
    return result;
}

void TForm1::WndProcSubClassed(TMessage& Message)
{
    try {
        // The focus back ends a break, unless the film plays on in a player this program
        // started in front (its end gives the screen back).
        if (Message.Msg == WM_SETFOCUS_ && TakingABreak && !SystemControl().ForegroundPlayerRunning()) {
            // The audio library is released and set up anew before the flag is cleared, so further
            // focus messages skip this until the next break.
            Audio().FreeBASS();
            Audio().InitializeBASS();
            TakingABreak = false;
        }
        const quint32 lHigh = (static_cast<quint64>(Message.LParam) >> 16) & 0xFFFF;
        switch (Message.Msg) {
        case WM_APPCOMMAND_: {
            // The command sits in the high word of LParam, under four bits that name the input
            // device. Masking them off turns 0x800B into 0x000B, or 11.
            const int command = static_cast<int>(lHigh & ~0xF000u);
            const int key = AppCommandKey(command);
            // A positive result is handled as a key press. A negative one is an unsupported
            // button, shown only in debug mode, and zero is passed on without a word.
            if (key > 0) {
                quint16 k = static_cast<quint16>(key);
                QChar none(0);
                FormKeyDown(nullptr, k, none, 0);
            } else if (key < 0 && Settings.Debug) {
                ShowMessage(QStringLiteral("Unsupported Button, value: ") + QString::number(lHigh));
            }
            PassOn(Message);
            break;
        }
        case WM_SYSCHAR_:
            // Answered here and not passed on.
            Message.Result = 0;
            break;
        case WM_DPICHANGED_:
            AdjustScaling(true);
            PassOn(Message);
            break;
        case WM_DEVICECHANGE_: {
            // Discs inserted before start-up has finished are left alone.
            if (!StartupFinished)
                break;
            const quint32 lLow = static_cast<quint64>(Message.LParam) & 0xFFFF;
            DiscDebug(QString(98, QLatin1Char('*')));
            DiscDebug(QStringLiteral("Msg: %1, WParam: %2, LParam: %3, LParamLo: %4, LParamHi: %5, WParamLo: %6")
                          .arg(Message.Msg)
                          .arg(static_cast<quint64>(Message.WParam))
                          .arg(static_cast<qint64>(Message.LParam))
                          .arg(lLow)
                          .arg(lHigh)
                          .arg(static_cast<quint64>(Message.WParam) & 0xFFFF));
            // Points to the sender's own record, so it is valid only while this call runs and must
            // not be stored.
            const auto* volume = reinterpret_cast<const TDevBroadcastVolume*>(Message.LParam);
            const bool arrival = Message.WParam == DBT_DEVICEARRIVAL;
            const bool removal = Message.WParam == DBT_DEVICEREMOVECOMPLETE;
            if (arrival || removal) {
                DiscDebug(arrival ? QStringLiteral("  WParam (%1) =  DBT_DEVICEARRIVAL (32768)").arg(Message.WParam)
                                  : QStringLiteral("  WParam (%1) =  DBT_DEVICEREMOVECOMPLETE (32772)").arg(Message.WParam));
                // A message without a record gets type 0 and ends in the error line of the log.
                const quint32 type = volume ? volume->DeviceType : 0;
                if (volume && type == DBT_DEVTYP_VOLUME) {
                    DiscDebug(QStringLiteral("    DevBroadcastHdr (%1) =  DBT_DevTyp_Volume (2)").arg(type));
                    if (arrival) {
                        const QString drive = GetDrive(*volume).left(1);
                        DiscDebug(QStringLiteral("        DVD inserted in Drive ") + drive);
                        // A disc in the drive named by VCDDriveLetter is never started from here,
                        // and the others only if the setting allows it.
                        if (drive != Settings.VCDDriveLetter && Settings.PlayInsertedDiscs) {
                            if (NowPlaying) {
                                DiscDebug(QStringLiteral("          Disc Already Playing - Ignoring Disc Insert Notification"));
                            } else {
                                DiscDebug(QStringLiteral("          Processing Disc Insertion - Calling Playback Routine"));
                                Playback().PlayInsertedDisc(drive);
                            }
                        }
                    } else {
                        DiscDebug(QStringLiteral("        DVD removed from Drive ") + GetDrive(*volume));
                    }
                } else {
                    DiscDebug(QStringLiteral("      ERROR - DevBroadcastHdr (%1) !=  DBT_DevTyp_Volume (2)").arg(type));
                }
            } else {
                DiscDebug(QStringLiteral("  ERROR - WParam (%1) !=  DBT_DEVICEARRIVAL (32768) or DBT_DEVICEREMOVECOMPLETE (32772)")
                              .arg(static_cast<quint64>(Message.WParam)));
            }
            break;
        }
        case WM_POWERBROADCAST_: {
            const quintptr w = Message.WParam;
            // In the Windows API PBT_APMRESUMESUSPEND is 7 and PBT_APMSUSPEND is 4, so of the two
            // events ConnectSystemEvents sends, only the resume wakes the devices.
            if (w == 1 || w == 6 || w == 7 || w == 8 || w == 18) {
                // The device slots are counted from 1 to 11; slot 0 is not read.
                for (int i = 1; i <= 11; ++i) {
                    const tWOLDevice& d = Settings.EventHandlers.WakeOnLAN.Devices[i];
                    // Six pairs of digits with five separators make 17 characters, so an empty or
                    // shortened address is skipped. Only the length is tested, not the characters.
                    if (d.MACAddress.size() != 17 || !d.WakeOnResuming)
                        continue;
                    WolDebug(QStringLiteral("[%1] Device%2:  %3 is configured for WOL on Resume").arg(WallClock()).arg(i).arg(LogSafeText(d.PCName)));
                    if (Playback().EventHandler_SendMagicPacket(d.MACAddress, DebugLogFile.value()))
                        WolDebug(QStringLiteral("[%1] Successfully sent WOL Magic Packet to Device%2:  %3 [%4]")
                                     .arg(WallClock())
                                     .arg(i)
                                     .arg(LogSafeText(d.PCName), LogSafeText(d.MACAddress)));
                    else
                        WolDebug(QStringLiteral("[%1] Error sending WOL Magic Packet to Device%2:  %3 [%4]")
                                     .arg(WallClock())
                                     .arg(i)
                                     .arg(LogSafeText(d.PCName), LogSafeText(d.MACAddress)));
                }
            }
            PassOn(Message);
            break;
        }
        default:
            PassOn(Message);
            break;
        }
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[WndProcSubClassed] ") + FaultText(e));
    }
}

void TForm1::ConnectSystemEvents(ISystemEvents* Source)
{
    if (!Source)
        return;
    // With the form as context object, Qt drops the connection when the form is destroyed.
    QObject::connect(Source, &ISystemEvents::PrepareForSleep, this, [this](bool start) {
        TMessage m;
        m.Msg = WM_POWERBROADCAST_;
        // The signal comes twice per sleep: true on the way down, false after waking.
        m.WParam = start ? PBT_APMSUSPEND : PBT_APMRESUMESUSPEND;
        RouteWindowMessage(m);
    });
    auto volumeMessage = [this](const QString& device, bool media, quintptr event) {
        TDevBroadcastVolume v;
        v.UnitMask = OpticalDriveUnitMask(device);
        v.Flags = media ? DBTF_MEDIA : 0;
        TMessage m;
        m.Msg = WM_DEVICECHANGE_;
        m.WParam = event;
        // The record lives on this stack frame. That works because RouteWindowMessage handles the
        // message before it returns; queuing it would leave a dangling pointer.
        m.LParam = reinterpret_cast<qintptr>(&v);
        RouteWindowMessage(m);
    };
    QObject::connect(Source, &ISystemEvents::VolumeArrived, this,
        [volumeMessage](const QString& d, bool media) { volumeMessage(d, media, DBT_DEVICEARRIVAL); });
    QObject::connect(Source, &ISystemEvents::VolumeRemoved, this,
        [volumeMessage](const QString& d, bool media) { volumeMessage(d, media, DBT_DEVICEREMOVECOMPLETE); });
}

// The desktop's own sources: display changes, the application getting the focus back, and
// the system bus.
void ConnectDesktopEvents(TForm1* form)
{
    auto dpiChanged = [form] {
        TMessage m;
        m.Msg = WM_DPICHANGED_;
        form->RouteWindowMessage(m);
    };
    auto watchScreen = [form, dpiChanged](QScreen* s) {
        QObject::connect(s, &QScreen::logicalDotsPerInchChanged, form, dpiChanged);
        // A change of resolution or position is reported as a DPI change too, so the form is
        // scaled again in both cases.
        QObject::connect(s, &QScreen::geometryChanged, form, dpiChanged);
    };
    for (QScreen* s : QGuiApplication::screens())
        watchScreen(s);
    // Covers screens plugged in later; the loop above reaches only those present now.
    QObject::connect(qApp, &QGuiApplication::screenAdded, form, watchScreen);
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, form, [form](Qt::ApplicationState state) {
        // Losing the focus sends nothing; only becoming active counts as the focus coming back.
        if (state != Qt::ApplicationActive)
            return;
        TMessage m;
        m.Msg = WM_SETFOCUS_;
        form->RouteWindowMessage(m);
    });
    form->ConnectSystemEvents(&SystemEvents());
}
