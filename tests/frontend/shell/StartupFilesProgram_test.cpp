// The real TGX program over a generated library with one damaged start-up file or picture at
// a time: a missing, cut or 100,000 levels deep ratings map, a damaged link catalogue, a cut
// slideshow list, and covers whose headers claim 46,000 x 46,000 pixels. The program starts,
// shows the library, names the file in TGX_ErrorLog.txt, and closes with code 0.
#include <gtest/gtest.h>
#include "tests/support/OddPictures.h"
#include "tests/support/ProgramRun.h"

#include "platform/Pump.h"
#include "shared/TGX_VirtualKeys.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace startupfiles {

// Builds well-formed XML with the given number of nested elements, so depth is the only thing a
// reader can object to.
QByteArray DeepXml(int levels)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n";
    // Each level takes 7 bytes, 3 for the opening and 4 for the closing tag, and 64 more leave
    // room for the declaration. For 100,000 levels that reserves 700,064 bytes, which avoids
    // repeated reallocation.
    xml.reserve(levels * 7 + 64);
    for (int i = 0; i < levels; ++i)
        xml += "<a>";
    for (int i = 0; i < levels; ++i)
        xml += "</a>";
    return xml;
}

} // namespace startupfiles

using namespace startupfiles;

TEST(TGXProgramStartupFiles, DamagedFilesAreLoggedAndTheLibraryStillShows)
{
    const QByteArray slideshows = "<TGX_SlideshowDB>\n  <Slideshows>\n    <SlideshowRecord>\n      <SSType>sstLocal</SSType>\n"
                                  "      <Folder>/nowhere/</Folder>\n      <Name>Trip</Name>\n    </SlideshowRecord>\n  </Slideshows>\n"
                                  "</TGX_SlideshowDB>\n";
    // Each row pairs one kind of damage with the texts that must all appear in the error log. The
    // damage is a function on the run, because it can only be applied once that run's own folder
    // has been filled.
    const struct Row
    {
        const char* name;
        std::function<void(TgxProgramRun&)> damage;
        QStringList logged; // texts of TGX_ErrorLog.txt
    } rows[] = {
        {"ratings map missing", [](TgxProgramRun& r) { QFile::remove(r.dir.file("Languages/Ratings.xml")); },
            {"Languages/Ratings.xml could not be read", "EFOpenError: Cannot open file"}},
        {"ratings map cut in half",
            [](TgxProgramRun& r) {
                // Half a file can still be opened but breaks off in the middle, so it reaches the
                // parser and logs a different error from the missing file.
                const QByteArray whole = r.dir.read("Languages/Ratings.xml");
                r.dir.write("Languages/Ratings.xml", whole.left(whole.size() / 2));
            },
            {"Languages/Ratings.xml could not be read", "EXMLDocError: "}},
        {"ratings map 100,000 levels deep", [](TgxProgramRun& r) { r.dir.write("Languages/Ratings.xml", DeepXml(100000)); },
            {"Languages/Ratings.xml could not be read", "deeper than 256 levels"}},
        {"link catalogue damaged",
            [](TgxProgramRun& r) {
                const QByteArray whole = r.dir.read("Links/LinkOptions.json");
                r.dir.write("Links/LinkOptions.json", whole.left(whole.size() / 2));
            },
            {"Links/LinkOptions.json could not be read"}},
        {"slideshow list cut",
            [&slideshows](TgxProgramRun& r) { r.dir.write("TGX_SlideshowDB.xml", slideshows.left(slideshows.size() / 2)); },
            {"TGX_SlideshowDB.xml could not be read, start-up goes on without slideshows"}},
        {"covers claiming 46,000 x 46,000 pixels",
            [](TgxProgramRun& r) {
                // The size is only a claim in the header. Taken at its word, the picture would
                // have about 2.1 billion pixels, or roughly 8.5 GB at four bytes each, so the
                // program has to refuse it before decoding.
                const QByteArray liar = JpegClaiming(46000, 46000);
                // Searches all subfolders, so every .jpg below Media/Movies is replaced and no
                // intact cover remains there.
                QDirIterator it(r.dir.file("Media/Movies"), {"*.jpg"}, QDir::Files, QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    QFile f(it.next());
                    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                        f.write(liar);
                }
            },
            {"[CreateDVDCover] EReadError: The picture \"", "is too large (46000 x 46000 pixels)"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TgxProgramRun run;
        ASSERT_TRUE(run.GenerateLibrary(8));
        run.WriteConfig(TgxProgramRun::LibraryConfig());
        // The order matters: the library must exist before its covers can be overwritten, and the
        // damage must be done before Start so that start-up meets it.
        row.damage(run);
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(run.Start());
        const HWND window = run.Window();
        ASSERT_NE(window, 0u) << run.AllLogs().toStdString();
        ASSERT_TRUE(WaitUntil(
            [&] {
                // The condition also acts: whenever the sync prompt is on screen it is answered
                // with Enter, because nobody else is there to do it. The line breaks around the
                // name make it match a whole line of the description.
                if (DescribeProgWindow(window).contains("\nRow\tRowSyncErrorPrompt\n"))
                    PostKeyToProgWindow(window, vk::VK_RETURN);
                // the automatic scan that follows the first show has committed its snapshot
                return run.AllLogs().contains("END OF STARTUP DEBUG LOG") && run.FileSize("TGX_SmartSync.bin") > 0;
            },
            100, 120000))
            << run.AllLogs().toStdString();
        const qint64 startMs = clock.elapsed();
        const QImage shown = SettledScreen(window);
        // Turns the row name into a file name, for example "ratings map cut in half" into
        // "startup-file-ratings-map-cut-in-half"; commas are dropped.
        KeepScreenshot(shown, QString("startup-file-%1").arg(QString(row.name).replace(' ', '-').remove(',')));
        // The library is on screen: its count and a title.
        const auto controls = DescribeControls(window);
        const QString total = controls.value("LabelTotalTitles").Text;
        // Skips the first two characters of the label and reads the rest as a number. An empty or
        // unreadable label gives 0 and fails just like an empty library.
        EXPECT_GT(total.mid(2).toInt(), 0) << "no library on screen: \"" << total.toStdString() << "\"";
        EXPECT_FALSE(controls.value("LabelTitle").Text.isEmpty());
        const QString errors = QString::fromUtf8(run.dir.read("TGX_ErrorLog.txt"));
        // Every text of the row is looked for separately, so their order and whatever else was
        // logged do not matter.
        for (const QString& text : row.logged)
            EXPECT_TRUE(errors.contains(text)) << text.toStdString() << "\nin:\n"
                                               << errors.toStdString();
        std::printf("[startupfiles] %s: library shown %lld ms after the start\n", row.name, startMs);
        EXPECT_TRUE(run.Stop(window, 30000)) << "exit code " << run.tgx.exitCode();
    }
}
