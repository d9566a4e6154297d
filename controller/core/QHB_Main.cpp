#include "controller/core/QHB_Main.h"
#include "controller/core/QHB_Console.h"
#include "controller/core/QHB_Databases.h"
#include "controller/core/QHB_DebugLog.h"
#include "controller/core/QHB_NetShare.h"
#include "controller/core/QHB_Settings.h"
#include "controller/core/QHB_Upgrade.h"
#include "controller/core/QHB_Users.h"
#include "controller/core/QHB_Vars.h"
#include "controller/core/QHB_WatchedPush.h"
#include "controller/engine/MMAPI_Registry.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "controller/engine/TGXME_MetadataXml.h"
#include "platform/CaseInsensitiveFile.h"
#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramDir.h"
#include "platform/ProgramVersion.h"
#include "platform/Prompt.h"
#include "shared/TGX_Ratings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMetaObject>
#include <atomic>
#include <limits>

namespace {

const QString kMainQuote = QStringLiteral("\"");
const QString kMainBlankLine = QStringLiteral("\r\n\r\n");

// The push into My Movies, echoed into the form's log.
class TWatchedStatePush : public IWatchedPush
{
public:
    void UpdateWatchedFlags(TLogWindow& Memo) override { PushWatchedStates(Memo); }
};

TWatchedStatePush g_statePush;
std::atomic<IWatchedPush*> g_push{&g_statePush};

// The date and time in the user's locale: its short date and its time with seconds.
QString localeDateTimeText(const QDateTime& now)
{
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(now.time(), timeFormat.trimmed());
}

// The first existing file of the ratings map's places, found without regard to case.
QString ratingsMapFile()
{
    const QString programFolder = TGXME.ProgramDir.endsWith(QLatin1Char('/')) ? TGXME.ProgramDir.chopped(1) : TGXME.ProgramDir;
    const QString parent = QFileInfo(programFolder).path();
    for (const QString& candidate : {TGXME.DataDir + QStringLiteral("Ratings.xml"), parent + QStringLiteral("/Languages/Ratings.xml"),
             TGXME.ProgramDir + QStringLiteral("Languages/Ratings.xml")}) {
        const QString found = ResolveCaseInsensitive(candidate);
        if (QFileInfo(found).isFile()) return found;
    }
    return QString();
}

} // namespace

IWatchedPush& WatchedPush() { return *g_push.load(); }
void SetWatchedPush(IWatchedPush* Push) { g_push.store(Push ? Push : &g_statePush); }

TForm1::TForm1(QObject* parent) : QObject(parent), NetRunner(LinuxCommandRunner())
{
    ProgressBar1.SetRange(0, 1000, 1);
    Button_Export.SetCaption(QStringLiteral("Export"));
    Button_FullExport.SetCaption(QStringLiteral("Run Full Export Now"));
    connect(&Memo1, &TLogWindow::LineAdded, this, &TForm1::Memo1LineAdded);
    Timer_Refresh.setInterval(100);
    Timer_Startup.setInterval(1000);
    Timer_Startup.setSingleShot(true);
    connect(&Timer_Refresh, &QTimer::timeout, this, &TForm1::Timer_RefreshTimer);
    connect(&Timer_ExportChanges, &QTimer::timeout, this, &TForm1::Timer_ExportChangesTimer);
    connect(&Timer_Startup, &QTimer::timeout, this, &TForm1::Timer_StartupTimer);
}

QString TForm1::GetAppVersion() { return EmbeddedVersionText(); }

void TForm1::KeepConsole()
{
    SetConsoleSink([this](const QString& line) {
        QMetaObject::invokeMethod(
            this, [this, line] { addConsoleLine(line); }, Qt::QueuedConnection);
    });
}

void TForm1::addConsoleLine(const QString& Line) { Memo1.Add(Line); }

void TForm1::LoadConfig()
{
    ::LoadConfig();
    CheckBox_Test = TGXME.TestExport;
    CheckBox_TVOnly = TGXME.ExportTVOnly;
    Timer_ExportChangesInterval = int(qBound(qint64(0), qint64(QHB.ExportInterval) * 60000, qint64(std::numeric_limits<int>::max())));
    Timer_ExportChanges.setInterval(qMax(1, Timer_ExportChangesInterval)); // started only when the cycle arms
}

void TForm1::FormCreate(const QStringList& Arguments)
{
    try {
        // 1, 2: identity, the program an upgrade left behind, the switches.
        TGXME.ProgramName = QStringLiteral("QHB");
        TGXME.ProgramDir = ProgramDir();
        const bool removedOld = DeleteOldProgram();
        DeleteStaleUploads();
        for (const QString& a : Arguments)
            if (a == QLatin1String("-ForgotPIN")) QHB.ForgotPIN = true;

        // 3: folders, version, debug log.
        TGXME.DataDir = TGXME.ProgramDir + QStringLiteral("Data/");
        TGXME.LogsDir = TGXME.ProgramDir + QStringLiteral("Logs/");
        TGXME.NetShare = TGXME.ProgramDir + QStringLiteral("NetShare");
        TGXME.MovieCache = TGXME.NetShare + QStringLiteral("/MovieCache/");
        QHB.DebugLogFile = TGXME.LogsDir + QStringLiteral("DebugLog.txt");
        QHB.AppVersion = GetAppVersion();
        QHB.DebugLogEnabled = QFileInfo::exists(QHB.DebugLogFile);

        // 4: the debug log's banner.
        const QString when = localeDateTimeText(Clock().Now()); // the clock the schedules and logs read
        WriteDebugLog(QString());
        WriteDebugLog(QString(52, QLatin1Char('*')));
        WriteDebugLog(QStringLiteral("* Tanager Hubkeeper (QHB) v") + QHB.AppVersion + QStringLiteral(" *"));
        WriteDebugLog(QStringLiteral("*       QHB Startup at ") + when + QString(qMax(0, 27 - int(when.size())), QLatin1Char(' ')) + QStringLiteral(" *"));
        WriteDebugLog(QString(52, QLatin1Char('*')));
        WriteDebugLog(QStringLiteral("DataDir = ") + TGXME.DataDir);
        if (removedOld) WriteDebugLog(QStringLiteral("Removed QHB.old, left by the last upgrade"));

        // 5, 6: caption, tag line of metadata files, logs, settings key, counters.
        Caption = QStringLiteral("Tanager Hubkeeper (QHB) v") + QHB.AppVersion;
        TGXME.XMLTagline = MakeXMLTagline(QStringLiteral("Tanager Hubkeeper (QHB) v.") + QHB.AppVersion);
        TGXME.ExportMsgLogFile = TGXME.LogsDir + QStringLiteral("QHB Export.log");
        TGXME.ExportErrLogFile = TGXME.LogsDir + QStringLiteral("QHB Export Errors.log");
        TGXME.SyncMsgLogFile = TGXME.LogsDir + QStringLiteral("QHB - Scan Watched Folders.log");
        TGXME.SyncErrLogFile = TGXME.LogsDir + QStringLiteral("QHB - Scan Watched Folders - ERRORS.log");
        TGXME.BaseRegPath = cQHBBaseRegPath;
        TGXME.ExportErrorCount = 0;
        TGXME.SyncErrorCount = 0;

        // 7: settings.
        WriteDebugLog(QStringLiteral("Loading Config"));
        LoadConfig();

        // 8: databases, the default user, the share credentials handed to front ends.
        const bool loaded = LoadDatabases();
        qsizetype users = 0;
        {
            QMutexLocker lock(&DatabaseLock);
            users = TGXME.MovieDB.UserDB.Users.size();
            // Also when nothing was loaded: front ends get the share's credentials from the
            // first start on, not only after the settings were saved once.
            TGXME.MovieDB.ShareUsername = TGXME.ShareUsername;
            TGXME.MovieDB.SharePassword = TGXME.SharePassword;
        }
        WriteDebugLog(loaded ? QStringLiteral("Movie DB Loaded, ") + QString::number(users) + QStringLiteral(" Users")
                             : QStringLiteral("Movie DB NOT Loaded"));
        if (!loaded || users == 0) AddUser();

        // 9, 10: export history, the changes window, the run flags.
        WriteDebugLog(LoadExportHistory() ? QStringLiteral("QHB_ExportHistory.bin Loaded") : QStringLiteral("QHB_ExportHistory.bin NOT Loaded"));
        TGXME.LastRun = ReadLastRun();
        TGXME.ExportRunning = false;
        TGXME.ChangesOnly = true;
        QHB.TimerJobRunning = false;
        QHB.FullExportRequested = false;
        QHB.ValidateDiscPathsRequested = false;

        // 11: the ratings map.
        const QString ratings = ratingsMapFile();
        if (!ratings.isEmpty()) LoadRatingsMap(ratings);

        // 13: folders. A fresh program folder has no Data/ yet: the databases are saved there.
        CreateOwnerOnlyFolder(TGXME.LogsDir.chopped(1));
        if (!QFileInfo(TGXME.DataDir).isDir()) {
            WriteDebugLog(QStringLiteral("Creating Data Directory: ") + TGXME.DataDir);
            CreateOwnerOnlyFolder(TGXME.DataDir.chopped(1));
        }
        if (!QFileInfo(TGXME.NetShare).isDir()) {
            WriteDebugLog(QStringLiteral("Creating NetShare Directory: ") + TGXME.NetShare);
            QDir().mkpath(TGXME.NetShare);
        }
        {
            // A library saved before every title had its share folder gets the missing ones.
            QStringList ids;
            {
                QMutexLocker lock(&DatabaseLock);
                for (const tTitle& t : TGXME.MovieDB.Title) ids.append(t.ID);
            }
            if (!ids.isEmpty()) CreateTitleFolders(TGXME.NetShare + QStringLiteral("/MovieCache/"), ids);
        }
        // The share is published: front ends under other accounts read its artwork. What an
        // earlier run wrote owner-only is opened up too; secrets never live there.
        SetPublishedFolder(TGXME.NetShare);
        PublishFolderContents(TGXME.NetShare);

        // 14 to 16: the share's test file and the share check.
        const QString testFile = TGXME.NetShare + QStringLiteral("/Test.TXT");
        // The ratings file where the program files put it (Languages/) serves as well as one in
        // Data/.
        if (!ratings.isEmpty())
            QFile::copy(ratings, testFile); // never replaces
        else
            ShowMessage(QStringLiteral("[ERROR] ") + kMainQuote + TGXME.DataDir + QStringLiteral("Ratings.XML") + kMainQuote + QStringLiteral(" is missing") +
                kMainBlankLine + QStringLiteral("Copy Ratings.xml from the Languages folder of the program files into ") + kMainQuote +
                TGXME.DataDir + kMainQuote + QStringLiteral(" (or into ") + kMainQuote + TGXME.ProgramDir + QStringLiteral("Languages/") + kMainQuote +
                QStringLiteral("), then start QHB again: the parental ratings of the titles are read from it."));
        shareCheck();
        QFile::remove(testFile);
    } catch (const std::exception& e) {
        // The remaining start-up steps are skipped; the program goes on.
        ShowMessage(FormatFault(QStringLiteral("FormCreate"), e));
    }
}

void TForm1::shareCheck()
{
    const tShareState state = CheckQHBShare(NetRunner, TGXME.NetShare);
    if (state.Accessible) {
        WriteDebugLog(QStringLiteral("QHB Network Shared Folder is Accessible"));
        return;
    }
    WriteDebugLog(QStringLiteral("QHB Network Shared Folder is NOT Accessible"));
    QFile::remove(TGXME.NetShare + QStringLiteral("/Test.TXT"));
    if (!state.NetFound) {
        WriteDebugLog(QStringLiteral("Samba's \"net\" program was not found: the share \"QHB\" can be neither checked nor made here. "
                                     "See \"The controller's artwork share and the front end's artwork cache\" in the README."));
        return;
    }
    const QString text = QStringLiteral("To allow TGX to remotely access movie artwork, the ") + kMainQuote + QStringLiteral("NetShare") + kMainQuote +
        QStringLiteral(" directory needs to be shared as a Read Only Folder ") + kMainQuote + QStringLiteral("QHB") + kMainQuote +
        QStringLiteral(" on your network.") + kMainBlankLine + QStringLiteral("QHB can share the folder for you now if you allow it.") +
        kMainBlankLine + QStringLiteral("Proceed now?");
    if (MessageDlgCaptioned(QStringLiteral("QHB's NetShare folder needs to be shared"), text, TMsgDlgType::mtInformation, mbYes | mbNo) != mrYes)
        return;
    const tShareState after = ShareNetShare(NetRunner, TGXME.NetShare, state.Exists);
    WriteDebugLog(after.Accessible ? QStringLiteral("QHB Network Share created: ") + TGXME.NetShare + QStringLiteral(" is shared read-only as \"QHB\"")
                                   : QStringLiteral("QHB Network Share could not be created: ") + after.Output.trimmed());
}
