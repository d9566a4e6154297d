// The build-time hosts and their in-process overrides.
#include "platform/BuildHosts.h"

#include "platform/GlobalsReset.h"

#include <QHash>

#ifndef TGX_TRAILER_HOST
#define TGX_TRAILER_HOST "www.youtube.com"
#endif
#ifndef TGX_SUPPORT_HOST
#define TGX_SUPPORT_HOST ""
#endif
#ifndef TGX_UPDATE_HOST
#define TGX_UPDATE_HOST ""
#endif
#ifndef TGX_DISCTOOL_HOST
#define TGX_DISCTOOL_HOST ""
#endif

namespace {

// A function-local static exists from its first use, so another file's static initialiser may call
// in early. The table has no lock, so changes must not run alongside look-ups on other threads.
QHash<int, QString>& Overrides()
{
    static QHash<int, QString> o;
    return o;
}

const tGlobalsResetRegistrar BuildHostsRegistrar{ResetBuildHosts};

} // namespace

QString BuildHost(tBuildHost Host)
{
    // The key decides, not the text: an override holding an empty string still wins over the
    // built-in host.
    const auto it = Overrides().constFind(int(Host));
    if (it != Overrides().constEnd())
        return it.value();
    switch (Host) {
    case tBuildHost::Trailer: return QStringLiteral(TGX_TRAILER_HOST);
    case tBuildHost::Support: return QStringLiteral(TGX_SUPPORT_HOST);
    case tBuildHost::Update: return QStringLiteral(TGX_UPDATE_HOST);
    case tBuildHost::DiscTool: return QStringLiteral(TGX_DISCTOOL_HOST);
    }
    // Reached only by a value cast from outside the enumerators.
    return QString();
}

void SetBuildHostOverride(tBuildHost Host, const QString& Value) { Overrides().insert(int(Host), Value); }

void ResetBuildHosts() { Overrides().clear(); }
