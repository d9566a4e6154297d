// Titles and folder names with line breaks or escape codes cannot break the lines of the
// sync's debug, scan and error logs: each entry stays one line, its text escaped.
#include "frontend/sync/TGX_SyncMovies.h"
#include "tests/fixtures/library/MovieSyncSetup.h"
#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/PathMap.h"
#include "shared/TGX_Logging.h"
#include "tests/fixtures/library/LibraryTestKit.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Lines of a CR LF log; false when a line holds any other control character.
bool SplitLogLines(const QByteArray& bytes, QStringList& lines, QString& bad)
{
    lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (const QString& l : lines)
        for (const QChar c : l)
            if (c.category() == QChar::Other_Control || c.unicode() == 0x2028 || c.unicode() == 0x2029) {
                bad = l;
                return false;
            }
    return true;
}

class LogLines : public ::testing::Test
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
        DebugLogging = false;
        DebugLogFile.clear();
        Fakes().Reset();
    }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    QTemporaryDir tmp;
};

} // namespace

TEST_F(LogLines, TitlesAndFolderNamesWithControlCharactersStayOneLine)
{
    // An escape code cannot stand in an XML document: the parser refuses it, and the error
    // line that names the document (in a folder whose name holds one too) stays one line.
    const struct
    {
        const char* name;
        QString xmlTitle; // as written in the document
        QString logged;   // as the log shows it; empty when the document is refused
        QString folder;   // the title's folder
    } cases[] = {
        {"CR", "Heat&#13;[ERROR] forged", "Heat\\r[ERROR] forged", "Heat\r[ERROR]"},
        {"LF", "Alien&#10;      Adding X - Y", "Alien\\n      Adding X - Y", "Alien\nDONE"},
        {"CRLF", "Brazil&#13;&#10;DONE", "Brazil\\r\\nDONE", "Brazil\r\n  Scanning Completed"},
        {"NEL", QString("Lost") + QChar(0x85) + "x", "Lost\\x85x", QString("Lost") + QChar(0x2028) + "y"},
        {"ESC", QString("Zodiac") + QChar(0x1B) + "[2J", "", QString("Zodiac") + QChar(0x1B) + "[31m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString movies = tmp.path() + "/" + c.name;
        const QString folder = movies + "/" + c.folder;
        const QString bare = folder + " bare";
        LibraryTestKit::WriteFile(folder + "/mmTitle.xml",
            QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Title><ID>ID%1</ID><LocalTitle>%2</LocalTitle>"
                           "<Type>DVD</Type><MediaType>TV Series</MediaType></Title>\n")
                .arg(QString::fromLatin1(c.name), c.xmlTitle)
                .toUtf8());
        LibraryTestKit::WriteFile(folder + "/video.mkv", "video");
        LibraryTestKit::WriteFile(bare + "/video.mkv", "video"); // media without a document

        QDir(program.file("Logs")).removeRecursively();
        QDir().mkpath(program.file("Logs")); // made at the program's start
        LibraryTestKit::PrepareMovieSync(movies, true);
        Settings.Debug = true;
        DebugLogging = true;
        tMovieSyncHost host;
        host.OfferErrors = [] { return true; };
        ASSERT_TRUE(SyncMovies(host));

        const QString loggedFolder = LogSafeText(folder);
        ASSERT_NE(loggedFolder, folder);
        QStringList all;
        for (const QString& name : QDir(program.file("Logs")).entryList(QDir::Files)) {
            QStringList lines;
            QString bad;
            EXPECT_TRUE(SplitLogLines(program.read("Logs/" + name), lines, bad))
                << name.toStdString() << ": " << bad.toStdString();
            all += lines;
        }
        const std::string text = all.join('\n').toStdString();
        auto hasPart = [&](const QString& part) {
            for (const QString& l : all)
                if (l.contains(part)) return true;
            return false;
        };
        if (!c.logged.isEmpty()) {
            const QString sentTitle = QString(c.xmlTitle).replace("&#13;", "\r").replace("&#10;", "\n");
            bool imported = false;
            for (const tTitle& t : MovieDB.Title) imported = imported || t.Title == sentTitle;
            EXPECT_TRUE(imported) << "the library keeps the title as it is";
            EXPECT_TRUE(all.contains("      Adding ID" + QString::fromLatin1(c.name) + " - " + c.logged)) << text;
            EXPECT_TRUE(all.contains(
                "[ERROR] A title set as a 'TV Series' is missing the required TVWebServiceID: \"" + c.logged + "\""))
                << text;
        } else {
            EXPECT_TRUE(hasPart("[ERROR] Bad XML file: \"" + loggedFolder)) << text;
            EXPECT_TRUE(hasPart("    Found a bad XML file: \"" + loggedFolder)) << text;
        }
        EXPECT_TRUE(hasPart("Scanning Directory:  " + loggedFolder)) << text;
        EXPECT_TRUE(hasPart("  Processing Directory " + loggedFolder)) << text;
        EXPECT_TRUE(hasPart("Folder \"" + LogSafeText(bare))) << text;
    }
}

// Lines without control characters are written as they are.
TEST_F(LogLines, PlainEntriesAreUnchanged)
{
    RotateAndWriteErrorLog({"[ERROR] Bad XML file: \"M:\\Movies\\Heat\\mmTitle.xml\"", " ", "Amélie – 日本"});
    EXPECT_EQ(QString::fromUtf8(program.read("Logs/TGX Sync Error Log.txt")),
        QString::fromUtf8("[ERROR] Bad XML file: \"M:\\Movies\\Heat\\mmTitle.xml\"\r\n \r\nAmélie – 日本\r\n"));
}
