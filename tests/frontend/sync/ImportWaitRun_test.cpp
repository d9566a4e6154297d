// The sync's wait over a real import thread: the texts it passes on keep the import's order,
// the last title and the final count are shown before the end message, and the end message's
// late repeats still arrive after the wait.
#include "frontend/sync/TGX_ImportWait.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/sync/TGX_SyncMovies.h"
#include "platform/PathMap.h"
#include "tests/fixtures/library/LibraryTestKit.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace LibraryTestKit;

namespace {

class ImportWaitRun : public ::testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        PathMap::instance().clear();
        Settings = decltype(Settings)();
        MovieDB = tMovieDB();
        TVParents.clear();
        ErrorLog.clear();
        Directories.clear();
        MMXMLParsingRunning = false;
    }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    QTemporaryDir tmp;
};

// The number after the prefix, or -1 when text is not of that kind.
int NumberAfter(const QString& text, const QString& prefix)
{
    if (!text.startsWith(prefix)) return -1;
    bool ok = false;
    const int n = text.mid(prefix.size()).toInt(&ok);
    return ok ? n : -1;
}

TEST_F(ImportWaitRun, PassesTheTextsInOrderEndsWithTheLastAndTakesTheLateEndMessages)
{
    constexpr int kFolders = 400;
    PathMap::instance().add(QStringLiteral("M:\\Lib"), tmp.path());
    for (int i = 0; i < kFolders; ++i) {
        const QString name = QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0'));
        WriteFile(tmp.path() + "/" + name + "/mymovies.xml",
            QStringLiteral("<Movie><Global><Id>m%1</Id></Global><LanguageSpecific><Title>Film %1</Title></LanguageSpecific></Movie>").arg(i).toUtf8());
        WriteFile(tmp.path() + "/" + name + "/m.mkv", "");
        tDirectoryRec d;
        d.Directory = "M:\\Lib\\" + name;
        tDirDiscInfo e;
        e.XML = d.Directory + "\\mymovies.xml";
        e.Loc = d.Directory + "\\m.mkv";
        e.Container = ctMKV;
        d.DiscInfo = {e};
        Directories.append(d);
    }

    QStringList passed;
    bool runningAtEnd = true;
    RunImportAndWait([&](const QString& m) {
        if (m == QLatin1String("MMXMLParsingRunning=False") && !passed.contains(m)) runningAtEnd = MMXMLParsingRunning;
        passed << m;
    });
    EXPECT_FALSE(MMXMLParsingRunning);
    EXPECT_FALSE(runningAtEnd); // the flag is down when the end message is passed on
    ASSERT_EQ(MovieDB.Title.size(), kFolders);

    // the wait is over once the end message is passed on; the other ten follow
    const qsizetype endAt = passed.indexOf("MMXMLParsingRunning=False");
    ASSERT_GE(endAt, 0);
    QElapsedTimer guard;
    guard.start();
    while (passed.count("MMXMLParsingRunning=False") < 11 && guard.elapsed() < 30000) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(passed.count("MMXMLParsingRunning=False"), 11);
    EXPECT_EQ(passed.size() - endAt, 11); // nothing but the end's repeats after it

    // before the end: the titles and counts in the import's order, the last of each shown
    int lastTitle = -1, lastCount = -1;
    for (qsizetype i = 0; i < endAt; ++i) {
        const int title = NumberAfter(passed[i], QStringLiteral("LabelProcessingStatus=Film "));
        const int count = NumberAfter(passed[i], QStringLiteral("LabelTotalTitles=| "));
        ASSERT_TRUE(title >= 0 || count >= 0) << passed[i].toStdString();
        if (title >= 0) {
            EXPECT_GT(title, lastTitle);
            lastTitle = title;
        } else {
            EXPECT_GT(count, lastCount);
            lastCount = count;
        }
    }
    EXPECT_EQ(lastTitle, kFolders - 1);
    EXPECT_EQ(lastCount, kFolders);
}

} // namespace
