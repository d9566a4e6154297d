#pragma once
// Turns Windows paths (drive letters, \\host\share\..., backslashes) that arrive from
// metadata, the controller or stored databases into local paths, by a prefix table.
//
// The table is PathMap.ini in the program folder, one mapping a line:
//     C:\Movies=/srv/movies
//     \\SERVER\QHB=/mnt/qhb
// Prefixes match without regard to case and on whole path components; the longest
// prefix wins. Without a matching entry backslashes simply become '/'.
#include <QString>
#include <QStringList>
#include <QList>
#include <QPair>

#include <atomic>
#include <memory>

class PathMap
{
public:
    PathMap();
    PathMap(const PathMap&) = delete;
    PathMap& operator=(const PathMap&) = delete;

    // The map of the running program (loaded from ProgramDir()/PathMap.ini on first use).
    static PathMap& instance();

    void clear();
    void add(const QString& windowsPrefix, const QString& localPrefix);
    // Reads "prefix=local" lines (blank lines and lines starting with ';' or '#' are skipped).
    void loadFromText(const QString& text);
    bool loadFromFile(const QString& fileName);
    void reload(); // reloads the program's PathMap.ini

    QString toLocal(const QString& path) const;
    // Whether an entry of the table covers path. A location from outside (the API, a
    // document) that no entry covers is not turned into a local path by its backslashes
    // where it is written to: the writer reports and skips it.
    bool maps(const QString& path) const;
    // The reverse: a local path back to its Windows form when a mapping covers it,
    // else the path unchanged.
    QString toWindows(const QString& path) const;
    // The local folders the entries lead to, in the table's order, without repeats.
    QStringList localRoots() const;

private:
    using Entries = QList<QPair<QString, QString>>; // windows prefix (normalised), local prefix
    // The entries as they are now; a change puts a new list in their place, so that a reader
    // holding the old one reads it unchanged.
    std::shared_ptr<const Entries> Current() const;
    void Replace(std::shared_ptr<const Entries> entries);

    std::shared_ptr<const Entries> entries_;
    // Changes with every change of the entries; no two maps (nor two states of one map) share
    // a value, so that a thread may keep the entries it read last until this moves on.
    std::atomic<quint64> generation_;
};

// Shorthand for PathMap::instance().toLocal(path).
QString MapPath(const QString& path);
// Shorthand for PathMap::instance().maps(path).
bool PathIsMapped(const QString& path);
