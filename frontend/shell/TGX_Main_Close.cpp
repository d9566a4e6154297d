// The main form's close, destroy and resize handlers.
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ShellServices.h"

#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_MusicDB.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "shared/TGX_Logging.h"
#include "platform/Exceptions.h"
#include "ipc/IPC.h"
#include "platform/Network.h"
#include "platform/PathMap.h"
#include "platform/Prompt.h"
#include "frontend/shell/TGX_TitlePlay.h"

#include <QFile>
#include <QScreen>

void TForm1::FormClose(QObject*, TCloseAction&)
{
    try {
        // Waits and prompts that watch Closing end from here on.
        Closing = true;
        // The out-of-sync titles report is written at close.
        LibrarySync().WriteOutOfSyncReport();
        Audio().FreeBASS();
        // A database load or save still at work finishes before the program ends.
        if (!WaitForMovieDBThreads(30000))
            AppendString(ErrorLogFile, QStringLiteral("[FormClose] The movie database was still loading or saving after 30 seconds"));
        if (!WaitForMusicDBSaves(30000))
            AppendString(ErrorLogFile, QStringLiteral("[FormClose] The music database was still saving after 30 seconds"));
        SystemControl().TerminateApplication();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("FormClose"), e));
    }
}

void TForm1::FormDestroy(QObject*)
{
    if (destroyed_)
        return;
    destroyed_ = true;
    try {
        // The controller's share is let go.
        SystemControl().NetShareDisconnect(QStringLiteral("\\\\") + Settings.QHBNameOrIP + QStringLiteral("\\QHB"));
        // The computer may sleep again.
        SystemControl().KeepPCAwake(false);
        // The mailslot server stops taking requests.
        if (IPCServer) {
            IPCServer->FreeServer();
            delete IPCServer;
            IPCServer = nullptr;
        }
        // The home controller's scene for the program's end.
        const int scene = SceneNumber(Settings.EventHandlers.MiCasaVerde.TGXClose, QStringLiteral("FormDestroy"));
        if (scene > 0)
            Playback().EventHandler_MiCasaVerdeAtExit(QString::number(scene));
        Audio().ReleaseAudioLibrary();
        // The virtual drive is let go when so set.
        tTitlePlay(*this).UnmountVirtualDrive();
        // The screens' objects go with the form; the shell's lists are emptied here.
        ClearShellLists();
        DestroyHandle();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("FormDestroy"), e));
    }
}

void TForm1::FormResize(QObject*)
{
    try {
        // Only a shown full-screen form follows the screen (tests and the splash-time
        // creation keep their own size).
        if (!isVisible() || !FollowScreenSize)
            return;
        const ui::TScreenMetrics screen = ui::CurrentScreenMetrics();
        const int w = qRound(screen.Width), h = qRound(screen.Height);
        if (width() != w || height() != h)
            resize(w, h);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("FormResize"), e));
    }
}

void TForm1::FormFocusChanged(QObject*) {}
void TForm1::FormGesture(QObject*) {}
void TForm1::ScaledLayoutResize(QObject*) {}
void TForm1::ToolbarCloseButtonClick(QObject*) {}
