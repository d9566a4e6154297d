#pragma once
// Sync errors and reports: what the YES/NO error prompt and the scrolling error viewer
// show (texts, colours, label height, paging), and the two reports written when the main
// form closes. The screens themselves are drawn by the main form from these results.
#include <QList>
#include <QString>
#include <QStringList>

// The prompt: PromptType "ArtCache" or empty; SettingsIndex 0 selects YES, else NO.
struct tSyncErrorPrompt
{
    bool ArtCache = false; // Row: RowArtCacheErrorPrompt, else RowSyncErrorPrompt
    QString Header, Footer, Yes, No;
    quint32 YesColor = 0, NoColor = 0;
};
tSyncErrorPrompt SyncErrorPrompt(const QString& PromptType, int SettingsIndex, bool MusicSyncInProgress);

// The viewer of log ShowErrorType ("MovieSyncErrors", "MusicSyncErrors",
// "MovieArtCacheErrors") at page SettingsIndex (set back to the last page when past it).
struct tSyncErrorsView
{
    QString Text;
    int Height = 0;
    int Top = 0;
    int Page = 0;
};
// The log file below the program folder ("Logs/..."); empty for an unknown type.
QString SyncErrorLogFile(const QString& ShowErrorType);
// Raises EFOpenError when the log cannot be read.
tSyncErrorsView SyncErrorsView(const QString& ShowErrorType, int SettingsIndex);

// One title as the out-of-sync report needs it.
struct tReportTitle
{
    QString Title;
    qint32 CollectionNum = 0;
    bool Watched = false;    // My Movies
    bool WatchedTGX = false; // the front end
};
// The lines of "TGX Out of Sync Titles Report.txt" (titles in SortedTitles order).
QStringList OutofSyncTitlesReportLines(const QList<tReportTitle>& sorted, const QString& now);

struct tReportAlbum
{
    QStringList AlbumArtist;
    QString Album;
    QString ID;
};
// The lines of "Albums sorted by Album Artist Report.txt" (albums in SortedAlbums order).
QStringList AlbumArtistReportLines(const QList<tReportAlbum>& sorted, const QString& now);
// Writes the lines to ProgramDir + relative, replacing the file; raises on failure.
void WriteReport(const QString& relative, const QStringList& lines);
