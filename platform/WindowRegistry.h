#pragma once
// Finding another program's window, raising it, closing it, posting it a key.
//
// Each program window registers an endpoint: a QLocalServer named after its window class
// and title, in the folder "tgx-windows" below the runtime folder (mode 0700, so only the
// same user's programs see it). "Finding a window" lists that folder and asks each live
// endpoint for its class and title. The walk runs from the most recently registered or
// raised window (the top of the stack) down to the oldest.
//
// A window handle (HWND) is a number that stands for one endpoint within this process;
// 0 means none.
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;
class QLocalSocket;

using HWND = quintptr;

struct TWindowInfo
{
    HWND Handle = 0;
    QString ClassName;
    QString Title;
    qint64 ProcessId = 0;
    QString ServerPath; // socket path of the endpoint
};

// The endpoint of one window of this program. Handlers run on the endpoint's thread.
class TWindowEndpoint : public QObject
{
    Q_OBJECT
public:
    TWindowEndpoint(const QString& ClassName, const QString& Title, QObject* parent = nullptr);
    ~TWindowEndpoint() override;

    // Registers the endpoint (replacing a stale one left by a dead process); false when a
    // live window of the same class and title exists or the folder cannot be used.
    bool Listen();
    void Close();
    // Re-registers under a new title (the main form sets its title after creation).
    bool SetTitle(const QString& Title);

    QString ClassName() const { return className_; }
    QString Title() const { return title_; }
    QString ServerPath() const { return path_; }
    bool IsListening() const;

    std::function<void()> OnRaise;   // bring to front and focus
    std::function<void()> OnRestore; // restore from minimized
    std::function<void()> OnMinimize;
    std::function<void()> OnClose; // close request (posted: nobody waits)
    // A key press (down and up) with the modifier keys held (kKeyShift, kKeyAlt, kKeyCtrl,
    // kKeyWin).
    std::function<void(int VirtualKey, int Modifiers)> OnKey;
    // A key press for the player the program started and watches, if one plays: true when the
    // player took it (answered at once, never queued for the window).
    std::function<bool(int VirtualKey, int Modifiers)> OnPlayerKey;
    std::function<int()> OnQueryEndSession; // answer of a query-end-session (1 = may end)
    std::function<QImage()> OnGrab;         // what the window shows on screen (null: nothing)
    // For tests driving the program from outside: a text description of the window's named
    // controls, and a click on the middle of a named control (posted).
    std::function<QByteArray()> OnDescribe;
    std::function<void(const QString& Name)> OnClickControl;

    // Runs one command line ("RAISE", "KEY 112", ...) and returns the answer line.
    QByteArray Handle(const QByteArray& command);

private:
    void onNewConnection();

    QString className_, title_, path_;
    QLocalServer* server_ = nullptr;
    QImage grabKept_; // see the GRAB command
};

// Folder of the endpoints.
QString WindowRegistryDirectory();
// Socket path of the endpoint of a window class and title.
QString WindowEndpointPath(const QString& ClassName, const QString& Title);

// The live windows of this user, top of the stack first.
QList<TWindowInfo> EnumProgWindows();
// The window of that class and exact title (empty class: any class); 0 when none.
HWND FindProgWindow(const QString& ClassName, const QString& Title);
// The window of that class registered by another process of this user (a running copy of
// this program); 0 when none.
HWND FindOtherInstanceWindow(const QString& ClassName);
// What is known of a handle (empty ServerPath when the handle is unknown).
TWindowInfo ProgWindowInfo(HWND Handle);

// Commands to a window; false when the window is gone or did not answer.
bool RaiseProgWindow(HWND Handle);
bool RestoreProgWindow(HWND Handle);
bool MinimizeProgWindow(HWND Handle);
bool CloseProgWindow(HWND Handle);
// Modifier keys held with a posted key.
enum : int {
    kKeyShift = 1,
    kKeyAlt = 2,
    kKeyCtrl = 4,
    kKeyWin = 8
};
bool PostKeyToProgWindow(HWND Handle, int VirtualKey, int Modifiers = 0);
// Offers a key press to the player the window's program started: true only when one plays and
// took the key; the window itself never gets it.
bool PostKeyToProgWindowPlayer(HWND Handle, int VirtualKey, int Modifiers = 0);
// The window's answer to a query-end-session; -1 when it did not answer.
int QueryEndSessionProgWindow(HWND Handle);
// A picture of what the window shows on screen, handed over by that program in a file beside
// its endpoint (the private registry folder); a null image when the window gave none. The file
// goes when the window's endpoint closes.
QImage GrabProgWindow(HWND Handle);
// The window's description of its named controls (see TForm::DescribeControls); empty when
// the window gave none.
QByteArray DescribeProgWindow(HWND Handle);
// Posts a click on the middle of the window's control of that name.
bool ClickProgWindowControl(HWND Handle, const QString& Name);
