// A generated library imported twice by the whole movie sync: once with its folder
// configured as a local path ("/.../Movies/", documents naming local locations) and once
// as a Windows folder ("M:\Movies\") that PathMap.ini turns into the same local folder.
// Both give the same titles, discs (names, ids, sides, changer slots) and episodes.
#include "tests/support/FakeServices.h"
#include "tests/support/FakePrompt.h"
#include "frontend/sync/TGX_SyncMovies.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/PathMap.h"
#include "platform/Prompt.h"
#include "shared/TGX_Enum.h"
#include "tests/fixtures/library/MovieSyncSetup.h"
#include "tools/fakelibrary/FakeLibrary.h"
#include "tests/support/TempDir.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

constexpr int kTitles = 300;

// A location below the library root as a root-relative path with "/" (other texts as
// they are).
QString Relative(const QString& loc, const QString& root)
{
    if (!loc.startsWith(root, Qt::CaseInsensitive)) return loc;
    return QStringLiteral("<lib>") + loc.mid(root.size()).replace('\\', '/');
}

// The library in a form that does not depend on how its folder was configured.
QString DumpLibrary(const QString& root)
{
    QList<tTitle> titles = MovieDB.Title;
    std::stable_sort(titles.begin(), titles.end(), [](const tTitle& a, const tTitle& b) { return a.ID < b.ID; });
    QString out;
    for (const tTitle& t : titles) {
        out += QStringLiteral("TITLE %1 [%2] %3 parent=%4 dir=%5 desc=%6\n")
                   .arg(t.ID, t.Title, GetEnumName(t.MediaType), t.TVSeriesParent ? "T" : "F", Relative(t.Directory, root), t.Description.left(30));
        for (const tDiscInfo& d : t.DiscInfo)
            out += QStringLiteral("  DISC [%1] %2 id=%3 slot=%4 %5 %6\n")
                       .arg(d.Name, GetEnumName(d.Side), d.ID, d.ChangerSlot, GetEnumName(d.Container), Relative(d.Loc, root));
        for (const tSeason& s : t.Season)
            for (const tEpisode& e : s.Episodes)
                out += QStringLiteral("  EPISODE S%1E%2 [%3] tit=%4 chp=%5 mpls=%6 %7 %8\n")
                           .arg(s.SeaNum)
                           .arg(e.EpiNum)
                           .arg(e.Name, e.TitNum, e.ChpNum, e.MPLS, GetEnumName(e.Container), Relative(e.Loc, root));
    }
    return out;
}

struct Imported
{
    QString dump;
    int discs = 0, fallbackNames = 0, sideB = 0, ids = 0;
};

class NativeLibrary : public ::testing::Test
{
protected:
    void TearDown() override
    {
        PathMap::instance().clear();
        Settings = decltype(Settings)();
        MovieDB = tMovieDB();
        TVParents.clear();
        Directories.clear();
        OldDirs.clear();
        ErrorLog.clear();
        Fakes().Reset();
    }

    // Generates the library below tmp/<name> and imports it with a full sync.
    Imported Import(const QString& name, bool native)
    {
        const QString lib = tmp.path() + '/' + name;
        FakeLibrary::Options o;
        o.out = lib;
        o.titles = kTitles;
        o.seed = 7;
        o.locPrefix = native ? QString() : QStringLiteral("M:\\"); // empty: the local folder + "/"
        FakeLibrary::Generate(o);

        LibraryTestKit::PrepareMovieSync(lib + "/Movies", native);
        QFile::remove(program.file("TGX_SmartSync.bin"));
        QFile::remove(program.file("TGX_MovieDB.bin"));
        if (native)
            QFile::remove(program.file("PathMap.ini"));
        else
            program.write("PathMap.ini", ("M:\\=" + lib + "\n").toUtf8());
        PathMap::instance().reload();
        EXPECT_EQ(MapPath("M:\\Movies\\x"), native ? QString("M:/Movies/x") : lib + "/Movies/x");

        tMovieSyncHost host;
        host.OfferErrors = [] { return true; };
        EXPECT_TRUE(SyncMovies(host));

        Imported r;
        r.dump = DumpLibrary(native ? lib + "/Movies" : QStringLiteral("M:\\Movies"));
        static const QRegularExpression fallback(QStringLiteral(" \\([A-Za-z0-9 ]+\\)$"));
        for (const tTitle& t : MovieDB.Title)
            for (const tDiscInfo& d : t.DiscInfo) {
                if (d.Container == ctTVSeries) continue;
                ++r.discs;
                if (fallback.match(d.Name).hasMatch()) ++r.fallbackNames;
                if (d.Side == dsB) ++r.sideB;
                if (!d.ID.isEmpty()) ++r.ids;
            }
        return r;
    }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    QTemporaryDir tmp;
};

TEST_F(NativeLibrary, LocalAndWindowsFormsImportTheSameLibrary)
{
    const Imported windows = Import("win", false);
    const Imported native = Import("native", true);
    // The generated library: every title document names its discs; only folders whose
    // documents name none (series, offline titles, box-set parents) keep the file names.
    EXPECT_GT(windows.discs, kTitles);
    EXPECT_EQ(windows.sideB, kTitles / 20);                        // the two-sided discs
    EXPECT_EQ(windows.ids, kTitles / 10 * 2 + 2 * (kTitles / 20)); // TV discs and both sides of the two-sided ones
    EXPECT_EQ(native.discs, windows.discs);
    EXPECT_EQ(native.fallbackNames, windows.fallbackNames);
    EXPECT_EQ(native.sideB, windows.sideB);
    EXPECT_EQ(native.ids, windows.ids);
    // Line by line, the first differences only (the whole library is long).
    const QStringList a = windows.dump.split('\n'), b = native.dump.split('\n');
    EXPECT_EQ(b.size(), a.size());
    int shown = 0;
    for (int i = 0; i < std::min(a.size(), b.size()) && shown < 10; ++i)
        if (a[i] != b[i]) {
            ADD_FAILURE() << "line " << i << "\n  Windows: " << a[i].toStdString() << "\n  native:  " << b[i].toStdString();
            ++shown;
        }
    std::printf("discs %d, named by the file (no document disc) %d, side B %d, with ids %d\n", windows.discs, windows.fallbackNames,
        windows.sideB, windows.ids);
}

} // namespace
