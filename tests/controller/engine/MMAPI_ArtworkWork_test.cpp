// Pictures made on the worker threads: the files made from one decoded picture are those made
// from its bytes alone, whatever the order and thread; and an export inside a tPictureWork
// scope writes the same files, logs the same lines in the same order and asks the same
// requests as one that makes every file at once.
#include "tests/controller/engine/EngineTestKit.h"

#include "controller/engine/MMAPI_Artwork.h"
#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/TGXME_Pictures.h"

#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QMap>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {


// What making one file gave: its bytes, or the fault's class and message.
struct tWorkMade
{
    QByteArray Bytes;
    QString Fault;
    bool operator==(const tWorkMade&) const = default;
};

tWorkMade WorkMade(const std::function<QByteArray()>& make)
{
    try {
        return {make(), QString()};
    } catch (const Exception& e) {
        return {QByteArray(), e.ClassName() + QStringLiteral(": ") + e.Message()};
    }
}

// Every file below Root: its path relative to Root and its bytes.
QMap<QString, QByteArray> FilesBelow(const QString& root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) out.insert(QDir(root).relativeFilePath(path), f.readAll());
    }
    return out;
}

} // namespace

TEST(ArtworkSource, FilesMadeFromOneDecodeAreThoseMadeFromTheBytes)
{
    QByteArray truncated = FakeMyMoviesAPI::MakeJpeg(600, 900, QColor(120, 40, 40));
    truncated.truncate(truncated.size() / 2);
    const QByteArray pictures[] = {FakeMyMoviesAPI::MakeJpeg(1000, 1500, QColor(46, 107, 79)),
        FakeMyMoviesAPI::MakeJpeg(1920, 1080, QColor(31, 58, 92), false, true), FakeMyMoviesAPI::MakeJpeg(300, 450, QColor(90, 90, 90), true),
        FakeMyMoviesAPI::MakeJpeg(200, 120, QColor(15, 95, 111)), FakeMyMoviesAPI::MakePng(1500, 1000, QColor(200, 120, 40), true), truncated,
        QByteArrayLiteral("not a picture")};
    using tMaker = std::function<tWorkMade(tArtworkSource&)>;
    const tMaker makers[] = {
        [](tArtworkSource& s) { return WorkMade([&s] { return FolderPicture(s); }); },
        [](tArtworkSource& s) { return WorkMade([&s] { return BoxSetPicture(s); }); },
        [](tArtworkSource& s) { return WorkMade([&s] { return PlainPicture(s); }); },
    };
    for (const QByteArray& bytes : pictures) {
        const tWorkMade expected[] = {WorkMade([&bytes] { return FolderPicture(bytes); }), WorkMade([&bytes] { return BoxSetPicture(bytes); }),
            WorkMade([&bytes] { return PlainPicture(bytes); })};
        // Every order of the three files on one thread, then all three at once on three threads.
        const int orders[][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}, {2, 1, 0}};
        for (const auto& order : orders) {
            tArtworkSource source(bytes);
            for (const int k : order) EXPECT_EQ(makers[k](source), expected[k]) << "file " << k << " of a " << bytes.size() << "-byte picture";
        }
        for (int round = 0; round < 3; ++round) {
            tArtworkSource source(bytes);
            tWorkMade got[3];
            std::vector<std::thread> threads;
            for (int k = 0; k < 3; ++k) threads.emplace_back([&, k] { got[k] = makers[k](source); });
            for (std::thread& t : threads) t.join();
            for (int k = 0; k < 3; ++k) EXPECT_EQ(got[k], expected[k]) << "file " << k << " of a " << bytes.size() << "-byte picture, threads";
        }
        if (bytes.startsWith("\xFF\xD8") && bytes.size() > 1000 && bytes != truncated) {
            EXPECT_TRUE(expected[0].Fault.isEmpty());
            EXPECT_EQ(expected[2].Bytes, bytes); // a JPEG is written as received
        }
    }
}

class ArtworkWork : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        TGXME.SAVEString = QStringLiteral("SAVING");
        TGXME.ProgramName = QStringLiteral("QHB");
        TGXME.MovieCache = dir.file(QStringLiteral("share/MovieCache/"));
        TGXME.ExportArtwork = TGXME.ExportMoviePosters = true;
        TGXME.OverwriteArt = TGXME.OverwriteFolderJpg = true;
        QByteArray broken = FakeMyMoviesAPI::MakeJpeg(600, 900, QColor(120, 40, 40));
        broken.truncate(broken.size() / 2);
        api.SetImage(QStringLiteral("broken-1"), QStringLiteral("FrontCover"), broken);
        api.SetImage(QStringLiteral("broken-1"), QStringLiteral("Backdrop"), FakeMyMoviesAPI::MakePng(640, 360, QColor(10, 20, 200)));
        api.SetImage(QStringLiteral("mv-9"), QStringLiteral("MoviePoster"), FakeMyMoviesAPI::MakeJpeg(680, 1000, QColor(200, 200, 30), false, true));
    }

    struct tOutcome
    {
        QMap<QString, QByteArray> Files;
        QStringList Window, Run, Errors, Requests;
        int ErrorCount = 0;
    };

    // A fresh start: no files, no logs, no requests.
    void Reset()
    {
        QDir(dir.file(QStringLiteral("share"))).removeRecursively();
        QDir().mkpath(TGXME.MovieCache);
        // A read-only file the export leaves alone.
        QDir().mkpath(TGXME.MovieCache + kDemoAlien);
        const QString readOnly = TGXME.MovieCache + kDemoAlien + QStringLiteral("/mymovies-back.jpg");
        dir.write(QStringLiteral("share/MovieCache/") + kDemoAlien + QStringLiteral("/mymovies-back.jpg"), QByteArrayLiteral("kept"));
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
        QFile::remove(TGXME.ExportMsgLogFile);
        QFile::remove(TGXME.ExportErrLogFile);
        TGXME.ExportErrHeaderDue = true;
        TGXME.ExportErrorCount = 0;
        api.ClearRequests();
        memo.Clear();
    }

    // Several titles' pictures with lines between them, then one target asked for twice with
    // overwriting off.
    void Export()
    {
        const struct
        {
            QString Id;
            QString Xml;
            bool BoxSet;
        } titles[] = {{kDemoAlien, QStringLiteral("<Title><MovieWebServiceID>mv-9</MovieWebServiceID><Covers><Front>f.jpg</Front><Back>b.jpg</Back></Covers></Title>"), false},
            {kDemoBoxSet, QStringLiteral("<Title><MovieWebServiceID>mv-9</MovieWebServiceID><Covers><Front>f.jpg</Front><Back>b.jpg</Back></Covers></Title>"), true},
            {QStringLiteral("broken-1"), QStringLiteral("<Title><MovieWebServiceID>none</MovieWebServiceID><Covers><Front>f.jpg</Front><Back>b.jpg</Back></Covers></Title>"), true}};
        for (const auto& t : titles) {
            LogRun(memo, QStringLiteral(" * ID ") + t.Id);
            TGXME.TitleArtDone = false;
            ExportTitleArt(memo, t.Id, QString(), XmlDocument(t.Xml), t.BoxSet);
            LogErr(memo, QStringLiteral("after ") + t.Id);
        }
        const QString twice = TGXME.MovieCache + QStringLiteral("twice\\movie-poster.jpg");
        for (int i = 0; i < 2; ++i)
            ExportArtFile(memo, QStringLiteral("mv-9"), twice, QStringLiteral("MoviePoster"), QStringLiteral("Movie Poster"), 0, false,
                QStringLiteral("All Other"), QString());
        LogRun(memo, QStringLiteral("done"));
    }

    tOutcome Outcome() const
    {
        tOutcome o;
        o.Files = FilesBelow(TGXME.MovieCache);
        o.Window = memo.Lines();
        o.Run = RunLog();
        o.Errors = ErrorLog();
        for (const tFakeMMRequest& r : api.Requests()) o.Requests << QString::fromUtf8(r.Target);
        o.ErrorCount = TGXME.ExportErrorCount;
        return o;
    }
};

// The picture workers among the threads of this process (the toolkit's own threads come and
// go with the other tests that ran before).
int PictureWorkers()
{
    int n = 0;
    const QString tasks = QStringLiteral("/proc/self/task/");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + task + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == kPictureWorkerName)
            ++n;
    }
    return n;
}

TEST_F(ArtworkWork, TheWorkersEndWithTheirScope)
{
    Reset();
    EXPECT_EQ(PictureWorkers(), 0);
    {
        const tPictureWork work;
        Export();
        EXPECT_GT(PictureWorkers(), 0); // the files were made on workers
    }
    EXPECT_EQ(PictureWorkers(), 0);
    // The next scope starts its own.
    Reset();
    {
        const tPictureWork work;
        Export();
        EXPECT_GT(PictureWorkers(), 0);
    }
    EXPECT_EQ(PictureWorkers(), 0);
    EXPECT_TRUE(FilesBelow(TGXME.MovieCache).contains(kDemoBoxSet + QStringLiteral("/boxset.png")));
}

TEST_F(ArtworkWork, FilesMadeOnTheWorkersAreWrittenAndLoggedAsIfMadeAtOnce)
{
    Reset();
    Export();
    const tOutcome atOnce = Outcome();
    // What the export did: pictures written, the broken cover's errors, the read-only file kept,
    // the second ask for one target skipped.
    EXPECT_EQ(atOnce.Files.value(kDemoAlien + QStringLiteral("/mymovies-back.jpg")), QByteArrayLiteral("kept"));
    EXPECT_TRUE(atOnce.Files.contains(kDemoBoxSet + QStringLiteral("/boxset.png")));
    EXPECT_TRUE(atOnce.Files.contains(QStringLiteral("broken-1/fanart.jpg")));
    EXPECT_FALSE(atOnce.Files.contains(QStringLiteral("broken-1/folder.jpg")));
    EXPECT_EQ(atOnce.ErrorCount, 3);
    EXPECT_TRUE(atOnce.Run.contains(QStringLiteral("       SKIPPING Read-Only File:  ") + TGXME.MovieCache + kDemoAlien + QStringLiteral("\\mymovies-back.jpg")));
    EXPECT_EQ(atOnce.Run.filter(QStringLiteral("SKIPPED:  File already exists")).size(), 1);
    EXPECT_EQ(atOnce.Run.filter(QStringLiteral("[ERROR] Could not create file:  ")).size(), 3);
    EXPECT_EQ(atOnce.Errors.filter(QStringLiteral("after ")).size(), 3);

    Reset();
    {
        const tPictureWork work;
        Export();
        // The last lines wait for the files before them: they are in the logs when the scope ends.
    }
    const tOutcome onWorkers = Outcome();
    EXPECT_EQ(onWorkers.Files.keys(), atOnce.Files.keys());
    for (auto it = atOnce.Files.cbegin(); it != atOnce.Files.cend(); ++it)
        EXPECT_TRUE(onWorkers.Files.value(it.key()) == it.value()) << it.key().toStdString();
    EXPECT_EQ(onWorkers.Window, atOnce.Window);
    EXPECT_EQ(onWorkers.Run, atOnce.Run);
    EXPECT_EQ(onWorkers.Errors, atOnce.Errors);
    EXPECT_EQ(onWorkers.Requests, atOnce.Requests);
    EXPECT_EQ(onWorkers.ErrorCount, atOnce.ErrorCount);

    // Lines written meanwhile wait for the files before them; a line written to a log file
    // directly, or the window's own line, waits for all of them.
    Reset();
    {
        const tPictureWork work;
        ExportArtFile(memo, QStringLiteral("broken-1"), TGXME.MovieCache + QStringLiteral("broken-1\\folder.jpg"), QStringLiteral("Folder"),
            QStringLiteral("Front Cover"), 0, true, QStringLiteral("FolderJPG"), QString());
        LogRun(memo, QStringLiteral("next"));
        LogToFile(memo, TGXME.ExportMsgLogFile, QStringLiteral("direct"), false);
        EXPECT_EQ(RunLog().mid(1), (QStringList{QStringLiteral("       [ERROR] Could not create file:  ") + TGXME.MovieCache + QStringLiteral("broken-1\\folder.jpg"), QStringLiteral("next"), QStringLiteral("direct")}));
    }
}
