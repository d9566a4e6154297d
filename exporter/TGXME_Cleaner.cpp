/*
 * Walks the chosen folders and deletes, or in test mode only lists, the metadata files whose names
 * match the chosen kinds. Run writes the heading and hands each top folder to CleanDirectory,
 * which calls itself for subfolders and asks CleanerNameMatches about the files. Lines go out
 * through the log callback, and files are removed through RemoveFile, which can be replaced before
 * Run. CleanAbort is shared with the caller, who may set it from inside the callback; the loops
 * test it between entries and between folders.
 */
#include "exporter/TGXME_Cleaner.h"

#include "exporter/TGXME_Vars.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <exception>

tCleanerOptions CurrentCleanerOptions()
{
    tCleanerOptions o;
    o.TitleFiles = TGXE.CleanTitleFiles;
    o.MovieFiles = TGXE.CleanMovieFiles;
    o.EnnFiles = TGXE.CleanEnnFiles;
    o.MyMoviesFiles = TGXE.CleanMyMoviesFiles;
    o.TestOnly = TGXE.CleanTestOnly;
    o.Verbose = TGXE.CleanVerbose;
    o.Folders = TGXE.CleanFolders;
    return o;
}

bool CleanerNameMatches(const tCleanerOptions& o, const QString& FileName)
{
    // The pattern is not anchored: "show.s01e05.txt" and "e05.txt.bak" both match, while "e5.txt"
    // and "e123.txt" do not, as exactly two digits must stand between the e and ".txt".
    static const QRegularExpression enn(QStringLiteral("e\\d\\d\\.txt"));
    const QString name = FileName.toLower();
    if (o.TitleFiles && (name.contains(QLatin1String("mmtitle.xml")) || name.contains(QLatin1String("mmseries.xml")) || name.contains(QLatin1String("mmepisode.xml"))))
        return true;
    if (o.MovieFiles && name.contains(QLatin1String("mmmovie.xml"))) return true;
    if (o.EnnFiles && enn.match(name).hasMatch()) return true;
    if (o.MyMoviesFiles && name.contains(QLatin1String("mymovies.xml"))) return true;
    return false;
}

QString CleanerSummary(const tCleanerOptions& o)
{
    QString s = QStringLiteral("Deleting all ");
    if (o.TitleFiles) s += QStringLiteral("*.mmTitle.xml, *.mmSeries.xml, *.mmEpisode.xml, ");
    if (o.MovieFiles) s += QStringLiteral("*.mmMovieID.xml, ");
    if (o.EnnFiles) s += QStringLiteral("*.E##.txt, ");
    if (o.MyMoviesFiles) s += QStringLiteral("*.mymovies.xml, ");
    s.chop(2);
    return s;
}

QString CleanerStarLine() { return QString(89, QLatin1Char('*')); }

TMetadataCleaner::TMetadataCleaner(const tCleanerOptions& Options, tLineSink Log)
    : RemoveFile([](const QString& path) { return QFile::remove(path); }), options_(Options), log_(std::move(Log))
{
}

void TMetadataCleaner::Run(const QString& Version)
{
    log_(QStringLiteral("TGX Metadata Cleaner v") + Version);
    log_(QString());
    log_(CleanerSummary(options_));
    log_(QString());
    log_(CleanerStarLine());
    CleanAbort = false;
    for (int i = 0; i < options_.Folders.size() && !CleanAbort; ++i) {
        const QString& folder = options_.Folders.at(i);
        log_(QString());
        log_(QStringLiteral("Cleaning: ") + folder);
        CleanDirectory(folder, i, 0);
        log_(QString());
        log_(QStringLiteral("Finished Cleaning: ") + folder);
    }
    log_(QString());
    log_(CleanerStarLine());
    log_(CleanAbort ? QStringLiteral("CLEANER ABORTED") : QStringLiteral("CLEANER FINISHED"));
}

void TMetadataCleaner::CleanDirectory(const QString& DriveUnit, int Folder, int Depth)
{
    const QString indent(2 * Depth, QLatin1Char(' '));
    // An exception is caught at the folder where it arose, so the rest of that folder is skipped
    // and the parent goes on with its next entry.
    try {
        // The listing is complete before the first deletion, so removing files does not disturb
        // the loop. Hidden files are included.
        QFileInfoList entries = QDir(DriveUnit).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        // Name order without regard to case, as the folder listing of the media PCs gives it,
        // so that the log reads the same on every run.
        std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
            const int c = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
            // Names that differ only in case compare equal above, so this second test gives them a
            // fixed order: "A.xml" before "a.xml".
            return c != 0 ? c < 0 : a.fileName() < b.fileName();
        });
        for (const QFileInfo& entry : entries) {
            // Each level of the recursion tests the flag, so an abort unwinds through the open
            // folders, and verbose mode still logs their finishing lines.
            if (CleanAbort) break;
            const QString name = entry.fileName();
            const QString path = DriveUnit + name;
            // isDir() is true for a link to a folder as well. Without the link test, a link back
            // to a parent folder could make the walk run in circles.
            if (entry.isDir() && !entry.isSymLink()) {
                if (name.startsWith(QLatin1Char('.'))) continue;
                if (options_.Verbose) {
                    log_(QString());
                    log_(indent + QStringLiteral("  Scanning Directory: ") + path);
                }
                CleanDirectory(path + QLatin1Char('/'), Folder, Depth + 1);
                if (options_.Verbose) log_(indent + QStringLiteral("  Finished Scanning Directory: ") + path);
                continue;
            }
            // A symbolic link to a folder is not entered; as a name it is tested like a file
            // (deleting it removes the link only).
            if (entry.isDir()) continue;
            if (!CleanerNameMatches(options_, name)) continue;
            if (options_.TestOnly) {
                log_(options_.Verbose ? indent + QStringLiteral(" * WILL DELETE *  ") + path : QStringLiteral("    WILL DELETE:  ") + path);
                continue;
            }
            // Logged before the attempt, so an error line follows the name it belongs to; the walk
            // then goes on with the next entry.
            log_(options_.Verbose ? indent + QStringLiteral(" ** DELETING **   ") + path : QStringLiteral("    DELETING:  ") + path);
            if (!RemoveFile(path))
                log_(options_.Verbose ? indent + QStringLiteral("    [ERROR] Could not delete:  ") + path
                                      : QStringLiteral("    [ERROR] Could not delete:  ") + path);
        }
    } catch (const Exception& e) {
        ShowMessage(QStringLiteral("[CleanDirectory] ") + e.ClassName() + QStringLiteral(": ") + e.Message());
    } catch (const std::exception& e) {
        ShowMessage(QStringLiteral("[CleanDirectory] Exception: ") + QString::fromLocal8Bit(e.what()));
    }
}
