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
#include <QList>
#include <QPair>

class PathMap
{
public:
    // The map of the running program (loaded from ProgramDir()/PathMap.ini on first use).
    static PathMap& instance();

    void clear();
    void add(const QString& windowsPrefix, const QString& localPrefix);
    // Reads "prefix=local" lines (blank lines and lines starting with ';' or '#' are skipped).
    void loadFromText(const QString& text);
    bool loadFromFile(const QString& fileName);
    void reload(); // reloads the program's PathMap.ini

    QString toLocal(const QString& path) const;
    // The reverse: a local path back to its Windows form when a mapping covers it,
    // else the path unchanged.
    QString toWindows(const QString& path) const;

private:
    QList<QPair<QString, QString>> entries_; // windows prefix (normalised), local prefix
};

// Shorthand for PathMap::instance().toLocal(path).
QString MapPath(const QString& path);
