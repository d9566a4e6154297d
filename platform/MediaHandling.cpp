/*
 * Reads and writes the desktop's ignore list by running gsettings through a command runner and
 * translating between its text and a string list. MediaHandling hands out the installed object,
 * else a Linux one made on demand; g_mediaLock covers that choice, not the calls made on the
 * object afterwards.
 */
#include "platform/MediaHandling.h"

#include <QMutex>
#include <utility>
#include <QStandardPaths>

namespace {

const QString kSchema = QStringLiteral("org.gnome.desktop.media-handling");
const QString kKey = QStringLiteral("autorun-x-content-ignore");

class GSettingsMediaHandling final : public IMediaHandling
{
public:
    GSettingsMediaHandling(tCommandRunner run, QString program) : run_(std::move(run)), program_(std::move(program)) {}

    bool Available() override
    {
        // MediaHandling passes an empty program when findExecutable finds no gsettings; nothing is
        // run then.
        if (program_.isEmpty())
            return false;
        const tCommandResult r = run_(program_, {QStringLiteral("list-keys"), kSchema});
        if (!r.Started || r.ExitCode != 0)
            return false;
        // The schema may exist without this key, so the listed names are compared one by one, each
        // as a whole.
        const QStringList keys = QString::fromUtf8(r.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& k : keys)
            if (k.trimmed() == kKey)
                return true;
        return false;
    }

    bool ReadIgnored(QStringList& Types) override
    {
        if (program_.isEmpty())
            return false;
        const tCommandResult r = run_(program_, {QStringLiteral("get"), kSchema, kKey});
        return r.Started && r.ExitCode == 0 && ParseGVariantStringArray(QString::fromUtf8(r.Output), Types);
    }

    bool WriteIgnored(const QStringList& Types) override
    {
        if (program_.isEmpty())
            return false;
        const tCommandResult r = run_(program_, {QStringLiteral("set"), kSchema, kKey, GVariantStringArray(Types)});
        return r.Started && r.ExitCode == 0;
    }

private:
    tCommandRunner run_;
    QString program_;
};

QMutex g_mediaLock;
IMediaHandling* g_installedMedia = nullptr;
std::unique_ptr<IMediaHandling> g_linuxMedia;

} // namespace

bool ParseGVariantStringArray(const QString& Text, QStringList& Items)
{
    // An empty array is printed with its type, "@as []", since nothing in it would show the type;
    // the prefix is cut off before the brackets are checked.
    QString t = Text.trimmed();
    if (t.startsWith(QLatin1String("@as ")))
        t = t.mid(4).trimmed();
    if (t.size() < 2 || t.front() != QLatin1Char('[') || t.back() != QLatin1Char(']'))
        return false;
    QStringList out;
    int i = 1;
    // Index of the closing bracket, which the scan never passes.
    const int end = t.size() - 1;
    auto skipBlanks = [&] {
        while (i < end && t[i].isSpace())
            ++i;
    };
    skipBlanks();
    while (i < end) {
        const QChar q = t[i];
        if (q != QLatin1Char('\'') && q != QLatin1Char('"'))
            return false;
        ++i;
        QString item;
        bool closed = false;
        while (i < end) {
            const QChar c = t[i++];
            // A backslash is dropped and the next character taken as it is, so an escaped quote
            // does not end the item: 'it\'s' gives it's.
            if (c == QLatin1Char('\\') && i < end) {
                item += t[i++];
            } else if (c == q) {
                closed = true;
                break;
            } else {
                item += c;
            }
        }
        if (!closed)
            return false;
        out.append(item);
        skipBlanks();
        if (i < end) {
            if (t[i] != QLatin1Char(','))
                return false;
            ++i;
            skipBlanks();
            if (i >= end)
                return false; // a trailing comma
        }
    }
    // Assigned only once the whole text has parsed; on false the caller's list is unchanged.
    Items = out;
    return true;
}

QString GVariantStringArray(const QStringList& Items)
{
    QStringList quoted;
    for (QString s : Items) {
        // Backslashes are doubled first; done second, the ones put before quotes would be doubled
        // too and the quote would end the item early.
        s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        quoted.append(QLatin1Char('\'') + s + QLatin1Char('\''));
    }
    return QLatin1Char('[') + quoted.join(QLatin1String(", ")) + QLatin1Char(']');
}

std::unique_ptr<IMediaHandling> CreateLinuxMediaHandling(tCommandRunner Run, QString Program)
{
    return std::make_unique<GSettingsMediaHandling>(std::move(Run), std::move(Program));
}

IMediaHandling& MediaHandling()
{
    QMutexLocker l(&g_mediaLock);
    if (g_installedMedia)
        return *g_installedMedia;
    // Never reset once made, so a reference handed out earlier stays good while another setting is
    // installed.
    if (!g_linuxMedia)
        g_linuxMedia = CreateLinuxMediaHandling(LinuxCommandRunner(), QStandardPaths::findExecutable(QStringLiteral("gsettings")));
    return *g_linuxMedia;
}

IMediaHandling* SetMediaHandling(IMediaHandling* setting)
{
    QMutexLocker l(&g_mediaLock);
    return std::exchange(g_installedMedia, setting);
}
