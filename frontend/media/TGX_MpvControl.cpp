/*
 * Translates key codes into mpv's key names and sends such a name to a running mpv as one line of
 * JSON over a local socket. MpvKeyName puts the modifiers in front of what MpvBaseKeyName returns,
 * and an empty name makes PressKeyInMpv give up before it connects. Each press opens a connection
 * of its own and blocks the caller until mpv answers or the time is up.
 */
#include "frontend/media/TGX_MpvControl.h"

#include "shared/TGX_VirtualKeys.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>

namespace {

// The key itself, without its modifiers; Shift already folded in for a letter.
QString MpvBaseKeyName(quint16 Key, bool Shift, bool& ShiftUsed)
{
    using namespace vk;
    ShiftUsed = false;
    // A letter carries Shift in its case: VK_A + 2 gives "c", or "C" with Shift. ShiftUsed then
    // keeps the caller from adding "Shift+" as well.
    if (Key >= VK_A && Key <= VK_Z) {
        ShiftUsed = true;
        return QString(QChar(Shift ? Key : Key - VK_A + 'a'));
    }
    // Digits do not fold Shift in, so Shift with 1 becomes "Shift+1".
    if (Key >= VK_0 && Key <= VK_9)
        return QString(QChar(Key));
    if (Key >= VK_NUMPAD0 && Key <= VK_NUMPAD9)
        return QStringLiteral("KP") + QChar('0' + (Key - VK_NUMPAD0));
    // VK_F1 + 4 gives "F5"; codes past F12 fall through to the switch and end up without a name.
    if (Key >= VK_F1 && Key < VK_F1 + 12)
        return QStringLiteral("F") + QString::number(Key - VK_F1 + 1);
    switch (Key) {
    case VK_BACK: return QStringLiteral("BS");
    case VK_TAB: return QStringLiteral("TAB");
    case VK_RETURN: return QStringLiteral("ENTER");
    case VK_ESCAPE: return QStringLiteral("ESC");
    case VK_SPACE: return QStringLiteral("SPACE");
    case VK_PRIOR: return QStringLiteral("PGUP");
    case VK_NEXT: return QStringLiteral("PGDWN");
    case VK_END: return QStringLiteral("END");
    case VK_HOME: return QStringLiteral("HOME");
    case VK_LEFT: return QStringLiteral("LEFT");
    case VK_UP: return QStringLiteral("UP");
    case VK_RIGHT: return QStringLiteral("RIGHT");
    case VK_DOWN: return QStringLiteral("DOWN");
    case VK_INSERT: return QStringLiteral("INS");
    case VK_DELETE: return QStringLiteral("DEL");
    case VK_PAUSE: return QStringLiteral("PAUSE");
    case VK_PLAY: return QStringLiteral("PLAY");
    case VK_MEDIA_PLAY_PAUSE: return QStringLiteral("PLAYPAUSE");
    case VK_MEDIA_STOP: return QStringLiteral("STOP");
    case VK_MEDIA_NEXT_TRACK: return QStringLiteral("NEXT");
    case VK_MEDIA_PREV_TRACK: return QStringLiteral("PREV");
    case VK_VOLUME_MUTE: return QStringLiteral("MUTE");
    case VK_VOLUME_DOWN: return QStringLiteral("VOLUME_DOWN");
    case VK_VOLUME_UP: return QStringLiteral("VOLUME_UP");
    // the remote's fast forward, rewind and channel keys as the front end receives them
    case VK_OEM_PERIOD: return QStringLiteral("FORWARD");
    case VK_OEM_COMMA: return QStringLiteral("REWIND");
    case VK_OEM_6: return QStringLiteral("PGUP");
    case VK_OEM_4: return QStringLiteral("PGDWN");
    default: return QString();
    }
}

} // namespace

QString MpvKeyName(quint16 Key, quint8 Shift)
{
    // Alt+F4 (the remote's Close) asks the window to close, as the window manager would.
    if (Key == vk::VK_F4 && Shift == ssAlt)
        return QStringLiteral("CLOSE_WIN");
    bool shiftUsed = false;
    const QString base = MpvBaseKeyName(Key, Shift & ssShift, shiftUsed);
    // Modifiers are put only before a known key; "Ctrl+" alone would be no key name.
    if (base.isEmpty())
        return base;
    QString name;
    if (Shift & ssCtrl)
        name += QStringLiteral("Ctrl+");
    if (Shift & ssAlt)
        name += QStringLiteral("Alt+");
    // Ctrl+Shift with the left arrow gives "Ctrl+Shift+LEFT", but with the letter a it gives
    // "Ctrl+A".
    if ((Shift & ssShift) && !shiftUsed)
        name += QStringLiteral("Shift+");
    return name + base;
}

bool PressKeyInMpv(const QString& Socket, const QString& KeyName, int TimeoutMs)
{
    if (Socket.isEmpty() || KeyName.isEmpty())
        return false;
    // One deadline covers connecting, writing and waiting: if connecting takes 300 of 1000 ms, 700
    // are left for the rest.
    const QDeadlineTimer deadline(TimeoutMs);
    QLocalSocket s;
    s.connectToServer(Socket);
    if (!s.waitForConnected(int(deadline.remainingTime())))
        return false;
    const QJsonObject request{{QStringLiteral("command"), QJsonArray{QStringLiteral("keypress"), KeyName}},
        {QStringLiteral("request_id"), 1}};
    // mpv reads one command per line, so the JSON must be compact and end with a line feed.
    s.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    if (!s.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    // mpv answers each command on a line of its own, between the events it reports
    QByteArray buffer;
    while (!deadline.hasExpired()) {
        if (!s.canReadLine() && !s.waitForReadyRead(int(deadline.remainingTime())))
            return false;
        // A read may end in the middle of a line; the rest stays in buffer until its line feed
        // arrives.
        buffer += s.readAll();
        for (qsizetype nl; (nl = buffer.indexOf('\n')) >= 0; buffer.remove(0, nl + 1)) {
            const QJsonObject answer = QJsonDocument::fromJson(buffer.left(nl)).object();
            // Events carry no request_id, which reads as 0, and a line that is no JSON object
            // gives an empty one; both are skipped. Only the answer to our request has the 1.
            if (answer.value(QStringLiteral("request_id")).toInt() == 1 && answer.contains(QStringLiteral("error")))
                return answer.value(QStringLiteral("error")).toString() == QLatin1String("success");
        }
    }
    return false;
}
