#pragma once
// The values of a configuration file (TGX.cfg) by "section/key", for tests that compare what
// a program wrote.
#include <QFile>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

inline QMap<QString, QString> ConfigValues(const QString& File)
{
    QMap<QString, QString> out;
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QString section;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            section = line.mid(1, line.size() - 2);
        else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0)
            out.insert(section + QLatin1Char('/') + line.left(eq), line.mid(eq + 1));
    }
    return out;
}

// The "section/key=value" lines of B that differ from A (keys of either), sorted.
inline QStringList ConfigDifferences(const QMap<QString, QString>& A, const QMap<QString, QString>& B)
{
    QSet<QString> keys(A.keyBegin(), A.keyEnd());
    for (auto it = B.keyBegin(); it != B.keyEnd(); ++it)
        keys.insert(*it);
    QStringList out;
    for (const QString& k : keys)
        if (A.value(k) != B.value(k))
            out << k + QLatin1Char('=') + B.value(k);
    out.sort();
    return out;
}
