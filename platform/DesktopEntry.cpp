/*
 * Text reaches the file through two layers: each program argument is first quoted for Exec, the
 * quoted arguments are joined by blanks, and the joined line then gets the same string escapes as
 * the other values. The finished UTF-8 bytes go to AtomicWriteFile once the target folder exists.
 * Extra keys are written as they stand; only their values are escaped.
 */
#include "platform/DesktopEntry.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool IsReserved(QChar c)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#`()");
    return reserved.contains(c);
}

} // namespace

QString DesktopExecArgument(const QString& Argument)
{
    QString arg = Argument;
    arg.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // Without quotes an empty argument would vanish between the blanks of the joined line.
    bool quote = arg.isEmpty();
    for (const QChar c : arg)
        if (IsReserved(c)) quote = true;
    if (!quote) return arg;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : arg) {
        // The backslash added here is doubled later by DesktopStringValue: a$b becomes "a\$b" here
        // and "a\\$b" in the file.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\')) quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

QString DesktopStringValue(const QString& Value)
{
    QString out;
    out.reserve(Value.size() + 8);
    for (qsizetype i = 0; i < Value.size(); ++i) {
        const QChar c = Value.at(i);
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

QByteArray FormatDesktopEntry(const tDesktopEntry& Entry)
{
    QStringList exec;
    for (const QString& a : Entry.Exec) exec.append(DesktopExecArgument(a));
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + DesktopStringValue(Entry.Name) + QLatin1Char('\n');
    text += QStringLiteral("Comment=") + DesktopStringValue(Entry.Comment) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + DesktopStringValue(exec.join(QLatin1Char(' '))) + QLatin1Char('\n');
    text += QStringLiteral("Path=") + DesktopStringValue(Entry.Path) + QLatin1Char('\n');
    for (const auto& [key, value] : Entry.Extra) text += key + QLatin1Char('=') + DesktopStringValue(value) + QLatin1Char('\n');
    return text.toUtf8();
}

QString DesktopApplicationsFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME counts as unset, since it would depend on the working folder.
    if (data.isEmpty() || !QDir::isAbsolutePath(data)) data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/applications")) + QLatin1Char('/');
}

bool SaveDesktopEntry(const QString& File, const tDesktopEntry& Entry, QString* Error)
{
    const QString dir = QFileInfo(File).absolutePath();
    // mkpath also creates missing parent folders.
    if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir)) {
        if (Error) *Error = QStringLiteral("Cannot create the folder \"%1\"").arg(dir);
        return false;
    }
    return AtomicWriteFile(File, FormatDesktopEntry(Entry), Error);
}
