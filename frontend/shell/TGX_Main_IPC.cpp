// Mailslot commands from the tray service: a ping, or a title or one of its discs to play.
// Every received message is also written to the mailslot log.
#include "frontend/shell/TGX_Main.h"

#include "frontend/data/TGX_MainScreenService.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_ViewsService.h"
#include "frontend/media/TGX_DiscLocation.h"
#include "frontend/shell/TGX_IpcCommands.h"
#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_PlaybackService.h"
#include "ipc/IPC.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"

namespace {

QString IpcLogFile() { return ProgramDir() + QStringLiteral("Logs/DebugLog_IPC.txt"); }

void IpcLog(const QString& Line) { AppendStringRotated(IpcLogFile(), Line); }

// The server a message came from: its reader thread, the server itself, else the form's.
TIPCServer* ServerOf(QObject* Sender)
{
    if (auto* thread = qobject_cast<TServerThread*>(Sender))
        return thread->ThreadOwner;
    if (auto* server = qobject_cast<TIPCServer*>(Sender))
        return server;
    return IPCServer;
}

} // namespace

QString ReceivedIpcText(const void* Data)
{
    if (!Data)
        return QString();
    const auto* msg = static_cast<const TMessageData*>(Data);
    return GetWideText(msg->WideText);
}

void TForm1::ServerRecieveIpcData(QObject* Sender, QString& ClientName, quint32& MessageId, bool&, void*& Data)
{
    const QString text = ReceivedIpcText(Data);
    IpcLog(QStringLiteral("Received from ") + LogSafeText(ClientName) + QStringLiteral(" (") +
        QString::number(MessageId) + QStringLiteral("): ") + LogSafeText(text));
    if (OnIpcText)
        OnIpcText(text);

    const tIpcAnswer answer = AnswerIpcRequest(ParseIpcRequest(text), MovieDB.Title, TGXVersion);
    if (!answer.Note.isEmpty())
        DebugLogWrite(QStringLiteral("[ServerRecieveIpcData] No reply: ") + LogSafeText(answer.Note), QString(), false);
    if (answer.Reply) {
        // Whether or not the sender waits; a name nobody listens on is the transport's failure.
        TResponseData response{};
        SetWideText(response.WideText, answer.ReplyText);
        TIPCServer* server = ServerOf(Sender);
        const bool sent = server && server->SendIpcData(ClientName, MessageId, &response, sizeof response);
        IpcLog(QStringLiteral("Replied to ") + LogSafeText(ClientName) + QStringLiteral(" (") +
            QString::number(MessageId) + QStringLiteral("): ") + LogSafeText(answer.ReplyText) +
            (sent ? QString() : QStringLiteral(" [not delivered: ") + QString::number(server ? server->LastError : -1) + QLatin1Char(']')));
    }
    const int T = answer.TitleIndex;
    const int D = answer.DiscIndex;
    if (T < 0 || D < 0 || T >= MovieDB.Title.size())
        return;
    // The play goes on from the main loop: the mailslot is served meanwhile (a ping while the
    // play starts, while its box is open or while the player runs is answered at once).
    ipcPlays_.append({T, MovieDB.Title[T].ID, D});
    if (!ipcPlaying_)
        QMetaObject::invokeMethod(
            this, [this] { RunIpcPlays(); }, Qt::QueuedConnection);
}

void TForm1::RunIpcPlays()
{
    if (ipcPlaying_)
        return;
    ipcPlaying_ = true;
    while (!ipcPlays_.isEmpty() && !Closing) {
        const tIpcPlay play = ipcPlays_.takeFirst();
        try {
            PlayForMailslot(play);
        } catch (const std::exception& e) {
            ShowMessage(FormatFault(QStringLiteral("ServerRecieveIpcData"), e));
        }
    }
    ipcPlays_.clear();
    ipcPlaying_ = false;
}

void TForm1::PlayForMailslot(const tIpcPlay& Play)
{
    // The library may have changed since the request was answered (a sync): the title is
    // found again by its id.
    int T = Play.TitleIndex;
    if (T >= MovieDB.Title.size() || MovieDB.Title[T].ID != Play.TitleID) {
        T = -1;
        for (int i = 0; i < MovieDB.Title.size() && T < 0; ++i)
            if (MovieDB.Title[i].ID == Play.TitleID)
                T = i;
        if (T < 0) {
            IpcLog(QStringLiteral("Not played: title ") + LogSafeText(Play.TitleID) + QStringLiteral(" left the library"));
            return;
        }
    }
    const int D = Play.DiscIndex;

    // Bring the title into view: movie mode, every media type, no filter or search.
    if (TGXMode != Movie) {
        NewMode = Movie;
        MainScreen().UpdateModeBar();
        MainScreen().UpdateMode();
    }
    Pump();
    PostCtrlCombination('A');
    SleepMs(10);
    Pump();
    PostCtrlCombination('E');
    Pump();
    const int p = SortedTitles.IndexOfObject(T);
    if (p >= 0) {
        ItemIndex = p;
        Row = GetRow(ItemIndex, RowCount);
        Views().UpdateDetails();
        Views().LoadDVDCovers(ItemIndex);
        IpcLog(QStringLiteral("Selected entry ") + QString::number(p) + QStringLiteral(" of ") +
            QString::number(SortedTitles.Count()));
    }
    Pump();
    // The title may have gone while the pumps ran (a library load).
    if (T >= MovieDB.Title.size() || MovieDB.Title[T].ID != Play.TitleID || D >= MovieDB.Title[T].DiscInfo.size())
        return;
    WOLPlayQueue.TitleIndex = T;
    WOLPlayQueue.Season = -1;
    WOLPlayQueue.Episode = -1;
    WOLPlayQueue.DiscNum = D;
    WOLPlayQueue.Container = ctUnknown;
    WOLPlayQueue.Location = MovieDB.Title[T].DiscInfo[D].Loc;
    IpcLog(QStringLiteral("Playing title ") + QString::number(T) + QStringLiteral(" (") +
        LogSafeText(MovieDB.Title[T].Title) + QStringLiteral("), disc ") + QString::number(D + 1) + QStringLiteral(": ") +
        LogSafeText(WOLPlayQueue.Location));
    Playback().PlayClick(QString(), T, -1, -1, true);
}
