/*
 * Decides whether an export or scan can go on by sending one Ping and reading the status and
 * version out of the reply. The shared TGXME state is filled on the way: MMGSDown tells whether
 * the request itself succeeded, and MyMoviesVer and MMAPIVersion hold what later steps compare
 * with their minimum version. Both failure paths log their notes and end in the same closing
 * helper, which resets the run button and ExportRunning before false is returned.
 */
#include "controller/engine/MMAPI_Connection.h"

#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_ReplyHead.h"
#include "controller/engine/MMAPI_Request.h"
#include "controller/engine/TGXME_LogWindow.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/Pump.h"

namespace {


// The closing line of a failed check (after an empty line when BlankFirst) and the run state.
void Aborting(TLogWindow& Memo, TButtonModel& RunButton, bool BlankFirst)
{
    if (BlankFirst) LogRun(Memo, QString());
    LogRun(Memo, QStringLiteral("  ABORTING!"));
    RunButton.SetCaption(TGXME.TestExport ? QStringLiteral("Test") : QStringLiteral("Export"));
    TGXME.ExportRunning = false;
}

} // namespace

float MMAPIVersionOf(const QString& VersionText)
{
    const QStringList parts = VersionText.split(QLatin1Char('.'));
    if (parts.size() < 2) return 0;
    bool ok = false;
    // Parsed as float on purpose, because the gate constant is a float too: "5.30" gives exactly
    // 5.3f and passes a >= test. As a double, 5.3 is slightly smaller than 5.3f and the same
    // version would fail.
    const float v = (parts.at(0) + QLatin1Char('.') + parts.at(1)).toFloat(&ok);
    return ok ? v : 0;
}

bool CheckMMAPIConnection(TLogWindow& Memo, TButtonModel& RunButton)
{
    // Cleared before the request, so that a failed check cannot leave the version of an earlier
    // run behind; 0 lies below kMMAPIVersion53 and keeps the gated steps off.
    TGXME.MyMoviesVer = QStringLiteral("0.0.0.0");
    TGXME.MMAPIVersion = 0;
    Memo.Add(QString());
    Memo.Add(QStringLiteral("  Checking My Movies API connection on server ") + TGXME.PCNameIP + QStringLiteral("..."));
    Memo.Add(QString());
    Pump();

    const tMMAPIReply r = MMAPIRequest(Memo, TGXME.BaseURL + QStringLiteral("Ping") + TGXME.Creds, true);
    // Follows the request alone. A service that answers but refuses leaves MMGSDown false,
    // although this function returns false for it as well.
    TGXME.MMGSDown = !r.Ok;
    if (!r.Ok) {
        if (!r.Reply.isEmpty()) {
            LogRun(Memo, QStringLiteral("  Bad My Movies API Response:"));
            LogRun(Memo, QStringLiteral("    ") + MMAPIReplyForLog(r.Reply));
        }
        LogRun(Memo, QString());
        LogBanner(Memo, true, true,
            {QStringLiteral("NOTE: The connection to the My Movies API has changed in TGXE v4.0. Now TGXE can connect to the My Movies"),
                QStringLiteral("API on both desktop and Windows Home Essentials / Home Server installs using port # 51415."),
                QStringLiteral(" "),
                QStringLiteral("The My Movies API runs inside of the \"My Movies General Service\". Please make sure that this service  "),
                QStringLiteral("is running in Windows Services (Windows Task Manager > Services tab) on your main My Movies PC.       ")},
            2, true, QLatin1Char('!'));
        Aborting(Memo, RunButton, true);
        return false;
    }

    TMMAPIReplyHead root;
    root.Load(r.Reply);
    if (root.Status() != QLatin1String("ok")) {
        LogRun(Memo, QStringLiteral("Bad My Movies API Response:"));
        LogRun(Memo, QStringLiteral("  ") + MMAPIReplyForLog(r.Reply));
        ExportLogWrite(Memo, true, QStringLiteral("Bad API Response: ") + MMAPIReplyForLog(r.Reply), false);
        // A refusal is written to the log and counted as an export error here; the branch for a
        // failed request above does neither itself.
        TGXME.ExportErrorCount = TGXME.ExportErrorCount + 1;
        LogRun(Memo, QString());
        LogBanner(Memo, true, true,
            {QStringLiteral("NOTE: If the response above says that the \"data server is only available to professionals\", this"),
                QStringLiteral("is an old API warning that no longer holds: the maker of My Movies has changed its policy on API access."),
                QStringLiteral("The My Movies API is available to all My Movies users with at least 2500 My Movies contribution points."),
                QStringLiteral(" "),
                // the settings of the program that runs (the controller's are not the exporter's)
                QStringLiteral("Please make sure that the Username and Password, or the API Key, were entered correctly in ") +
                    (InController() ? QStringLiteral("QHB Settings.") : QStringLiteral("TGXE Settings."))},
            2, true, QLatin1Char('#'));
        Aborting(Memo, RunButton, false);
        return false;
    }

    TGXME.MyMoviesVer = root.RootAttribute(QStringLiteral("version"));
    // The full text stays in MyMoviesVer for display, while comparisons use this shortened number.
    TGXME.MMAPIVersion = MMAPIVersionOf(TGXME.MyMoviesVer);
    LogBanner(Memo, true, true,
        {QStringLiteral("Detected My Movies API Service on ") + TGXME.PCNameIP + QStringLiteral(" provided by ") +
            root.RootAttribute(QStringLiteral("product")) + QStringLiteral(" v") + TGXME.MyMoviesVer},
        1, false, QLatin1Char('*'));
    LogRun(Memo, QString());
    return true;
}
