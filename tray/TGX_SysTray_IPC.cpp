/*
 * Takes in messages on the tray's mailslot and answers them, and carries commands the other way to
 * the front end. A received text is cut at its commas, the profile is refreshed, the text is
 * logged or run as a button, and a sender that waits gets its reply last. Commands share one
 * client under a lock, so a second caller waits until the first has its reply or its timeout.
 */
#include "tray/TGX_SysTray_IPC.h"

#include "shared/TGX_Logging.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cstdlib>
#include <unistd.h>

namespace TGX_SysTray {

namespace {

const QChar kIpcQuote(QLatin1Char('"'));

} // namespace

tReceivedText SplitReceivedText(const QString& Text)
{
    const QStringList parts = Text.split(QLatin1Char(','));
    tReceivedText r;
    r.Message = parts.value(0);
    if (parts.size() > 1) {
        // A decimal number as it stands (an optional sign, digits only) within 32 bits.
        static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
        // The pattern is stricter than toInt, which would accept " 5" with its blank. toInt then
        // checks the range: "Play,2147483648" matches the pattern but overflows 32 bits, so the
        // press value is 0.
        bool ok = number.match(parts[1]).hasMatch();
        const int v = ok ? parts[1].toInt(&ok, 10) : 0;
        r.PressValue = ok ? v : 0;
    }
    return r;
}

bool IsReplyMailslotName(const QString& Name)
{
    // The suffix already rules out both server names; "TGXSysTray" does not end in it and is
    // caught by the loop below.
    if (Name.isEmpty() || Name.endsWith(QLatin1String("IPCServer"), Qt::CaseInsensitive)) return false;
    for (const QString& own : {kTrayServerName, kTrayClientName, kFrontEndServerName})
        if (Name.compare(own, Qt::CaseInsensitive) == 0) return false;
    return true;
}

QString ClientKind(const QString& ClientName) { return ClientName.section(QLatin1Char('_'), 0, 0); }

QString FillerSpaces(const QString& MessageText)
{
    // "Play" has 4 characters and gets 8 spaces; the test for 12 keeps the count from going
    // negative.
    const qsizetype n = MessageText.size();
    return n >= 12 ? QString() : QString(12 - n, QLatin1Char(' '));
}

bool tTrayMailslots::CreateTGXServer()
{
    // Bound before the server opens, so that the first message already finds its handler. The
    // handler keeps this object's address.
    Server.OnRecieveIpcData = [this](QObject* sender, QString& name, quint32& id, bool& waiting, void*& data) {
        ServerRecieveIpcData(sender, name, id, waiting, data);
    };
    return Server.CreateServer(kTrayServerName);
}

void tTrayMailslots::ServerRecieveIpcData(QObject*, QString& ClientName, quint32& MessageId, bool& ClientWaitingForResponse, void*& Data)
{
    // Without data the text is empty and fits neither branch below: nothing is logged, but the
    // profile is refreshed and a waiting sender is still answered.
    const QString text = Data ? GetWideText(static_cast<const TMessageData*>(Data)->WideText) : QString();
    const tReceivedText received = SplitReceivedText(text);
    const QString& message = received.Message;
    const QString kind = ClientKind(ClientName);
    // Texts from outside are written so that they cannot end or start a line.
    const QString shownMessage = LogSafeText(message), shownKind = LogSafeText(kind);
    if (RefreshProfile) RefreshProfile();

    // Status texts are judged before the sender's kind, so an MCEIR text beginning with "Service"
    // is logged and not run as a button.
    if (message.startsWith(QLatin1String("Service")) || message.startsWith(QLatin1String("Ping")) ||
        message.startsWith(QLatin1Char('['))) {
        out_.ToView(QStringLiteral("      ") + shownKind + QStringLiteral(" Sent Message:  ") + shownMessage + FillerSpaces(message));
        out_.ToLog(QStringLiteral("  Received ") + shownKind + QStringLiteral(" Message: ") + shownMessage);
    } else if (kind == QLatin1String("MCEIR") && !message.isEmpty()) {
        out_.ToView(QStringLiteral("      ") + shownKind + QStringLiteral(" Sent Button:  ") + shownMessage + FillerSpaces(message));
        out_.ToLog(QStringLiteral("  Received ") + shownKind + QStringLiteral(" Button ") + kIpcQuote + shownMessage + kIpcQuote);
        // The engine gets the message as received, not the form made for the log. The view line
        // stands before this call because the engine extends the view's last line.
        if (ProcessButton) ProcessButton(message, received.PressValue);
    }

    if (!ClientWaitingForResponse) return;
    if (!IsReplyMailslotName(ClientName)) {
        const QString line = QStringLiteral("Refused to reply to ") + LogSafeText(ClientName) + QStringLiteral(": not a reply mailslot");
        out_.ToView(line);
        out_.ToLog(line);
        return;
    }
    const QString reply = message == QLatin1String("Ping") ? QStringLiteral("TGX SysTray Service v") + ServiceVersion
                                                           : QStringLiteral("Handled|") + (LongPressList ? LongPressList() : QString());
    // Zeroed first because the whole structure is sent, whatever the length of the text.
    TResponseData response{};
    SetWideText(response.WideText, reply);
    if (!Server.SendIpcData(ClientName, MessageId, &response, sizeof response)) {
        const QString line = QStringLiteral("Error Sending IPC Data: ") + LogSafeText(ClientName) + QStringLiteral(" - ") + IPC::ErrorText(Server.LastError);
        out_.ToView(line);
        out_.ToLog(line);
    }
}

QString tTrayMailslots::SendIPCMessage(const QString& Text)
{
    // Held until the reply has been read, since LastError belongs to the shared client too and
    // another call could change it.
    QMutexLocker lock(&sendLock_);
    TMessageData request{};
    request.ProcessId = quint32(::getpid());
    SetWideText(request.WideText, Text);
    void* reply = nullptr;
    const bool sent = Client.SendIpcData(kFrontEndServerName, &request, sizeof request, true, ReplyTimeoutMs, reply);
    if (!sent) {
        const QString why = IPC::ErrorText(Client.LastError);
        if (why == QLatin1String("The system cannot find the file specified"))
            out_.ToLog(QStringLiteral("    Error Sending Data:  The TGX System Tray App does not seem to be running"));
        else
            out_.ToLog(QStringLiteral("    Error Sending Data: ") + kIpcQuote + why + kIpcQuote);
        return QString();
    }
    out_.ToLog(QStringLiteral("    Sent ") + kIpcQuote + LogSafeText(Text) + kIpcQuote + QStringLiteral(" to TGXAppIPCServer @ ") + NowText());
    // A command can be sent and still have no reply. The caller gets an empty text then, as it
    // does after a failed send.
    if (!reply) {
        if (Client.LastError == IPC::ERROR_TIMEOUT) out_.ToLog(QStringLiteral("    Timeout Error"));
        return QString();
    }
    const QString result = GetWideText(static_cast<const TResponseData*>(reply)->WideText);
    std::free(reply);
    out_.ToLog(QStringLiteral("    Server Response:  ") + LogSafeText(result));
    return result;
}

} // namespace TGX_SysTray
