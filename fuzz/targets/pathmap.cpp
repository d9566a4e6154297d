// Any bytes as PathMap.ini, loaded the way the program loads it; then every prefix it holds
// (and paths below it) is mapped to a local path and back.
#include "fuzz/targets/FuzzTargets.h"
#include "platform/PathMap.h"

#include <QRegularExpression>

int Fuzz_pathmap(const uint8_t* data, size_t size)
{
    const QString file = FuzzSupport::WriteScratchFile(QStringLiteral("PathMap.ini"), data, size);
    PathMap map;
    FUZZ_CHECK(map.loadFromFile(file));

    // The left and right sides of the lines give the paths to try.
    static const QRegularExpression lineEnds(QStringLiteral("[\r\n]+"));
    const QStringList lines = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size))
                                  .split(lineEnds, Qt::SkipEmptyParts);
    int tried = 0;
    for (const QString& line : lines) {
        if (++tried > 64) break;
        const int eq = line.indexOf(QLatin1Char('='));
        const QString left = line.left(eq < 0 ? line.size() : eq).trimmed();
        const QString right = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        for (const QString& path : {left, left + QStringLiteral("\\Sub\\file.mkv"), left + QStringLiteral("/x")}) {
            const QString local = map.toLocal(path);
            (void)map.toWindows(local);
        }
        (void)map.toWindows(right);
        (void)map.toWindows(right + QStringLiteral("/Sub/file.mkv"));
    }
    (void)map.toLocal(QStringLiteral("\\\\SERVER\\QHB\\MovieCache\\x"));
    (void)map.toLocal(QStringLiteral("C:\\"));
    return 0;
}
