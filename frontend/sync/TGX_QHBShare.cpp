// Logging on to the controller's artwork share and testing it from the settings screen.
#include "frontend/sync/TGX_QHBShare.h"

#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_QHBSync.h"
#include "platform/CaseInsensitiveFile.h"
#include "platform/DelphiDateTime.h"
#include "platform/Exceptions.h"
#include "platform/Network.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "shared/TGX_Logging.h"

#include <QFileInfo>
#include <QMutexLocker>

namespace TGX_QHBShare {

namespace {

// Works out the share's paths and account name from Settings.QHBNameOrIP, checks whether the
// artwork folder can be read and logs on to the share. The log-on and the settings test are
// separate entry points over the same helpers: each takes its own copy of the credentials,
// connects through ConnectShare and turns a result it cannot accept into an EOSError that its own
// catch block reports. They differ in order: with a password set, the log-on connects at once,
// while the test looks at the folder first and connects only if it is unreadable.
const QString kShareCrLf = QStringLiteral("\r\n");
const QString Indent = QString(14, QLatin1Char(' '));
const QString Tip1 = QStringLiteral("TIP: Network Name is set in TGX's Settings for QHB, and");
const QString Tip2 = QStringLiteral("Username/Passwords are set in QHB's Startup Options");

// Text must begin with "]", which closes the bracket opened here before the time. The last
// argument, false, appends to the log instead of clearing it.
void SyncLogTimed(const QString& Text)
{
    DebugLogWrite(QLatin1Char('[') + QHBDateTimeText(DelphiNow()) + Text,
        QHB_SyncLog.isEmpty() ? ProgramDir() + QStringLiteral("Logs/DebugLog_QHB_Sync.txt") : QHB_SyncLog, false);
}

struct tShareCredentials
{
    QString UserName;
    QString Password;
};

// Reads name and password under one lock so that they belong together. The lock ends on return, so
// it is not held during the slow network call that follows.
tShareCredentials Credentials()
{
    QMutexLocker lock(&CriticalSection_DBLoad);
    return {MovieDB.ShareUsername, MovieDB.SharePassword};
}

// "Class" and "message" of a fault, as the boxes and the log show them apart.
void SplitFault(const std::exception& e, QString& Class, QString& Message)
{
    // Only the first ": " separates: "EOSError: System Error.  Code: 53." gives "EOSError" and
    // "System Error.  Code: 53.", the later colon staying in the message. Without a separator the
    // whole text is the message and the class reads "Exception".
    const QString text = FaultText(e);
    const qsizetype colon = text.indexOf(QStringLiteral(": "));
    Class = colon < 0 ? QStringLiteral("Exception") : text.left(colon);
    Message = colon < 0 ? text : text.mid(colon + 2);
}

tShareConnector& Connector()
{
    // A local static is built on first use, so a connector can be installed however early
    // SetShareConnector is called.
    static tShareConnector connector;
    return connector;
}

int ConnectShare(const QString& Remote, const QString& Account, const QString& Password)
{
    if (Connector())
        return Connector()(Remote, Account, Password);
    return NetShareConnect(QString(), Remote, Account, Password);
}

} // namespace

void SetShareConnector(tShareConnector C)
{
    Connector() = std::move(C);
}

QString QHBShareFolder()
{
    return Settings.QHBNameOrIP.isEmpty() ? QString() : QStringLiteral("\\\\") + Settings.QHBNameOrIP + QStringLiteral("\\QHB");
}

QString QHBShareArtFolder()
{
    // Needs a host: without one the result is just "\MovieCache", so callers check QHBNameOrIP
    // before using it.
    return QHBShareFolder() + QStringLiteral("\\MovieCache");
}

QString QHBShareAccount(const QString& Host, const QString& UserName)
{
    // Only the host is lowered; the user name keeps its case: "HTPC" and "Media" give
    // "htpc\Media".
    return Host.toLower() + QLatin1Char('\\') + UserName;
}

bool ShareFolderReadable(const QString& WindowsPath)
{
    // The Windows path is mapped to a local one first, then matched to the real spelling on disk,
    // as local names may be case-sensitive. A missing folder gives false.
    const QFileInfo info(ResolveCaseInsensitive(MapPath(WindowsPath)));
    return info.isDir() && info.isReadable();
}

QString ShareSystemErrorText(int Code)
{
    QString reason;
    switch (Code) {
    case 53: reason = QStringLiteral("The network path was not found"); break;
    case 85: reason = QStringLiteral("The local device name is already in use"); break;
    case 1200: reason = QStringLiteral("The specified device name is invalid"); break;
    case 1219:
        reason = QStringLiteral("Multiple connections to a server or shared resource by the same user, using more than one user name, are not allowed");
        break;
    // An unlisted code appears twice: 5 gives "System Error.  Code: 5." and, on the next line,
    // "Unknown error 5".
    default: reason = QStringLiteral("Unknown error ") + QString::number(Code); break;
    }
    return QStringLiteral("System Error.  Code: ") + QString::number(Code) + QLatin1Char('.') + kShareCrLf + reason;
}

void ConnectToQHBShare()
{
    if (!Settings.UseQHB || Settings.QHBNameOrIP.isEmpty())
        return;
    const QString share = QHBShareFolder();
    const QString art = QHBShareArtFolder();
    const tShareCredentials c = Credentials();
    try {
        // A blank password means no log-on: the folder is only probed, and a failure goes to the
        // log without a box.
        if (c.Password.isEmpty()) {
            SyncLogTimed(QStringLiteral("]        No Password - Validating Connection to QHB Network Share: ") + art);
            if (!ShareFolderReadable(art))
                SyncLogTimed(QStringLiteral("]          [ERROR] Failed to access QHB Network Share contents ") + art);
            else
                SyncLogTimed(QStringLiteral("]          Success - QHB Network Share is access is good") + art);
            return;
        }
        SyncLogTimed(QStringLiteral("]        Connecting to QHB Network Share: ") + art);
        SyncLogTimed(QStringLiteral("]          Connecting with username \"") + c.UserName + QStringLiteral("\", pasword \"") + MaskedSharePassword() +
            QLatin1Char('"'));
        const int result = ConnectShare(share, QHBShareAccount(Settings.QHBNameOrIP, c.UserName), c.Password);
        if (result == 0) {
            SyncLogTimed(QStringLiteral("]            Share Connect Result: Successful Connection"));
        } else {
            SyncLogTimed(QStringLiteral("]            Share Connect Result: ") + QString::number(result));
            // Thrown so that a refused log-on and a fault raised by the connector reach the same
            // log line and box.
            throw EOSError(ShareSystemErrorText(result));
        }
    } catch (const std::exception& e) {
        QString cls, msg;
        SplitFault(e, cls, msg);
        SyncLogTimed(QStringLiteral("]            Exception: [") + cls + QStringLiteral("] ") + msg);
        MessageDlg(QStringLiteral("[ERROR] Cannot connect to QHB Shared Network Folder:") + kShareCrLf + kShareCrLf + Indent + share + kShareCrLf + kShareCrLf + cls +
                QStringLiteral(":  ") + msg + kShareCrLf + kShareCrLf + Tip1 + kShareCrLf + Tip2,
            TMsgDlgType::mtError, mbOK);
    }
}

void QHBShareConnectivityTest()
{
    const QString share = QHBShareFolder();
    // Starts with its own blank line, so each box appends it straight to its title.
    const QString head = kShareCrLf + kShareCrLf + Indent + share;
    if (!Settings.UseQHB) {
        MessageDlg(QStringLiteral("QHB is not enabled - Test Skipped") + head, TMsgDlgType::mtInformation, mbOK);
        return;
    }
    if (Settings.QHBNameOrIP.isEmpty()) {
        MessageDlg(QStringLiteral("QHB PC Name value is blank - Test Skipped") + head, TMsgDlgType::mtInformation, mbOK);
        return;
    }
    const QString art = QHBShareArtFolder();
    const tShareCredentials c = Credentials();
    // Built before the try because the catch block shows it.
    const QString account = QHBShareAccount(Settings.QHBNameOrIP, c.UserName);
    try {
        // A folder that is already readable ends the test here, so this success says nothing about
        // the user name or password.
        if (ShareFolderReadable(art)) {
            MessageDlg(QStringLiteral("Successfully connected to QHB Shared Network Folder:") + head, TMsgDlgType::mtConfirmation, mbOK);
            return;
        }
        if (c.Password.isEmpty()) {
            MessageDlg(QStringLiteral("[ERROR] Not connected to QHB Shared Network Folder:") + head + kShareCrLf + kShareCrLf +
                    QStringLiteral("Password is blank, so login was not attempted.") + kShareCrLf + kShareCrLf + Tip1 + kShareCrLf + Tip2,
                TMsgDlgType::mtError, mbOK);
            return;
        }
        const int result = ConnectShare(share, account, c.Password);
        if (result == 0) {
            MessageDlg(QStringLiteral("Successfully logged into QHB Shared Network Folder:") + head, TMsgDlgType::mtConfirmation, mbOK);
        } else if (ShareFolderReadable(art)) {
            // The folder is probed again because a refused log-on need not mean no access: with
            // result 1219 and a readable folder the code is only a warning, with an unreadable one
            // it becomes the error below.
            MessageDlg(QStringLiteral("Connected to QHB Shared Network Folder:") + head + kShareCrLf + kShareCrLf +
                    QStringLiteral("[WARNING] NetShareConnect Exception Code Encountered: ") + QString::number(result),
                TMsgDlgType::mtInformation, mbOK);
        } else {
            throw EOSError(ShareSystemErrorText(result));
        }
    } catch (const std::exception& e) {
        QString cls, msg;
        SplitFault(e, cls, msg);
        MessageDlg(QStringLiteral("[ERROR] Cannot connect to QHB Shared Network Folder:") + head + kShareCrLf + kShareCrLf + QStringLiteral("Username=\"") + account +
                QStringLiteral("\", Password=\"") + MaskedSharePassword() + QStringLiteral("\"") + kShareCrLf + kShareCrLf + cls + QStringLiteral(":  ") + msg +
                kShareCrLf + kShareCrLf + Tip1 + kShareCrLf + Tip2,
            TMsgDlgType::mtError, mbOK);
    }
}

} // namespace TGX_QHBShare
