/*
 * Replaces a folder token inside a link path by a real folder, which the caller's function or
 * TokenFolder supplies.
 */
#include "shared/TGX_LinkPaths.h"

#include <QStandardPaths>

namespace {

// The search follows this order, not the position in the path.
const char* const kPathTokens[] = {"%appdata%", "%programfiles(x86)%", "%programfiles%", "%windir%", "%system%"};

QString WithoutTrailingSlash(QString folder)
{
    // A lone "/" is kept, since the root has no shorter form.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

QString TokenFolder(const QString& Token)
{
    const QString t = Token.toLower();
    if (t == QLatin1String("%appdata%")) {
        const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
        if (!xdg.isEmpty())
            return WithoutTrailingSlash(xdg);
        return WithoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }
    if (t == QLatin1String("%programfiles(x86)%") || t == QLatin1String("%programfiles%"))
        return QStringLiteral("/opt");
    if (t == QLatin1String("%windir%") || t == QLatin1String("%system%"))
        return QStringLiteral("/usr/bin");
    return QString();
}

QString ExpandLinkPath(const QString& Path, const std::function<QString(const QString& Token)>& Folder)
{
    for (const char* token : kPathTokens) {
        const QString t = QString::fromLatin1(token);
        if (!Path.contains(t, Qt::CaseInsensitive))
            continue;
        QString out = Path;
        // Every occurrence of this one token is replaced, while other tokens stay. With
        // XDG_DATA_HOME=/data/, "%AppData%/x" becomes "/data/x".
        out.replace(t, Folder ? Folder(t) : QString(), Qt::CaseInsensitive);
        return out;
    }
    return Path;
}
