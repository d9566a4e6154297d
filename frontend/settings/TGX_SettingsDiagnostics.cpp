// The two diagnostic boxes of the About page: the movie database's stored counts against the
// loaded ones, and where each known video player was found.
#include "frontend/settings/TGX_SettingsOverlay.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/Prompt.h"

namespace {
const QString kCrlf = QStringLiteral("\r\n");
}

QString MovieDBDiagnosticsText()
{
    // The stored counts come from the database's Integrity record, the loaded ones from the sizes
    // of the lists in memory. Nothing is compared here; a mismatch shows only as two different
    // numbers in a pair.
    const tIntegrity& i = MovieDB.Integrity;
    QString s = QString(5, QLatin1Char(' ')) + QStringLiteral("TGX Movie Database Diagnostics") + kCrlf + QString(3, QLatin1Char(' ')) +
        QString(39, QLatin1Char('-')) + kCrlf + kCrlf;
    // Appends both lines of one count to s, which it captures by reference. Last leaves out the
    // blank line, so the text ends after the final pair.
    auto pair = [&s](const char* What, qint64 Stored, qint64 Loaded, bool Last) {
        const QString what = QString::fromLatin1(What);
        s += QStringLiteral("Number of ") + what + QStringLiteral(" ChkSum = ") + QString::number(Stored) + kCrlf;
        s += QStringLiteral("Number of ") + what + QStringLiteral(" Loaded = ") + QString::number(Loaded) + kCrlf;
        if (!Last)
            s += kCrlf;
    };
    pair("Titles", i.NumTitles, MovieDB.Title.size(), false);
    pair("Genres", i.NumGenres, MovieDB.MyGenres.size(), false);
    pair("Categories", i.NumCats, MovieDB.MyCats.size(), true);
    return s;
}

QString PlayerInfoText()
{
    const auto& s = Settings;
    QString out = QString(23, QLatin1Char(' ')) + QStringLiteral("TGX Installed Video Player Information") + kCrlf +
        QString(23, QLatin1Char(' ')) + QString(43, QLatin1Char('-')) + kCrlf + kCrlf;
    // The array order is the order on screen. A player counts as installed when its path is not
    // empty; whether the file still exists is not checked.
    const std::pair<const char*, QString> players[] = {{"DVDFab: ", s.DVDFabFilepath}, {"JRiver: ", s.JRFilepath},
        {"MPC-BE: ", s.MPCBEFilepath}, {"MPC-HC: ", s.MPCHCFilepath}, {"PotPlayer: ", s.PPFilepath}, {"PowerDVD: ", s.PDVD.Filepath},
        {"VLC: ", s.VLCFilepath}, {"TMT6: ", s.TMTFilepath}};
    bool first = true;
    for (const auto& [label, path] : players) {
        // The blank line goes before every entry but the first, so none trails at the end.
        if (!first)
            out += kCrlf;
        first = false;
        out += QString::fromLatin1(label) + (path.isEmpty() ? QStringLiteral("Not Installed") : path) + kCrlf;
    }
    return out;
}

void ShowMovieDBDiagnostics()
{
    ShowMessage(MovieDBDiagnosticsText());
}

void ShowPlayerInfo()
{
    ShowMessage(PlayerInfoText());
}
