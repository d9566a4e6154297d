#pragma once
// The export engine's state, one set per program that runs the engine: the controller (QHB)
// and the metadata exporter. ProgramName chooses the engine's mode ("QHB" or "TGXE").
#include "platform/DelphiDateTime.h"
#include "platform/GlobalsReset.h"

#include <QString>
#include <QStringList>

namespace TGXME_Vars_Shared {
inline QString ProgramDir;
inline QString DataDir;
inline QString LogsDir;
inline QString NetShare;
inline QString ShareUsername;
inline QString SharePassword;
inline QString MovieCache;
inline QString APIKey;
inline QString BaseURL;
inline QString Creds;
inline QString ExportBeginTime;
inline QString ExportErrLogFile;
inline QString ExportMsgLogFile;
inline TGXFormatSettings GlobalDateTimeFormat;
inline QString PCNameIP;
inline QString ProgramName;
inline QString MyMoviesVer;
inline QString BaseRegPath;
inline QString SAVEString;
inline QString SyncBeginTime;
inline QStringList SyncFolders;
inline QStringList NewSyncFolders;
inline QString SyncErrLogFile;
inline QString SyncMsgLogFile;
inline QString Username;
inline QString Password;
inline QString SearchFilterText;
inline QString XMLTagline;
inline QStringList YouTubeTrailers;
} // namespace TGXME_Vars_Shared

// Puts every value above back to its initial value; the tests run it before every test.
inline void ResetTGXMEVarsSharedGlobals()
{
    TGXME_Vars_Shared::ProgramDir = decltype(TGXME_Vars_Shared::ProgramDir){};
    TGXME_Vars_Shared::DataDir = decltype(TGXME_Vars_Shared::DataDir){};
    TGXME_Vars_Shared::LogsDir = decltype(TGXME_Vars_Shared::LogsDir){};
    TGXME_Vars_Shared::NetShare = decltype(TGXME_Vars_Shared::NetShare){};
    TGXME_Vars_Shared::ShareUsername = decltype(TGXME_Vars_Shared::ShareUsername){};
    TGXME_Vars_Shared::SharePassword = decltype(TGXME_Vars_Shared::SharePassword){};
    TGXME_Vars_Shared::MovieCache = decltype(TGXME_Vars_Shared::MovieCache){};
    TGXME_Vars_Shared::APIKey = decltype(TGXME_Vars_Shared::APIKey){};
    TGXME_Vars_Shared::BaseURL = decltype(TGXME_Vars_Shared::BaseURL){};
    TGXME_Vars_Shared::Creds = decltype(TGXME_Vars_Shared::Creds){};
    TGXME_Vars_Shared::ExportBeginTime = decltype(TGXME_Vars_Shared::ExportBeginTime){};
    TGXME_Vars_Shared::ExportErrLogFile = decltype(TGXME_Vars_Shared::ExportErrLogFile){};
    TGXME_Vars_Shared::ExportMsgLogFile = decltype(TGXME_Vars_Shared::ExportMsgLogFile){};
    TGXME_Vars_Shared::GlobalDateTimeFormat = decltype(TGXME_Vars_Shared::GlobalDateTimeFormat){};
    TGXME_Vars_Shared::PCNameIP = decltype(TGXME_Vars_Shared::PCNameIP){};
    TGXME_Vars_Shared::ProgramName = decltype(TGXME_Vars_Shared::ProgramName){};
    TGXME_Vars_Shared::MyMoviesVer = decltype(TGXME_Vars_Shared::MyMoviesVer){};
    TGXME_Vars_Shared::BaseRegPath = decltype(TGXME_Vars_Shared::BaseRegPath){};
    TGXME_Vars_Shared::SAVEString = decltype(TGXME_Vars_Shared::SAVEString){};
    TGXME_Vars_Shared::SyncBeginTime = decltype(TGXME_Vars_Shared::SyncBeginTime){};
    TGXME_Vars_Shared::SyncFolders = decltype(TGXME_Vars_Shared::SyncFolders){};
    TGXME_Vars_Shared::NewSyncFolders = decltype(TGXME_Vars_Shared::NewSyncFolders){};
    TGXME_Vars_Shared::SyncErrLogFile = decltype(TGXME_Vars_Shared::SyncErrLogFile){};
    TGXME_Vars_Shared::SyncMsgLogFile = decltype(TGXME_Vars_Shared::SyncMsgLogFile){};
    TGXME_Vars_Shared::Username = decltype(TGXME_Vars_Shared::Username){};
    TGXME_Vars_Shared::Password = decltype(TGXME_Vars_Shared::Password){};
    TGXME_Vars_Shared::SearchFilterText = decltype(TGXME_Vars_Shared::SearchFilterText){};
    TGXME_Vars_Shared::XMLTagline = decltype(TGXME_Vars_Shared::XMLTagline){};
    TGXME_Vars_Shared::YouTubeTrailers = decltype(TGXME_Vars_Shared::YouTubeTrailers){};
}
inline const tGlobalsResetRegistrar TGXMEVarsSharedGlobalsRegistrar{ResetTGXMEVarsSharedGlobals};
