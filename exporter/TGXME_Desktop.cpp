/*
 * Opens web addresses, local files and the folder picker through one replaceable interface.
 * Callers go through ExporterDesktop(), which returns the object last given to SetExporterDesktop
 * and falls back to a static Linux one when that is null. The online help takes its host from the
 * build.
 */
#include "exporter/TGXME_Desktop.h"

#include "controller/engine/TGXME_LogWindow.h"
#include "platform/BuildHosts.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QProcess>
#include <QUrl>

namespace {

class TLinuxDesktop : public IExporterDesktop
{
public:
    // The result tells only whether xdg-open was started, not whether a browser showed the page.
    bool OpenUrl(const QString& Url) override { return QProcess::startDetached(QStringLiteral("xdg-open"), {Url}); }
    bool OpenFile(const QString& FileName) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(FileName)); }
    QString SelectFolder(QWidget* Parent) override
    {
        QFileDialog dialog(Parent, QStringLiteral("Select a directory"));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        return dialog.selectedFiles().first();
    }
};

// Not owned: whoever sets it must keep it alive until it is replaced.
IExporterDesktop* g_desktop = nullptr;

} // namespace

IExporterDesktop& ExporterDesktop()
{
    static TLinuxDesktop real;
    return g_desktop ? *g_desktop : real;
}

IExporterDesktop* SetExporterDesktop(IExporterDesktop* Desktop)
{
    IExporterDesktop* before = g_desktop;
    g_desktop = Desktop;
    return before;
}

void OpenOnlineHelp(TLogWindow& Log)
{
    const QString host = BuildHost(tBuildHost::Support);
    if (host.isEmpty()) {
        Log.Add(QStringLiteral("Online Help: no support site is set in this build."));
        return;
    }
    ExporterDesktop().OpenUrl(QStringLiteral("https://") + host);
}
