/*
 * Checks for each disc of the library whether its stored folder or file exists, and reports to a
 * log window while it runs. Titles are copied one at a time under DatabaseLock and checked without
 * it, so slow drives do not block other users of the database. Each disc first gets a "Checking"
 * line that its result replaces, and invalid paths are also gathered for the closing summary. Pump
 * runs between the steps.
 */
#include "controller/core/QHB_ValidatePaths.h"

#include "controller/engine/TGXME_LogWindow.h"
#include "controller/engine/TGXME_Progress.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/Pump.h"

#include <QFileInfo>
#include <QMutexLocker>

namespace {

const QString kStars = QStringLiteral("        *******************************************");

// The collection number with at least five digits, cut to its last five.
QString N5(qint32 n)
{
    // 123 becomes "00123" and 1234567 becomes "34567".
    const QString s = QString::number(n).rightJustified(5, QLatin1Char('0'));
    return s.right(5);
}

// Returns only the blanks and not the text. A text wider than the column gets none and is not cut.
QString Pad(const QString& s, int width) { return QString(qMax(0, width - int(s.size())), QLatin1Char(' ')); }

// Holds copies of what the check needs, so nothing refers to the library once the lock is
// released.
struct tTitleDiscs
{
    qint32 CollectionNum = 0;
    QString Name;
    QList<tDiscInfo> Discs;
};

} // namespace

void ValidateDiscPaths(TLogWindow& Memo, TProgressModel& Progress)
{
    Memo.Clear();
    for (const QString& l : {QString(), kStars, QStringLiteral("        * Validating All Disc File & Folder Paths *"), kStars, QString(), QString()})
        Memo.Add(l);
    Pump();
    int count = 0;
    {
        QMutexLocker lock(&DatabaseLock);
        count = int(TGXME.MovieDB.Title.size());
    }
    Progress.SetRange(0, count, 1);
    QStringList summary;
    int invalid = 0;
    try {
        for (int t = 0; t < count; ++t) {
            Progress.StepIt();
            tTitleDiscs title;
            {
                QMutexLocker lock(&DatabaseLock);
                // The count was taken earlier and the lock released since, so the index is tested
                // again. Leaving the loop still prints the summary of what was checked.
                if (t >= TGXME.MovieDB.Title.size()) break; // the library shrank meanwhile
                const tTitle& r = TGXME.MovieDB.Title[t];
                title = {r.CollectionNum, r.Title, r.DiscInfo};
            }
            const QString n5 = N5(title.CollectionNum), name = title.Name;
            for (const tDiscInfo& d : title.Discs) {
                // Skipped discs appear neither as valid nor as invalid.
                if (d.Typ.isEmpty() || d.Name == QLatin1String(" * View Episodes * ")) continue;
                Memo.Add(QStringLiteral("  Checking  [") + n5 + QStringLiteral("]  ") + name);
                Pump();
                const QString head = QStringLiteral("[") + n5 + QStringLiteral("]  ") + name + Pad(name, 66) + QStringLiteral("  ") + d.Name;
                const bool folder = d.Typ == QLatin1String("1") || d.Typ == QLatin1String("6");
                if (folder || d.Typ == QLatin1String("2")) {
                    const QFileInfo info(MapPath(d.Loc));
                    // An empty location counts as invalid. A folder type needs a directory and
                    // type "2" a file, so a path of the wrong sort fails as well.
                    const bool there = !d.Loc.isEmpty() && (folder ? info.isDir() : info.isFile());
                    if (there) {
                        // Overwrites the "Checking" line, which must still be the last one in the
                        // log.
                        Memo.ReplaceLast({QStringLiteral("  OK  ") + head + Pad(d.Name, 50) + QStringLiteral("  ") + d.Loc});
                    } else {
                        ++invalid;
                        Memo.ReplaceLast({QString(), QStringLiteral("[ERROR]  ") + head,
                            (folder ? QStringLiteral("    [INVALID DIRECTORY]: ") : QStringLiteral("    [INVALID FILE PATH]: ")) + d.Loc, QString()});
                        summary << QStringLiteral("    [") + n5 + QStringLiteral("]  ") + name + QStringLiteral("  (") + d.Name + QLatin1Char(')')
                                << QString(13, QLatin1Char(' ')) + d.Loc;
                    }
                } else {
                    // Other types are listed as OK without any look at the disk.
                    Memo.ReplaceLast({QStringLiteral("  OK  ") + head + QStringLiteral(" - Location Type ") + d.Typ});
                }
                Pump();
            }
        }
    } catch (const Exception& e) {
        // Ends the run without the summary; the results logged so far stay visible.
        Memo.Add(QStringLiteral("  [ERROR]: ") + e.ClassName() + QStringLiteral(":  ") + e.Message());
        return;
    }
    Memo.Add(QString());
    Memo.Add(QString());
    if (invalid == 0) {
        Memo.Add(QStringLiteral("  All File & Folder Paths are Valid"));
    } else if (invalid == 1) {
        Memo.Add(QStringLiteral("  There was 1 Invalid File or Folder Path:"));
        Memo.Add(QStringLiteral("  ") + QString(40, QLatin1Char('-')));
    } else {
        const QString n = QString::number(invalid);
        Memo.Add(QStringLiteral("  There were ") + n + QStringLiteral(" Invalid File or Folder Paths:"));
        // The rule grows with the digits of the count: 12 invalid paths give 41 dashes.
        Memo.Add(QStringLiteral("  ") + QString(39 + int(n.size()), QLatin1Char('-')));
    }
    for (const QString& l : summary) Memo.Add(l);
    Memo.Add(QString());
    Memo.Add(QString());
    Memo.Add(kStars);
    Memo.Add(QStringLiteral("        * FINISHED Validating File & Folder Paths *"));
    Memo.Add(kStars);
}
