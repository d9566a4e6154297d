#include "frontend/shell/TGX_Program.h"

#include "platform/CloseSignals.h"
#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MovieDBReadAhead.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "frontend/shell/TGX_SplashForm.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/sync/TGX_FolderScan.h"
#include "frontend/data/TGX_Vars.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_VirtualKeys.h"
#include "platform/Exceptions.h"
#include "platform/FileClock.h"
#include "platform/InstanceLock.h"
#include "frontend/views/movies/TGX_BrowseRest.h"
#include "platform/MemoryRelease.h"
#include "platform/ProgramDir.h"
#include "platform/ProgramVersion.h"
#include "platform/SessionBus.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/WindowRegistry.h"
#include "platform/ui/PromptDialog.h"
#include "platform/ui/UiImage.h"
#include "shared/TGX_VirtualKeys.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <memory>

namespace {

// How long a start that finds another start still creating its window waits for it.
constexpr int kInstanceWindowWaitMs = 15000;
// How long the end of the program waits for database loads and saves still running.
constexpr int kDatabaseThreadsWaitMs = 30000;

// Brings the running instance to the front and hands it an F1 key press. A start for a mode
// (-Movie, -Music: the remote's Movie and Music buttons while another window is in front)
// brings it forward in that mode, as its mode keys do.
void RaiseInstance(HWND handle, const QStringList& arguments)
{
    RaiseProgWindow(handle);
    PostKeyToProgWindow(handle, vk::VK_F1);
    const auto has = [&](const char* flag) {
        return arguments.contains(QLatin1String(flag), Qt::CaseInsensitive);
    };
    if (has("-Music"))
        PostKeyToProgWindow(handle, 'M', kKeyAlt);
    else if (has("-Movie"))
        PostKeyToProgWindow(handle, 'F', kKeyAlt);
}

// Raises, keys and close requests go to the start-up debug log (setting Debug), whichever
// log a sync is writing meanwhile.
void LogInstanceEvent(const QString& text)
{
    if (Settings.Debug)
        DebugLogWrite(ElapsedPrefix() + text, ProgramDir() + QStringLiteral("Logs/DebugLog_Startup.txt"), false);
}

} // namespace

void AppVersion()
{
    try {
        TGXVersion = FormatProgramVersion(EmbeddedVersion());
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("AppVersion"), e));
    }
}

int RunTGXProgram(int argc, char** argv)
{
    ReturnLargeBlocksWhenFreed();
    // The library file decodes while the toolkit starts and the window is built; the library
    // load takes it from there.
    StartMovieDBReadAhead(ProgramPath(QStringLiteral("TGX_MovieDB.bin")));
    QApplication app(argc, argv);
    ConnectSessionBusAhead();
    // TGX_CLOCK_FILE sets the program's clock (tests), as in the controller.
    const std::unique_ptr<TFileClock> fileClock = InstallFileClockFromEnvironment();
    static const std::unique_ptr<IPrompt> dialog = CreateLinuxPrompt();
    SetPrompt(dialog.get());
    // The program ends when the main form closes (FormClose), never because the splash
    // closed before the main form was shown.
    app.setQuitOnLastWindowClosed(false);
    WireServices();
    // What browsing decoded and freed goes back once the keys stop.
    WatchForBrowseRest();

    // The window's title names this version; a second start looks for it.
    AppVersion();
    TGX_Program::WindowName = MakeWindowName();
    // Another instance of this version: raise it, give it F1, and end.
    TGX_Program::PrevInst = FindProgWindow(kMainWindowClass, TGX_Program::WindowName);
    if (TGX_Program::PrevInst != 0) {
        RaiseInstance(TGX_Program::PrevInst, app.arguments().mid(1));
        return 0;
    }
    // Two quick starts: the one that holds the lock runs; the other waits (bounded) for the
    // first one's window and raises it.
    TInstanceLock lock(TGX_Program::WindowName);
    if (!lock.TryTake()) {
        HWND found = 0;
        WaitUntil([&] { return (found = FindProgWindow(kMainWindowClass, TGX_Program::WindowName)) != 0; }, 20,
            kInstanceWindowWaitMs);
        if (found != 0)
            RaiseInstance(found, app.arguments().mid(1));
        return 0;
    }

    // The window is registered under its title before the main form is built, so a second
    // start finds this one whatever the creation meets.
    TForm1* form = nullptr;
    TWindowEndpoint endpoint(kMainWindowClass, TGX_Program::WindowName);
    endpoint.OnRaise = [&form] {
        LogInstanceEvent(QStringLiteral("Raised by another start"));
        if (form) {
            form->raise();
            form->activateWindow();
        }
    };
    endpoint.OnRestore = [&form] {
        if (form)
            form->showFullScreen();
    };
    endpoint.OnMinimize = [&form] {
        if (form)
            form->showMinimized();
    };
    // Keys the window received, counted whether or not the debug log is on: a driving test
    // tells a posted key from one that has not arrived yet by this count.
    int keysReceived = 0;
    // A key for the film this program plays goes to its player (the tray service offers it the
    // phone app's keys while the player is in front).
    auto toPlayer = [&form](int vk, int modifiers) {
        const bool taken = form && form->KeyToPlayer(static_cast<quint16>(vk), static_cast<quint8>(modifiers & (kKeyShift | kKeyAlt | kKeyCtrl)));
        if (taken)
            LogInstanceEvent(QStringLiteral("Key ") + QString::number(vk) + QStringLiteral(" went to the player"));
        return taken;
    };
    endpoint.OnPlayerKey = toPlayer;
    endpoint.OnKey = [&form, &keysReceived, toPlayer](int vk, int modifiers) {
        ++keysReceived;
        LogInstanceEvent(QStringLiteral("Received key ") + QString::number(vk) +
            (vk == vk::VK_F1 ? QStringLiteral(" (F1)") : QString()) +
            (modifiers ? QStringLiteral(" with modifiers ") + QString::number(modifiers) : QString()));
        if (toPlayer(vk, modifiers))
            return;
        // A chord posted by another program of this user (the tray service's remote buttons)
        // reaches the key handler as the keyboard gives it: the key with its shift state (the
        // endpoint's Shift, Alt and Ctrl bits are those of the handlers; the Windows key is none
        // of them), then the character the key types when neither Ctrl, Alt nor the Windows
        // key is held.
        const bool typing = (modifiers & (kKeyCtrl | kKeyAlt | kKeyWin)) == 0;
        // A message box, a folder or file choice or an open choice menu in front takes the key
        // with the character it types, as it does from the keyboard.
        QWidget* box = QApplication::activePopupWidget();
        if (!box)
            box = QApplication::activeModalWidget();
        if (box) {
            // The remote's Close (Alt+F4) closes what is in front, as a close of its window does:
            // a box ends with its escape answer (OK alone, Cancel or No), a menu closes.
            if (vk == vk::VK_F4 && (modifiers & (kKeyAlt | kKeyCtrl | kKeyShift)) == kKeyAlt) {
                LogInstanceEvent(QStringLiteral("Close of the box in front: ") + box->objectName());
                box->close();
                return;
            }
            const int qtKey = VirtualKeyToQtKey(static_cast<quint16>(vk));
            QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, qtKey ? qtKey : Qt::Key_unknown, QtModifiersFromShiftState(static_cast<quint8>(modifiers & (kKeyShift | kKeyAlt | kKeyCtrl))), typing ? VirtualKeyText(static_cast<quint16>(vk), (modifiers & kKeyShift) != 0) : QString()));
            return;
        }
        if (form)
            form->PostKey(static_cast<quint16>(vk), static_cast<quint8>(modifiers & (kKeyShift | kKeyAlt | kKeyCtrl)),
                typing ? VirtualKeyText(static_cast<quint16>(vk), (modifiers & kKeyShift) != 0) : QString());
    };
    // What the window shows on screen (not a fresh rendering): a window that is not on
    // screen gives nothing.
    endpoint.OnGrab = [&form]() -> QImage {
        QScreen* screen = form && form->isVisible() ? form->screen() : nullptr;
        if (!screen)
            return QImage();
        QImage shot = screen->grabWindow(form->winId()).toImage();
        // A dialog in front (a message box, a folder or file choice) is part of what is seen.
        if (QWidget* box = QApplication::activeModalWidget(); box && box != form && box->isVisible()) {
            QPainter painter(&shot);
            painter.drawPixmap(box->frameGeometry().topLeft() - form->geometry().topLeft(), screen->grabWindow(box->winId()));
        }
        // So is an open choice menu (with the menus it came from).
        QList<QWidget*> popups;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(w) && w->isVisible())
                popups.append(w);
        if (!popups.isEmpty()) {
            QPainter painter(&shot);
            for (QWidget* w : popups)
                painter.drawPixmap(w->geometry().topLeft() - form->geometry().topLeft(), w->grab());
        }
        return shot;
    };
    // The first lines tell whether a key is being handled now (a key arriving meanwhile is
    // dropped), so a driving test can wait as a person would, and which row has the focus; then
    // the keys received so far and how often the window was painted.
    endpoint.OnDescribe = [&form, &keysReceived] {
        if (!form)
            return QByteArray();
        // A dialog in front is named on a line of its own.
        QWidget* box = QApplication::activeModalWidget();
        QByteArray modal = box ? "Modal\t" + box->objectName().toUtf8() + "\n" : QByteArray();
        // An open choice menu (the innermost one) and its highlighted item.
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            modal += "Popup\t" + (menu->objectName().isEmpty() ? menu->title() : menu->objectName()).toUtf8() + "\t" +
                (menu->activeAction() ? menu->activeAction()->text().toUtf8() : QByteArray()) + "\n";
        // A message box's text on a line of its own (line breaks and tabs as \n and \t).
        if (auto* message = qobject_cast<QMessageBox*>(box))
            modal += "ModalText\t" +
                QString(message->text()).replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\t'), QStringLiteral("\\t")).toUtf8() +
                "\n";
        return QByteArray("KeyBusy\t") + (ProcessingButton ? "1" : "0") + "\nRow\t" + RowTypeName(Row).toUtf8() + "\n" +
            "KeysReceived\t" + QByteArray::number(keysReceived) + "\n" + "Paints\t" + QByteArray::number(form->Paints()) + "\n" + modal +
            form->DescribeControls();
    };
    endpoint.OnClickControl = [&form](const QString& name) {
        LogInstanceEvent(QStringLiteral("Click on ") + name);
        // A dialog in front keeps clicks from the window behind it, as it does the mouse's.
        if (QWidget* box = QApplication::activeModalWidget(); box && box != form) {
            LogInstanceEvent(QStringLiteral("Click refused, a dialog is in front: ") + name);
            return;
        }
        if (form && !form->ClickControl(name))
            LogInstanceEvent(QStringLiteral("No control to click: ") + name);
    };
    // A close request of any source (the window, its endpoint, SIGTERM or SIGINT) takes the
    // path of a window close; it also ends the waits and prompts that watch Closing.
    bool closeBeforeForm = false;
    auto requestClose = [&form, &closeBeforeForm](const QString& source) {
        if (Closing || closeBeforeForm) {
            LogInstanceEvent(QStringLiteral("Close request (") + source + QStringLiteral(") while closing"));
            return;
        }
        LogInstanceEvent(QStringLiteral("Close request (") + source + QStringLiteral(")"));
        if (form) {
            form->close();
        } else {
            closeBeforeForm = true;
            QCoreApplication::exit(0);
        }
    };
    endpoint.OnClose = [&requestClose] { requestClose(QStringLiteral("window endpoint")); };
    endpoint.Listen();
    TCloseSignals closeSignals([&requestClose](int sig) { requestClose(SignalName(sig)); });

    // The splash, the main form and its first show run inside the message loop, so that a
    // close request ends every modal loop (message boxes included) and the loop itself.
    QTimer::singleShot(0, &app, [&] {
        if (closeBeforeForm)
            return;
        ShowSplashForm();

        // The main form.
        form = new TForm1();
        Form1 = form;
        // The title the creation sets is the one registered above; follow it should it differ.
        form->OnCaptionSet = [&endpoint](const QString& caption) {
            if (caption != endpoint.Title() || !endpoint.IsListening())
                endpoint.SetTitle(caption);
        };
        form->FormCreate(form);
        form->CreateHandle();
        if (!ConfigLoaded) {
            // The configuration could not be read: the fault was shown; nothing to run.
            QCoreApplication::exit(1);
            return;
        }
        if (Closing) {
            // Closed while it was being created: nothing is shown, the loop ends.
            QCoreApplication::exit(0);
            return;
        }
        // The first show happens as the form is shown.
        form->FollowScreenSize = true;
        form->ShowFullScreen();
        // From now on closing the main form (once the splash is gone) ends the loop even
        // when its close handler met a fault.
        app.setQuitOnLastWindowClosed(true);
    });
    const int rc = app.exec();

    // A save that a sync started after the close request (the close handler ran while
    // the sync was still importing) is finished first, and folder scans started ahead of a
    // sync that never ran end before the lists they fill go.
    WaitForDatabaseThreads(kDatabaseThreadsWaitMs);
    FolderScanPool().waitForDone(kDatabaseThreadsWaitMs);
    endpoint.Close();
    if (form) {
        form->FormDestroy(form);
        delete form;
    }
    return rc;
}

QString MakeWindowName()
{
    return QStringLiteral("TGX v") + TGXVersion;
}
