#pragma once
// The disc-title section of an export run: the My Movies title list, the titles that changed,
// each title's document (title with its personal data, trimmed to what the readers need), in
// the controller the title's record of the library, and in both programs the title's disc
// locations (metadata file, artwork), its TV episodes and its series.
#include "controller/engine/TGXME_MetadataXml.h"
#include "shared/TGX_Types_Shared.h"
#include "shared/TGX_XMLTree.h"

#include <QString>

class TLogWindow;
class TProgressModel;

// The disc-title section. True when the title list was read with status "ok"; false ends the
// run's data sections.
bool ExportDiscTitles(TLogWindow& Memo, TProgressModel& Progress);

// "GetTitleAndPersonalData&ID=" + Id + "&IncludeMediaInfo=True&ExcludeDiscTitles=" + Exclude:
// the title document (XMLPrefix, XMLTagline, the title with its personal data as last child,
// the box set's own ChildTitle, no DunePaths, the disc titles pruned, the trailers filled).
// False (Doc empty) when there is none.
bool GetTitleAndPersonalData(TLogWindow& Memo, const QString& Id, const QString& Exclude, const QString& Title, tMetadataDocument& Doc);

// Removes the disc titles and their children that hold neither a main movie nor an episode
// (TitleRoot: the title element of Tree).
void PruneDiscTitles(tXMLTree& Tree, const tXMLNode& TitleRoot);

// The classification of a folder location: a folder holding "BDMV" is ctBRFolder, "VIDEO_TS"
// ctDVDFolder, "HVDVD_TS" ctHDDVDFolder (in that order); a folder holding only media files
// (SupportedExtensions) the container of the last one listed and the type "2in1".
struct tDiscLocationType
{
    tContainers Container = ctUnknown;
    QString Type;
};
inline const QString SupportedExtensions =
    QStringLiteral(".iso;.mp4;.m4v;.mkv;.wmv;.wtv;.avi;.divx;.dvx;.flv;.mov;.mpeg;.mpg;.mpg2;.mpeg2;.qt;.ts;.m2ts;");
tDiscLocationType GetDiscLocationType(const QString& Type, const QString& Location, tContainers Container);

// Classifies every disc side of Discs and registers its disc titles' episodes in the run's
// series bookkeeping (RegisterDiscEpisode, MMAPI_Series.h), then orders each season's
// episodes by number. True when an episode was registered.
bool RegisterDiscEpisodes(const QString& SeriesId, const tXMLNode& Discs);


// Orders a season's episodes by episode number (read as an integer, anything else as 0),
// equal numbers keeping their order.
template <typename T, typename NumberOf>
void SortEpisodesByNumber(QList<T>& Episodes, NumberOf Number)
{
    auto value = [&](const T& e) {
        bool ok = false;
        const int n = QString(Number(e)).trimmed().toInt(&ok);
        return ok ? n : 0;
    };
    bool swapped = Episodes.size() > 1;
    while (swapped) {
        swapped = false;
        for (qsizetype i = 0; i + 1 < Episodes.size(); ++i)
            if (value(Episodes[i]) > value(Episodes[i + 1])) {
                Episodes.swapItemsAt(i, i + 1);
                swapped = true;
            }
    }
}
