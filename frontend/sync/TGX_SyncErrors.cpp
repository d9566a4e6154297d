/*
 * Builds the texts and numbers the main form draws for sync errors, and the lines of two reports,
 * without drawing anything itself. The error prompt names a log file, and the viewer finds the
 * same file through SyncErrorLogFile, reads it whole and works out its height and scroll position.
 * The report functions only turn sorted lists into lines; WriteReport then puts such lines on
 * disk. The log names are spelled out separately in the prompt, the lookup and the viewer's
 * caption, so a renamed log must be changed in all three.
 */
#include "frontend/sync/TGX_SyncErrors.h"

#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgramDir.h"
#include "platform/ui/UiColors.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kLogQuote = QStringLiteral("\"");
}

tSyncErrorPrompt SyncErrorPrompt(const QString& PromptType, int SettingsIndex, bool MusicSyncInProgress)
{
    const auto tr = Translation.get();
    tSyncErrorPrompt p;
    p.ArtCache = PromptType == QLatin1String("ArtCache");
    p.Yes = tr->fYes;
    p.No = tr->fNo;
    // The selected answer is LightSkyBlue and the other White: index 0 highlights YES, and any
    // other index highlights NO.
    p.YesColor = SettingsIndex != 0 ? ui::claColors::LightSkyBlue : ui::claColors::White;
    p.NoColor = SettingsIndex != 0 ? ui::claColors::White : ui::claColors::LightSkyBlue;
    p.Header = tr->fShowSyncErrors;
    // Artwork caching is tested first, so its texts win even while a music sync runs.
    if (p.ArtCache) {
        p.Header.replace(QStringLiteral("Sync"), QStringLiteral("Artwork Caching"));
        // replace() changes the string in place, so it works on a copy and the shared translation
        // stays intact. A translation without the exact word "Sync" passes through unchanged.
        p.Footer = QString(tr->fSyncErrorsHaveBeenSavedTo).replace(QStringLiteral("Sync"), QStringLiteral("Artwork Caching")) + QStringLiteral(" ") + kLogQuote + QStringLiteral("Logs\\TGX Art Caching Error Log.txt") + kLogQuote;
    } else if (MusicSyncInProgress) {
        p.Footer = tr->fSyncErrorsHaveBeenSavedTo + QStringLiteral(" ") + kLogQuote + QStringLiteral("Logs\\Music_Sync_Errors.txt") + kLogQuote;
    } else {
        p.Footer = tr->fSyncErrorsHaveBeenSavedTo + QStringLiteral(" ") + kLogQuote + QStringLiteral("Logs\\TGX Sync Error Log.txt") + kLogQuote;
    }
    return p;
}

QString SyncErrorLogFile(const QString& ShowErrorType)
{
    if (ShowErrorType == QLatin1String("MusicSyncErrors")) return QStringLiteral("Logs/Music_Sync_Errors.txt");
    if (ShowErrorType == QLatin1String("MovieArtCacheErrors")) return QStringLiteral("Logs/TGX Art Caching Error Log.txt");
    if (ShowErrorType == QLatin1String("MovieSyncErrors")) return QStringLiteral("Logs/TGX Sync Error Log.txt");
    return {};
}

tSyncErrorsView SyncErrorsView(const QString& ShowErrorType, int SettingsIndex)
{
    const QString rel = SyncErrorLogFile(ShowErrorType);
    QFile f(ProgramPath(rel));
    // An unknown type has no file name and is refused before open() is tried.
    if (rel.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(ProgramPath(rel), f.errorString()));
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    const QString text = QString::fromUtf8(bytes);
    // Lines as a string list reads them: CR LF, LF or CR end a line; a last line end adds none.
    QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n').split('\n');
    // Only one empty entry goes, so blank lines at the end of the log survive: "a\n\n" keeps "a"
    // and one blank line. An empty log splits into a single empty entry and ends with no lines.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    // Unknown types have already raised above, so the last branch stands for MovieSyncErrors
    // alone.
    const QString filePart = ShowErrorType == QLatin1String("MusicSyncErrors") ? QStringLiteral(" 'Music_Sync_Errors.txt' - ")
        : ShowErrorType == QLatin1String("MovieArtCacheErrors")                ? QStringLiteral(" 'TGX Art Caching Error Log.txt' - ")
                                                                               : QStringLiteral(" 'TGX Sync Error Log.txt' - ");
    const auto tr = Translation.get();
    tSyncErrorsView v;
    v.Text = QString(40, ' ') + QStringLiteral("*** ") + tr->fShowing + filePart + tr->fEnterToCloseReport + QStringLiteral(" ***") + QStringLiteral("\r\n\r\n") + lines.join(QStringLiteral("\r\n")) + (lines.isEmpty() ? QString() : QStringLiteral("\r\n"));
    // The three extra lines are the caption, the blank line below it and the empty line after the
    // final line end. An empty log also comes to three.
    const int n = int(lines.size()) + 3;
    v.Height = n * 21;
    v.Page = SettingsIndex;
    // A page past the end falls back to the last one. With 100 log lines n is 103 and Height 2163;
    // page 5 would need 245 lines, so Page becomes 103 / 49 = 2 and Top 40 - 2000 = -1960.
    if (n < v.Page * 49) v.Page = n / 49;
    v.Top = 40 - v.Page * 1000;
    return v;
}

QStringList OutofSyncTitlesReportLines(const QList<tReportTitle>& sorted, const QString& now)
{
    QStringList l;
    l << QString(80, '*') << QStringLiteral("Tanager Showcase ") + kLogQuote + QStringLiteral("Out of Sync Titles") + kLogQuote + QStringLiteral(" Report - ") + now << QString(80, '*')
      << QStringLiteral(" ") << QStringLiteral("The following titles have a Watched status that needs to be manually updated in My Movies.") << QStringLiteral(" ");
    int count = 0;
    for (const tReportTitle& t : sorted) {
        // Titles on which both sides agree are left out and not counted; with none left, the
        // report still has its frame and a count of 0.
        if (t.Watched == t.WatchedTGX) continue;
        ++count;
        // In the WATCHED line, short numbers are padded on the left to five places, so 42 becomes
        // three spaces and "42".
        if (t.WatchedTGX)
            l << QStringLiteral("WATCHED [") + (QStringLiteral("    ") + QString::number(t.CollectionNum)).right(5) + QStringLiteral("] ") + t.Title;
        else
            l << QStringLiteral("NOT WATCHED [") + QString::number(t.CollectionNum) + QStringLiteral("] ") + t.Title;
    }
    l << QStringLiteral(" ") << QString::number(count) + QStringLiteral(" My Movies titles need updating.") << QStringLiteral(" ") << QStringLiteral("END OF REPORT");
    return l;
}

// A heading is written whenever the artist differs from the previous album's, so the albums must
// come sorted by artist; otherwise one artist gets several groups.
QStringList AlbumArtistReportLines(const QList<tReportAlbum>& sorted, const QString& now)
{
    QStringList l;
    l << QString(85, '*') << QStringLiteral("Tanager Showcase ") + kLogQuote + QStringLiteral("Albums sorted by Album Artist") + kLogQuote + QStringLiteral(" Report - ") + now
      << QString(85, '*') << QStringLiteral(" ") << QStringLiteral("The following Albums exist in your collection, grouped by Album Artist:") << QStringLiteral(" ");
    // Without this flag, a first album with no artist would equal the empty previous text and get
    // no heading.
    bool first = true;
    QString previous;
    int counter = 0;
    for (const tReportAlbum& a : sorted) {
        const QString A = a.AlbumArtist.join(QStringLiteral(" & "));
        // Case is ignored: "VARIOUS" after "Various" stays in the same group, under the spelling
        // met first.
        if (first || A.compare(previous, Qt::CaseInsensitive) != 0) {
            l << QStringLiteral(" ") << A + QStringLiteral(":");
            counter = 0;
        }
        first = false;
        previous = A;
        // Numbers restart at 01 in each group and simply grow wider from 100 on. Only the number
        // goes through arg(), so a "%1" in an album title is kept as it is.
        l << QString(15, ' ') + QStringLiteral("%1").arg(counter + 1, 2, 10, QLatin1Char('0')) + QStringLiteral(")  ") + a.Album + QStringLiteral("   (ALBUM_ID = ") + kLogQuote + a.ID + kLogQuote + QStringLiteral(")");
        ++counter;
    }
    l << QStringLiteral(" ") << QStringLiteral(" ") << QStringLiteral("END OF REPORT");
    return l;
}

void WriteReport(const QString& relative, const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& s : lines) bytes += (LogSafeText(s) + QStringLiteral("\r\n")).toUtf8();
    const QString file = ProgramPath(relative);
    // The folder has to exist before the file can be written into it.
    CreateOwnerOnlyFolder(QFileInfo(file).absolutePath());
    AtomicWriteFileOrThrow(file, bytes);
}
