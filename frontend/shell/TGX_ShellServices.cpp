#include "TGX_ShellServices.h"
#include "TGX_MainVars.h"

namespace {

void Record(const QString& call)
{
    Services().Calls << call;
}

} // namespace

tShellServices::tShellServices()
{
    Reset();
}

void tShellServices::Reset()
{
    PreLoadCoverArt = [](bool reload) { Record(QStringLiteral("PreLoadCoverArt:%1").arg(reload ? "True" : "False")); };
    CreateCDCovers = [](bool recreate) { Record(QStringLiteral("CreateCDCovers:%1").arg(recreate ? "True" : "False")); };
    CreateMSSCovers = [] { Record(QStringLiteral("CreateMSSCovers")); };
    GetCoverProfiles = [] { Record(QStringLiteral("GetCoverProfiles")); };
    GetVCDDrives = [] { Record(QStringLiteral("GetVCDDrives")); };
    GetRefreshRate = []() -> quint32 { Record(QStringLiteral("GetRefreshRate")); return 60; };
    SetRefreshRate = [](quint32 rr) { Record(QStringLiteral("SetRefreshRate:%1").arg(rr)); return true; };
    EventHandler_SendMagicPacket = [](const QString& mac, const QString&) {
        Record(QStringLiteral("SendMagicPacket:") + mac);
        return true;
    };
    EventHandler_MiCasaVerde = [](const QString& scene) { Record(QStringLiteral("MiCasaVerde:") + scene); return true; };
    LoadSlideshowDB = [] { Record(QStringLiteral("LoadSlideshowDB")); };
    ReleaseAudioLibrary = [] { Record(QStringLiteral("ReleaseAudioLibrary")); };
    BGLoadRemoteConfig = [] { Record(QStringLiteral("BGLoadRemoteConfig")); };
    ConfigureMCERemote = [](bool update) { Record(QStringLiteral("ConfigureMCERemote:%1").arg(update ? "True" : "False")); };
    MCEIsAdmin = [] { return false; };
    // Until the mode update lands: switch into the chosen content mode.
    UpdateMode = [] {
        Record(QStringLiteral("UpdateMode"));
        if (NewMode == Movie || NewMode == Music)
            TGXMode = NewMode;
    };
    ShowPrivacyPolicy = [] { Record(QStringLiteral("ShowPrivacyPolicy")); };
    ShowQHBIntro = [] { Record(QStringLiteral("ShowQHBIntro")); };
    GetUser = [](bool force) { Record(QStringLiteral("GetUser:%1").arg(force ? "True" : "False")); };
    LanguageChooserVisible = [] { return false; };
    FocusLanguageList = [] { Record(QStringLiteral("FocusLanguageList")); };
    SyncMovies = [] { Record(QStringLiteral("SyncMovies")); };
    WriteOutOfSyncReport = [] { Record(QStringLiteral("WriteOutOfSyncReport")); };
    StartMovieDBLoader = [] { Record(QStringLiteral("BGLoadMovieDB")); };
    StartMusicDBLoader = [] { Record(QStringLiteral("BGLoadMusicDB")); };
    StartTranslationLoader = [] { Record(QStringLiteral("LoadTranslations")); };
    CloseProgName = [](const QString& name) { Record(QStringLiteral("CloseProgName:") + name); };
    ExecNewProcess = [](const QString& program, const QString& command) -> quint32 {
        Record(QStringLiteral("ExecNewProcess:") + program + QLatin1Char('|') + command);
        return 99;
    };
    KeepPCAwake = [](bool keep) { Record(QStringLiteral("KeepPCAwake:%1").arg(keep ? "True" : "False")); return true; };
    NetShareDisconnect = [](const QString& path) { Record(QStringLiteral("NetShareDisconnect:") + path); return 0; };
    TerminateApplication = [] { Record(QStringLiteral("TerminateApplication")); };
}

tShellServices& ShellServices()
{
    static tShellServices services;
    return services;
}

QString GetPlayerName(int Player)
{
    static const char* const names[] = {"PowerDVD", "Media Player Classic", "MPC-BE", "PlayerFab", "JRiver",
                                        "VLC", "PotPlayer", "TotalMedia Theatre", "Movies & TV"};
    return Player >= 0 && Player < int(std::size(names)) ? QString::fromUtf8(names[Player]) : QString();
}
