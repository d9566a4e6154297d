#pragma once
// The exporter's run control, without a window: the run button's three roles (stop the
// waiting cycle, abort a run, start a run: disc titles, stand-alone TV series, discless
// movies), the LastRun rule, the automatic changes-only cycle, the refresh tick (pending
// watched-status sync, its schedule, the captions and the configuration summary), the
// watched-status sync and the run log's header. Time comes from the program's clock
// (platform/Clock.h), so tests move it. The main window binds its controls to the models.
#include "controller/engine/TGXME_LogWindow.h"
#include "controller/engine/TGXME_Progress.h"
#include "platform/DelphiDateTime.h"

#include <QObject>
#include <QString>
#include <QTimer>

class IExporterPasses;

// The program's version text (major.minor.release.build, the build as four digits).
QString GetAppVersion();

// The overwrite text of the summary for the four overwrite settings (first matching row).
QString OverwriteText(bool ExportArtwork, bool X, bool F, bool T, bool O);
// The changes-window text of the summary for a ChangesSince setting.
QString ChangesWindowText(const QString& ChangesSince, TDateTime WindowStart);
// Label_Summary's text from the settings in memory (ampersands doubled as the label's
// caption writes them).
QString ExporterSummaryText();

class TExporterRunControl : public QObject
{
    Q_OBJECT
public:
    explicit TExporterRunControl(IExporterPasses& Passes, QObject* parent = nullptr);

    // The run button, its menu twin and the timers (Sender: the user pressed it; false when a
    // timer starts the run).
    void Button_ExportClick(bool Sender);
    void Timer_ExportChangesTimer();
    void Timer_StartupTimer();
    void Timer_RefreshTimer();
    void Button_ScanWatchedClick();
    // The run log's header: Target "Console" writes it into the window log, anything else
    // into the run log file.
    bool ExportLogHeader(const QString& Target);

    // Models the window binds to.
    TLogWindow Memo;
    TButtonModel RunButton;
    TProgressModel Progress;
    QTimer Timer_ExportChanges;

    // Texts the refresh tick sets.
    QString TrayMenuCaption; // the tray menu's third item
    QString Summary;         // Label_Summary (ampersands doubled)
    QString ExportErrorsCaption = QStringLiteral("View Export Errors Log (0 new)");
    QString SyncErrorsCaption = QStringLiteral("View Sync Errors Log (0 new)");

signals:
    // After every refresh tick and every change of the run state.
    void Refreshed();

private:
    IExporterPasses& passes_;
};
