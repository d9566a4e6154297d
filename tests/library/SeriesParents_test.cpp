// A TV title notes its series parent once per series ID. Within an import the parents are
// found through an index of the list; it must note exactly what the walk over the list notes.
#include "library/MyMoviesXML.h"
#include "library/MyMoviesXML_Internal.h"
#include "library/MyMoviesXML_TitleDocument.h"
#include "library/TGX_LibraryContext.h"
#include "shared/TGX_XMLTree.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

struct SeriesNote
{
    const char* seriesId; // "" for none
    const char* media;
    const char* title;
    bool emptyListFirst = false; // the list is emptied before this title (as a new sync does)
};

// The parents (ID, name, sort title) and the error lines after parsing the titles in order.
QString NoteSeries(const std::vector<SeriesNote>& notes, bool indexed)
{
    tMovieDB db;
    tDirectories dirs;
    QList<tTitle> parents;
    QStringList errors, rentals, perf;
    QRecursiveMutex dbLock, syncLock;
    tLibraryContext ctx{db, dirs, parents, errors, rentals, perf, dbLock, syncLock, {}, {}, {}};
    std::optional<MMXML::ScopedSeriesParentIndex> index;
    if (indexed) index.emplace(parents);
    int n = 0;
    for (const SeriesNote& note : notes) {
        if (note.emptyListFirst) parents.clear();
        const QByteArray xml = QByteArray("<Title><ID>t") + QByteArray::number(n++) + "</ID><MediaType>" + note.media + "</MediaType><TVWebServiceID>" + note.seriesId + "</TVWebServiceID><SortTitle>" + note.title + " sort</SortTitle></Title>";
        tXMLTree tree;
        EXPECT_TRUE(tree.Parse(xml));
        tTitle t;
        t.Title = QString::fromUtf8(note.title);
        db.Title.append(t);
        tTitleDocument doc;
        ReadTitleDocument(tree.documentElement(), doc);
        ParseMMXML_Title(ctx, QStringLiteral("M:\\Lib\\x.xml"), tree.documentElement(), doc, int(db.Title.size()) - 1, -1, -1, parents, errors, rentals);
    }
    QString out;
    for (const tTitle& p : parents) out += p.ID + " | " + p.Title + " | " + p.SortTitle + '\n';
    return out + errors.join('\n');
}

TEST(SeriesParents, TheIndexNotesWhatTheWalkNotes)
{
    const std::vector<std::vector<SeriesNote>> tables = {
        {{"s1", "TV Series", "Show: Season 1"}, {"s1", "TV Series", "Show: Season 2"}, {"s2", "TV Series", "Other"}, {"s1", "TV Serie", "Show"}},
        // IDs compare exactly: letter case makes another series.
        {{"abc", "TV Series", "Lower"}, {"ABC", "TV Series", "Upper"}, {"abc", "TV Series", "Lower again"}},
        // Not a TV title: no parent, even with a series ID; a TV title without one is logged.
        {{"m1", "Movie", "Film"}, {"", "TV Series", "No Series"}, {"m1", "TV Series", "Now a show"}},
        // The list emptied between titles: the index follows it.
        {{"e1", "TV Series", "First"}, {"e2", "TV Series", "Second"}, {"e1", "TV Series", "First again", true}, {"e2", "TV Series", "Second again"}, {"e3", "TV Series", "Third"}},
    };
    for (size_t k = 0; k < tables.size(); ++k) {
        SCOPED_TRACE(k);
        const QString walked = NoteSeries(tables[k], false);
        EXPECT_FALSE(walked.isEmpty());
        EXPECT_EQ(NoteSeries(tables[k], true).toStdString(), walked.toStdString());
    }
}

} // namespace
