/*
 * Sends requests to open addresses and files through one replaceable IQHBDesktop, and builds the
 * project's web address from the build's support host.
 */
#include "controller/ui/QHB_Desktop.h"

#include "controller/engine/TGXME_LogWindow.h"
#include "platform/BuildHosts.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

class TRealDesktop : public IQHBDesktop
{
public:
    bool OpenUrl(const QString& Url) override { return QDesktopServices::openUrl(QUrl(Url)); }
    bool OpenFile(const QString& FileName) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(FileName)); }
};

IQHBDesktop* g_desktop = nullptr;

} // namespace

IQHBDesktop& QHBDesktop()
{
    static TRealDesktop real;
    return g_desktop ? *g_desktop : real;
}

IQHBDesktop* SetQHBDesktop(IQHBDesktop* Desktop)
{
    IQHBDesktop* before = g_desktop;
    g_desktop = Desktop;
    return before;
}

QString ProjectWebAddress(const QString& Path)
{
    const QString host = BuildHost(tBuildHost::Support);
    // Path is appended as it stands, so it needs its own leading slash, as in "/help/qhb".
    return host.isEmpty() ? QString() : QStringLiteral("https://") + host + Path;
}

void OpenProjectSite(TLogWindow& Log, const QString& Path)
{
    const QString address = ProjectWebAddress(Path);
    if (address.isEmpty()) {
        Log.Add(QStringLiteral("Online Help: no support site is set in this build."));
        return;
    }
    QHBDesktop().OpenUrl(address);
}
