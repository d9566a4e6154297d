// The slideshow manager dialog offscreen, with the photo-service account faked.
#include "frontend/data/TGX_GooglePhotoAlbums.h"
#include "frontend/data/TGX_SlideshowDB.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/shell/TGX_ShellServices_Wiring.h"
#include "frontend/views/photos/SlideshowManager.h"
#include "frontend/views/photos/SlideshowManagerLogic.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/DelphiDateTime.h"
#include "tests/frontend/views/SkinForm.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestAssertions.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The manager with its two pickers answered by the test.
class tScriptedSlideshowManager : public TForm_ConfigSlideshow
{
public:
    using TForm_ConfigSlideshow::TForm_ConfigSlideshow;
    QString FolderAnswer;
    QString PictureAnswer;
    // Start folder of each picture dialog in the order they were opened; its length also tells how
    // often the dialog came up.
    QStringList PictureDialogsAt;

protected:
    // An empty answer, here and in the picture picker, stands for a cancelled dialog.
    QString SelectFolder() override { return FolderAnswer; }
    QString SelectPictureFile(const QString& StartDir) override
    {
        PictureDialogsAt.append(StartDir);
        return PictureAnswer;
    }
};

// A one-colour picture, so that reading a single pixel is enough to tell which file is on show.
QByteArray SsmPng(QRgb colour)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SolidImage(8, 6, colour).save(&buffer, "PNG");
    return bytes;
}

// A local entry points to a folder that does not exist, so no real pictures get in the way; an
// album gets an id made from its name. Delay 5 and speed 2 are the values new entries also start
// with.
SlideshowRecord SsmEntry(const QString& name, tSlideshowType type = sstLocal)
{
    SlideshowRecord r;
    r.SetSSType(type);
    r.SetName(name);
    r.SetFolder(type == sstLocal ? "/no/such/folder/" : "album-" + name);
    r.SetDelay(5);
    r.SetTransSpeed(2);
    r.SetBackgroundColor(kSlideshowDefaultBackdrop);
    return r;
}

QStringList SsmListLines(QListWidget* l)
{
    QStringList r;
    for (int i = 0; i < l->count(); ++i) r << l->item(i)->text();
    return r;
}

} // namespace

// Each test gets its own program folder and scripted prompts. The list, the selected index and the
// changed flag are the globals SlideshowDB, SSIndex and SSChanged, which the manager edits
// directly, so the tests set and read them without going through the form.
class SlideshowManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager writes its error log into this folder, so it has to exist before a form is
        // shown.
        QDir().mkpath(program.path() + "Logs");
        // DISCARD rereads the file as the real load does
        Fakes().LoadSlideshowDB = [] { ReadSlideshowDBFile(); };
        // Red and 20x30, so the missing-cover picture cannot be mistaken for the blue or green 8x6
        // test pictures.
        Covers.iMissing = SolidImage(20, 30, qRgb(200, 0, 0));
    }
    // A shown-once manager (its show runs DISCARD) over the given list, saved to the file.
    std::unique_ptr<tScriptedSlideshowManager> Open(const TSlideshowRecordArray& entries, int selected = 0)
    {
        SlideshowDB.Slideshows = entries;
        if (!entries.isEmpty())
            SaveSlideshowDB();
        SSIndex = selected;
        auto m = std::make_unique<tScriptedSlideshowManager>();
        m->FormShow();
        return m;
    }
    // Returns the path without a closing slash, unlike the folder stored in an entry. Text files
    // get one letter and all others a blue PNG whatever their extension, as Qt can recognise a
    // picture by its content.
    QString Folder(const QString& relative, const QStringList& files = {})
    {
        const QString dir = program.path() + relative;
        QDir().mkpath(dir);
        for (const QString& f : files) program.write(relative + "/" + f, f.endsWith(".txt") ? "x" : SsmPng(qRgb(0, 0, 255)));
        return dir;
    }
    // The buttons' states: EXIT, SAVE, DISCARD enabled and in black.
    void ExpectButtons(TForm_ConfigSlideshow& m, bool dirty)
    {
        const QColor black = QColor::fromRgba(0xFF000000), grey = QColor::fromRgba(0xFF808080);
        const struct
        {
            QPushButton* b;
            bool on;
        } want[] = {{m.btnExit, !dirty}, {m.btnSave, dirty}, {m.btnDiscard, dirty}};
        for (const auto& w : want) {
            SCOPED_TRACE(w.b->objectName().toStdString());
            EXPECT_EQ(w.b->isEnabled(), w.on);
            // The text colour is checked in both palette groups, because Qt draws a disabled
            // button from the Disabled group and would otherwise use its own shade.
            EXPECT_EQ(w.b->palette().color(QPalette::Active, QPalette::ButtonText), w.on ? black : grey);
            EXPECT_EQ(w.b->palette().color(QPalette::Disabled, QPalette::ButtonText), w.on ? black : grey);
        }
    }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
};

TEST(SlideshowManagerLogic, ChosenFolderGivesPathWithOneDelimiterAndLastComponentAsName)
{
    const struct
    {
        QString chosen, folder, name;
    } cases[] = {
        {"/srv/photos/Holiday 2024", "/srv/photos/Holiday 2024/", "Holiday 2024"},
        {"/", "/", ""},
        {"/srv/photos/", "/srv/photos/", "photos"},
        {"/Tom & Jerry", "/Tom & Jerry/", "Tom & Jerry"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        const SlideshowRecord r = NewLocalSlideshow(c.chosen);
        EXPECT_EQ(r.GetFolder(), c.folder);
        EXPECT_EQ(r.GetName(), c.name);
        EXPECT_EQ(r.GetSSType(), sstLocal);
        EXPECT_EQ(r.GetDelay(), 5);
        EXPECT_EQ(r.GetTransSpeed(), 2);
        EXPECT_EQ(r.GetBackgroundColor(), 0xFF000000u);
        EXPECT_FALSE(r.GetScanSubDirs() || r.GetRandom() || r.GetLoop());
        // Zero is what a local folder carries; albums get a real expiry time when they are added.
        EXPECT_EQ(r.GetExpires(), 0.0);
    }
}

TEST(SlideshowManagerLogic, RuntimeAndCountTexts)
{
    const struct
    {
        qint64 count, delay, speed;
        // The runtime is count * (delay + speed) seconds. 42 * 7 = 294 gives 4 minutes 54, and
        // 1000 * 63 = 63000 gives 17 hours 30. The units stay in the plural even for 1.
        QString text;
    } runtimes[] = {
        {0, 5, 2, "0 Hours, 0 Minutes, 0 Seconds"},
        {42, 5, 2, "0 Hours, 4 Minutes, 54 Seconds"},
        {1000, 60, 3, "17 Hours, 30 Minutes, 0 Seconds"},
        {3601, 1, 0, "1 Hours, 0 Minutes, 1 Seconds"},
    };
    for (const auto& r : runtimes) EXPECT_EQ(SlideshowRuntimeText(r.count, r.delay, r.speed), r.text) << r.count;

    SlideshowRecord album = SsmEntry("A", sstGooglePhotos);
    album.SetItemsCount(42);
    EXPECT_EQ(SlideshowItemsText(album), "Media Items:  42  (may include videos which will not be played)\r\n"
                                         "Estimated Slideshow Runtime:  0 Hours, 4 Minutes, 54 Seconds");
    // Three pictures at 10 + 1 seconds each make the 33 seconds expected below.
    SlideshowRecord local = SsmEntry("L");
    local.SetItemsCount(3);
    local.SetDelay(10);
    local.SetTransSpeed(1);
    EXPECT_EQ(SlideshowItemsText(local), "Images:  3\r\nEstimated Slideshow Runtime:  0 Hours, 0 Minutes, 33 Seconds");
}

TEST(SlideshowManagerLogic, CountsAndFirstPictureFollowTheSubFolderSwitch)
{
    TestProgramDir program;
    const QString root = program.path() + "pics/";
    // The files hold no picture data, so the counts rest on the extensions alone. The gif, the
    // text file and the name without an extension are not counted, upper case makes no difference,
    // and everything below a folder starting with a dot is skipped.
    for (const char* f : {"a.jpg", "b.PNG", "c.gif", "d.jpe", "notes.txt", "noext", "sub/e.jpg", "sub/deeper/f.jpeg",
             ".hidden/g.jpg", "sub/.cache/h.png", "only/inner/i.png"})
        program.write(QString("pics/") + f, "x");
    QDir().mkpath(root + "empty");
    const struct
    {
        QString dir;
        bool subDirs;
        int count;
        QString first;
    } cases[] = {
        {root, false, 3, root + "a.jpg"},
        {root, true, 6, root + "a.jpg"},
        {root + "sub/", false, 1, root + "sub/e.jpg"},
        {root + "sub/", true, 2, root + "sub/e.jpg"},
        {root + "only/", false, 0, ""},
        {root + "only/", true, 1, root + "only/inner/i.png"},
        {root + "empty/", true, 0, ""},
        {root + "missing/", true, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir.toStdString() + (c.subDirs ? " with sub-folders" : ""));
        EXPECT_EQ(SlideshowImageCount(c.dir, c.subDirs), c.count);
        EXPECT_EQ(SlideshowFirstPhoto(c.dir, c.subDirs), c.first);
    }
}

TEST_F(SlideshowManagerTest, AddingAFolderAppendsSelectsAndMarksDirtyAndTheSwitchRecounts)
{
    const QString dir = Folder("Trip", {"a.jpg", "b.png", "sub/c.jpg", ".thumbs/d.jpg", "readme.txt"});
    auto m = Open({SsmEntry("First")});
    ExpectButtons(*m, false);
    // An empty answer must leave both the list and the changed flag alone.
    m->FolderAnswer = "";
    m->btnAddClick(); // cancelled
    EXPECT_EQ(SlideshowDB.Slideshows.size(), 1);
    EXPECT_FALSE(SSChanged);

    m->FolderAnswer = program.path() + "Trip";
    m->btnAddClick();
    ASSERT_EQ(SlideshowDB.Slideshows.size(), 2);
    EXPECT_EQ(SSIndex, 1);
    const SlideshowRecord& e = SlideshowDB.Slideshows[1];
    EXPECT_EQ(e.GetFolder(), dir + "/");
    EXPECT_EQ(e.GetName(), "Trip");
    // Only a.jpg and b.png count, since scanning sub-folders is off for a new entry. Two pictures
    // at 5 + 2 seconds give the 14 seconds in the label below.
    EXPECT_EQ(e.GetItemsCount(), 2);
    EXPECT_TRUE(e.GetImage() == dir + "/a.jpg" || e.GetImage() == dir + "/b.png") << e.GetImage().toStdString();
    EXPECT_TRUE(SSChanged);
    ExpectButtons(*m, true);
    EXPECT_EQ(m->ListBox_Folders->currentRow(), 1);
    EXPECT_EQ(m->Label_Folder->text(), dir + "/");
    EXPECT_EQ(m->Label_ItemsAndRuntime->text(), "Images:  2\r\nEstimated Slideshow Runtime:  0 Hours, 0 Minutes, 14 Seconds");
    EXPECT_FALSE(m->CheckBox_ScanSubDir->isHidden());

    // Ticking the box stores the switch and counts again at once: sub/c.jpg makes it 3, while
    // .thumbs/d.jpg stays out.
    m->CheckBox_ScanSubDir->setChecked(true);
    EXPECT_TRUE(SlideshowDB.Slideshows[1].GetScanSubDirs());
    EXPECT_EQ(SlideshowDB.Slideshows[1].GetItemsCount(), 3) << "hidden folders are not counted";
    EXPECT_TRUE(m->Label_ItemsAndRuntime->text().startsWith("Images:  3\r\n"));
    // a picture added meanwhile shows at the next refresh
    program.write("Trip/sub/new.jpeg", "x");
    // The refresh reads the folder anew instead of using the stored count of 3, so new.jpeg is the
    // fourth.
    m->UpdateLabels(true);
    EXPECT_TRUE(m->Label_ItemsAndRuntime->text().startsWith("Images:  4\r\n"));
}

TEST_F(SlideshowManagerTest, RootFolderGivesAnEmptyName)
{
    auto m = Open({});
    m->FolderAnswer = "/";
    m->btnAddClick();
    ASSERT_EQ(SlideshowDB.Slideshows.size(), 1);
    EXPECT_EQ(SlideshowDB.Slideshows[0].GetFolder(), "/");
    EXPECT_EQ(SlideshowDB.Slideshows[0].GetName(), "");
    EXPECT_EQ(m->Label_Folder->text(), "/");
    // The entry still has its line in the list, only with empty text, which is not the same as
    // having no line.
    EXPECT_EQ(SsmListLines(m->ListBox_Folders), QStringList{""});
}

TEST_F(SlideshowManagerTest, DeletingMovesTheSelectionAndHidesTheEditorsWhenNoneIsLeft)
{
    const struct
    {
        QStringList names;
        int selected;
        QStringList left;
        // Deleting the last line moves the selection up to the new last one, 2 to 1. Elsewhere the
        // index stays and now means the entry that followed. With nothing left it becomes -1.
        int newIndex;
    } cases[] = {
        {{"A", "B", "C"}, 2, {"A", "B"}, 1},
        {{"A", "B", "C"}, 0, {"B", "C"}, 0},
        {{"A", "B", "C"}, 1, {"A", "C"}, 1},
        {{"A"}, 0, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.join(",").toStdString() + " deleting " + std::to_string(c.selected));
        TSlideshowRecordArray entries;
        for (const QString& n : c.names) entries.append(SsmEntry(n));
        // Each case opens a fresh manager whose show clears SSChanged, so the flag checked below
        // comes from this deletion and not from the previous round.
        auto m = Open(entries, c.selected);
        EXPECT_FALSE(m->btnDelete->isHidden());
        m->btnDeleteClick();
        EXPECT_EQ(SSIndex, c.newIndex);
        EXPECT_EQ(SsmListLines(m->ListBox_Folders), c.left);
        EXPECT_TRUE(SSChanged);
        ExpectButtons(*m, true);
        if (c.left.isEmpty()) {
            EXPECT_TRUE(m->Panel1->isHidden());
            EXPECT_TRUE(m->btnDelete->isHidden());
        } else {
            EXPECT_FALSE(m->Panel1->isHidden());
            EXPECT_EQ(m->ListBox_Folders->currentRow(), c.newIndex);
            EXPECT_EQ(m->Edit_Name->text(), c.left[c.newIndex]);
        }
    }
}

TEST_F(SlideshowManagerTest, EditorsStoreTheirFieldsAndMovingTheDelayBackLeavesTheFormDirty)
{
    // The second entry is selected, so an editor writing to a fixed first entry would be caught by
    // the comparison with entry 0 further down.
    auto m = Open({SsmEntry("A"), SsmEntry("B")}, 1);
    EXPECT_EQ(m->TrackBar_Delay->value(), 5);
    EXPECT_EQ(m->Label_Header_Delay->text(), "Image Duration:  5 seconds");
    EXPECT_EQ(m->Label_Header_TransitionSpeed->text(), "Transition Speed:  2 seconds");
    ExpectButtons(*m, false);

    m->TrackBar_Delay->setValue(9);
    EXPECT_EQ(SlideshowDB.Slideshows[1].GetDelay(), 9);
    EXPECT_EQ(m->Label_Header_Delay->text(), "Image Duration:  9 seconds");
    // Going back to 5 restores the stored value but not the clean state: the changed flag records
    // that something was edited and is not worked out by comparing with the file.
    m->TrackBar_Delay->setValue(5);
    EXPECT_EQ(SlideshowDB.Slideshows[1].GetDelay(), 5);
    EXPECT_TRUE(SSChanged);
    ExpectButtons(*m, true);

    m->TrackBar_TransitionSpeed->setValue(3);
    m->CheckBox_Random->setChecked(true);
    m->CheckBox_Loop->setChecked(true);
    m->Edit_Name->setText("Renamed");
    const SlideshowRecord& e = SlideshowDB.Slideshows[1];
    EXPECT_EQ(e.GetTransSpeed(), 3);
    EXPECT_TRUE(e.GetRandom());
    EXPECT_TRUE(e.GetLoop());
    EXPECT_EQ(e.GetName(), "Renamed");
    // The line in the list follows the name field while it is edited, without a save.
    EXPECT_EQ(SsmListLines(m->ListBox_Folders), QStringList({"A", "Renamed"}));
    // The whole record is compared, so a stray write to any compared field of the other entry
    // shows up.
    EXPECT_EQ(SlideshowDB.Slideshows[0], SsmEntry("A")) << "only the selected entry changes";
    // the speed bar is turned: its highest value sits at the left end
    EXPECT_TRUE(m->TrackBar_TransitionSpeed->invertedAppearance());
    EXPECT_EQ(m->TrackBar_TransitionSpeed->minimum(), 1);
    EXPECT_EQ(m->TrackBar_TransitionSpeed->maximum(), 3);
}

TEST_F(SlideshowManagerTest, SelectingALineFillsTheEditorsWithoutMakingTheFormDirty)
{
    // Differs from entry A in delay, random switch and backdrop, so each editor has to change when
    // the selection moves.
    SlideshowRecord b = SsmEntry("B");
    b.SetDelay(17);
    b.SetRandom(true);
    b.SetBackgroundColor(0xFF336699);
    auto m = Open({SsmEntry("A"), b});
    for (bool dirty : {false, true}) {
        SCOPED_TRACE(dirty ? "dirty" : "clean");
        // Filling the editors changes their values just as a user would. The flag is tried both
        // ways, because a selection must neither set it nor clear unsaved changes.
        SSChanged = dirty;
        m->ListBox_FoldersItemClick(1);
        EXPECT_EQ(SSIndex, 1);
        EXPECT_EQ(SSChanged, dirty);
        ExpectButtons(*m, dirty);
        EXPECT_EQ(m->TrackBar_Delay->value(), 17);
        EXPECT_TRUE(m->CheckBox_Random->isChecked());
        EXPECT_EQ(m->Rectangle_BackgroundColor->Fill().rgba(), 0xFF336699u);
        EXPECT_EQ(m->Rectangle_Background2->Fill().rgba(), 0xFF336699u);
        m->ListBox_FoldersItemClick(0);
        EXPECT_EQ(m->TrackBar_Delay->value(), 5);
        EXPECT_FALSE(m->CheckBox_Random->isChecked());
        EXPECT_EQ(SSChanged, dirty);
    }
    // Going to and fro must not write one entry's editor values into the other.
    EXPECT_EQ(SlideshowDB.Slideshows[1], b);
}

TEST_F(SlideshowManagerTest, AmpersandIsDoubledInTheListOnly)
{
    auto m = Open({SsmEntry("Tom & Jerry")});
    // The doubling belongs to the display of the list line only. The name field and the stored
    // name keep the single character.
    EXPECT_EQ(SsmListLines(m->ListBox_Folders), QStringList{"Tom && Jerry"});
    EXPECT_EQ(m->Edit_Name->text(), "Tom & Jerry");
    m->Edit_Name->setText("R&B & Soul");
    EXPECT_EQ(SlideshowDB.Slideshows[0].GetName(), "R&B & Soul");
    EXPECT_EQ(SsmListLines(m->ListBox_Folders), QStringList{"R&&B && Soul"});
    m->btnSaveClick();
    // The file holds each ampersand once, escaped as XML requires, and not the doubled form of the
    // list.
    EXPECT_TRUE(program.read("TGX_SlideshowDB.xml").contains("<Name>R&amp;B &amp; Soul</Name>"));
}

TEST_F(SlideshowManagerTest, SaveWritesTheFileExitWaitsForItAndDiscardRereads)
{
    auto m = Open({SsmEntry("Kept")});
    ExpectButtons(*m, false);
    m->Edit_Name->setText("Edited");
    EXPECT_TRUE(SSChanged);
    ExpectButtons(*m, true);
    EXPECT_FALSE(m->btnExit->isEnabled()) << "EXIT waits for SAVE or DISCARD";

    // DISCARD brings back the name from the file that Open() saved, so both the list and the
    // editor lose the edit.
    m->btnDiscardClick();
    EXPECT_FALSE(SSChanged);
    ExpectButtons(*m, false);
    ASSERT_EQ(SlideshowDB.Slideshows.size(), 1);
    EXPECT_EQ(SlideshowDB.Slideshows[0].GetName(), "Kept");
    EXPECT_EQ(m->Edit_Name->text(), "Kept");

    m->Edit_Name->setText("Saved");
    m->btnSaveClick();
    EXPECT_FALSE(SSChanged);
    ExpectButtons(*m, false);
    // Read into a separate object, so the check sees what is on disk and not the list in memory.
    TSlideshowDB onDisk;
    SlideshowDBFromXml(program.read("TGX_SlideshowDB.xml"), onDisk);
    ASSERT_EQ(onDisk.Slideshows.size(), 1);
    EXPECT_EQ(onDisk.Slideshows[0].GetName(), "Saved");

    // without a file DISCARD goes back to an empty list
    QFile::remove(program.file("TGX_SlideshowDB.xml"));
    m->FolderAnswer = Folder("New");
    // Adds an entry first, so that DISCARD has something to drop.
    m->btnAddClick();
    m->btnDiscardClick();
    EXPECT_TRUE(SlideshowDB.Slideshows.isEmpty());
    EXPECT_TRUE(m->Panel1->isHidden());
    EXPECT_EQ(m->ListBox_Folders->count(), 0);
    ExpectButtons(*m, false);
}

TEST_F(SlideshowManagerTest, ShowRunsDiscardSetsCaptionAndLogPath)
{
    TGXVersion = "4.0.2026.0001";
    SlideshowDB.Slideshows = {SsmEntry("On disk")};
    SaveSlideshowDB();
    // Memory now holds two entries and the file one. Only a show that rereads the file ends with
    // one line.
    SlideshowDB.Slideshows.append(SsmEntry("Unsaved"));
    SSChanged = true;
    tScriptedSlideshowManager m;
    Fakes().Calls.clear();
    m.FormShow();
    EXPECT_EQ(m.windowTitle(), " TGX v4.0.2026.0001 Slideshow Manager");
    EXPECT_EQ(ErrorLogFileNm.value(), program.path() + "Logs/TGX_SlideshowMgr_Errors.txt");
    EXPECT_EQ(SsmListLines(m.ListBox_Folders), QStringList{"On disk"});
    EXPECT_FALSE(SSChanged);
    ExpectButtons(m, false);
}

TEST_F(SlideshowManagerTest, FailingSectionWritesItsLogLineAndTheOthersRun)
{
    // The file exists but cannot be decoded, which is a different case from a missing file: that
    // one raises no error and keeps the picture on show.
    program.write("pics/broken.jpg", "not a picture");
    SlideshowRecord e = SsmEntry("Broken");
    e.SetImage(program.file("pics/broken.jpg"));
    e.SetDelay(12);
    auto m = Open({e});
    // The leading bracket is left out here because the log line starts with one and the prompt
    // with two; each check adds its own.
    const QString want = "UpdateLabels-4] EReadError: Cannot load the picture " + program.file("pics/broken.jpg");
    const QByteArray log = program.read("Logs/TGX_SlideshowMgr_Errors.txt");
    EXPECT_TRUE(log.startsWith(("[" + want + "\r\n").toUtf8())) << log.toStdString();
    ASSERT_FALSE(prompts->shown.isEmpty());
    EXPECT_EQ(prompts->shown[0], "[[" + want);
    // the sections after it ran
    EXPECT_EQ(m->Label_Header_Delay->text(), "Image Duration:  12 seconds");
    ExpectButtons(*m, false);
}

TEST_F(SlideshowManagerTest, PictureChoiceForLocalEntriesOnly)
{
    const QString dir = Folder("Pics", {"a.png"});
    // A new local entry takes the first picture of its folder, here the blue a.png, which is why
    // the pixel below is blue.
    SlideshowRecord local = NewLocalSlideshow(dir);
    SlideshowRecord album = SsmEntry("Album", sstGooglePhotos);
    auto m = Open({local, album});
    EXPECT_FALSE(m->Image_Default->isHidden());
    EXPECT_EQ(m->Image_Default->Picture().pixel(0, 0), qRgb(0, 0, 255));

    m->PictureAnswer = "";
    m->Image_DefaultClick();
    EXPECT_FALSE(SSChanged);
    // Choosing the picture already stored has to be told apart from a cancelled dialog: the dialog
    // does open, but nothing is marked as changed.
    m->PictureAnswer = local.GetImage();
    m->Image_DefaultClick();
    EXPECT_FALSE(SSChanged) << "the same picture is no change";
    // Both dialogs opened in the entry's own folder, with the closing slash it is stored with.
    EXPECT_EQ(m->PictureDialogsAt, QStringList({dir + "/", dir + "/"}));

    program.write("other/b.png", SsmPng(qRgb(0, 255, 0)));
    m->PictureAnswer = program.file("other/b.png");
    m->Image_DefaultClick();
    EXPECT_TRUE(SSChanged);
    EXPECT_EQ(SlideshowDB.Slideshows[0].GetImage(), program.file("other/b.png"));
    EXPECT_EQ(m->Image_Default->Picture().pixel(0, 0), qRgb(0, 255, 0));

    // a picture file that went away keeps the picture shown
    QFile::remove(program.file("other/b.png"));
    m->UpdateLabels(true);
    EXPECT_EQ(m->Image_Default->Picture().pixel(0, 0), qRgb(0, 255, 0));

    m->ListBox_FoldersItemClick(1);
    m->Image_DefaultClick();
    // The three are the cancelled, the repeated and the green choice; the click on the album added
    // no fourth.
    EXPECT_EQ(m->PictureDialogsAt.size(), 3) << "album entries take no picture";

    // an empty folder shows the missing-cover picture
    m->FolderAnswer = Folder("Empty");
    m->btnAddClick();
    // The new entry comes after the local one and the album, hence index 2. Its stored picture
    // stays empty and the red cover is only used for display.
    EXPECT_EQ(SlideshowDB.Slideshows[2].GetImage(), "");
    EXPECT_EQ(SlideshowDB.Slideshows[2].GetItemsCount(), 0);
    EXPECT_FALSE(m->Image_Default->isHidden());
    EXPECT_EQ(m->Image_Default->Picture(), Covers.iMissing.Image());
}

TEST_F(SlideshowManagerTest, NamedColourPickStoresTheBackdrop)
{
    auto m = Open({SsmEntry("A")});
    EXPECT_TRUE(m->ColorListBox1->isHidden());
    // The list has one line for each colour name Qt knows, so a row number is also an index into
    // colorNames().
    EXPECT_EQ(m->ColorListBox1->count(), QColor::colorNames().size());
    m->Rectangle_BackgroundColorClick();
    EXPECT_FALSE(m->ColorListBox1->isHidden());
    ASSERT_NE(m->ColorListBox1->currentItem(), nullptr);
    // The list opens on the entry's current backdrop, which SsmEntry() sets to the default.
    EXPECT_EQ(m->ColorListBox1->currentItem()->text(), "black");

    m->ColorListBox1ItemClick(m->ColorListBox1->currentRow());
    EXPECT_TRUE(m->ColorListBox1->isHidden());
    EXPECT_FALSE(SSChanged) << "the same colour is no change";

    // The row is looked up by name, so the test does not depend on where Qt places the colour.
    const int red = int(QColor::colorNames().indexOf("red"));
    m->Rectangle_BackgroundColorClick();
    m->ColorListBox1ItemClick(red);
    // The stored value carries full opacity in its top byte: red is FFFF0000 and not just FF0000.
    EXPECT_EQ(SlideshowDB.Slideshows[0].GetBackgroundColor(), 0xFFFF0000u);
    EXPECT_EQ(m->Rectangle_BackgroundColor->Fill().rgba(), 0xFFFF0000u);
    EXPECT_EQ(m->Rectangle_Background2->Fill().rgba(), 0xFFFF0000u);
    EXPECT_TRUE(SSChanged);
}

TEST_F(SlideshowManagerTest, PickerResultAddsThatAlbum)
{
    auto m = Open({SsmEntry("Local")});
    // Album i gets 10 + i items and texts made from i, so every stored field can be traced back to
    // the album that was picked.
    const auto albums = [](int n) {
        for (int i = 0; i < n; ++i)
            GPhotoAlbums.append(TGooglePhotoAlbum{QString("id%1").arg(i), QString("Album %1").arg(i), QString("https://p/%1").arg(i), 10 + i,
                QString("https://cover/%1").arg(i), QString("m%1").arg(i)});
    };
    const struct
    {
        int answer;
        int added; // album index, -1 none
    } cases[] = {{105, 5}, {99, -1}, {0, -1}, {107, -1}, {100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // A leftover album is planted before each round. The list must be empty by the time the
        // picker runs, or old indexes would mix with new ones.
        GPhotoAlbums.append(TGooglePhotoAlbum{"stale", "Stale", "", 1, "", ""});
        Fakes().PickGooglePhotosAlbum = [&](QWidget* owner) {
            Fakes().Calls.append("PickGooglePhotosAlbum");
            EXPECT_TRUE(GPhotoAlbums.isEmpty()) << "the list is fetched anew";
            EXPECT_EQ(owner, m.get());
            albums(7);
            return c.answer;
        };
        const qsizetype before = SlideshowDB.Slideshows.size();
        const double now = DelphiNow();
        m->AddGooglePhotosAlbum();
        if (c.added < 0) {
            EXPECT_EQ(SlideshowDB.Slideshows.size(), before);
            continue;
        }
        ASSERT_EQ(SlideshowDB.Slideshows.size(), before + 1);
        const SlideshowRecord& e = SlideshowDB.Slideshows.last();
        EXPECT_EQ(SSIndex, before);
        EXPECT_EQ(e.GetSSType(), sstGooglePhotos);
        EXPECT_EQ(e.GetFolder(), QString("id%1").arg(c.added));
        EXPECT_EQ(e.GetName(), QString("Album %1").arg(c.added));
        EXPECT_EQ(e.GetImage(), QString("https://cover/%1").arg(c.added));
        EXPECT_EQ(e.GetItemsCount(), 10 + c.added);
        EXPECT_EQ(e.GetDelay(), 5);
        EXPECT_EQ(e.GetTransSpeed(), 2);
        EXPECT_EQ(e.GetBackgroundColor(), 0xFF000000u);
        // Dates count in days, so 1800 / 86400 is half an hour. The tolerance of 5 seconds covers
        // the time that passes between taking now and adding the album.
        EXPECT_NEAR(e.GetExpires(), now + 1800.0 / 86400, 5.0 / 86400);
        EXPECT_TRUE(SSChanged);
        EXPECT_TRUE(m->CheckBox_ScanSubDir->isHidden());
        EXPECT_EQ(m->Label_Folder->text(), QString("Google Photos Album:  id%1").arg(c.added));
        // Ten items run 10 * 7 = 70 seconds, or 1 minute 10, and fifteen run 105, or 1 minute 45.
        // Subtracting 60 works because both lie between one and two minutes.
        EXPECT_EQ(m->Label_ItemsAndRuntime->text(),
            QString("Media Items:  %1  (may include videos which will not be played)\r\n"
                    "Estimated Slideshow Runtime:  0 Hours, 1 Minutes, %2 Seconds")
                .arg(10 + c.added)
                .arg((10 + c.added) * 7 - 60));
        EXPECT_TRUE(Fakes().Calls.contains("LoadCloudPicture:" + e.GetImage()));
    }
    // The access token is refreshed before the picker opens, so the picker starts with a current
    // one.
    EXPECT_TRUE(InOrder(Fakes().Calls, {"RefreshAccessToken", "PickGooglePhotosAlbum"}));
}

TEST_F(SlideshowManagerTest, AlbumPictureArrivesLaterAndOnlyForTheEntryStillSelected)
{
    QList<std::function<void(const QImage&)>> pending;
    // The fake keeps the callbacks instead of answering, which lets the test decide when a picture
    // arrives and in which state of the form.
    Fakes().LoadCloudPicture = [&](QObject* receiver, const QString& url, std::function<void(const QImage&)> done) {
        Fakes().Calls.append("LoadCloudPicture:" + url);
        EXPECT_NE(receiver, nullptr);
        pending.append(std::move(done));
    };
    SlideshowRecord album = SsmEntry("Album", sstGooglePhotos);
    album.SetImage("https://cover/a");
    album.SetItemsCount(42);
    auto m = Open({album, NewLocalSlideshow(Folder("Pics", {"a.png"}))});
    EXPECT_TRUE(m->Image_Default->isHidden()) << "hidden until the picture arrives";
    EXPECT_EQ(m->Label_ItemsAndRuntime->text(), "Media Items:  42  (may include videos which will not be played)\r\n"
                                                "Estimated Slideshow Runtime:  0 Hours, 4 Minutes, 54 Seconds");
    // More than one request may have been made while the form was shown, so the tests use the
    // latest one.
    ASSERT_FALSE(pending.isEmpty());
    // An empty image is how a failed download is reported. The same callback is then called again
    // with a real picture, standing in for the successful case.
    pending.last()(QImage()); // not fetched: stays hidden
    EXPECT_TRUE(m->Image_Default->isHidden());
    pending.last()(SolidImage(4, 4, qRgb(9, 9, 9)));
    EXPECT_FALSE(m->Image_Default->isHidden());
    EXPECT_EQ(m->Image_Default->Picture().pixel(0, 0), qRgb(9, 9, 9));

    m->ListBox_FoldersItemClick(0);
    // Copied before the selection moves on, since last() could name another request afterwards.
    const auto late = pending.last();
    m->ListBox_FoldersItemClick(1);
    // The album's picture arrives when the local entry is selected. Its near-black pixel must not
    // replace the blue one of a.png.
    late(SolidImage(4, 4, qRgb(1, 1, 1)));
    EXPECT_EQ(m->Image_Default->Picture().pixel(0, 0), qRgb(0, 0, 255)) << "a late picture of another entry is dropped";
}

TEST_F(SlideshowManagerTest, OnlineServicesPanelConnectsAddsAndDisconnects)
{
    struct Case
    {
        const char* name;
        bool refreshToken, accessToken;
        QStringList calls;
    };
    // The calls expected from one press of the button. Without a refresh token the sign-in starts
    // directly, and if refreshing brings no access token the sign-in follows. When connected, the
    // button refreshes once and adding the album refreshes again, hence the same call twice.
    const Case cases[] = {
        {"not connected", false, false, {"Authenticate"}},
        {"refresh fails", true, false, {"RefreshAccessToken", "Authenticate"}},
        {"connected", true, true, {"RefreshAccessToken", "RefreshAccessToken", "PickGooglePhotosAlbum"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = Open({});
        EXPECT_EQ(m->btnGooglePhotos->text(), "Connect to Google Photos");
        EXPECT_TRUE(m->btnDisconnectGooglePhotos->isHidden());
        m->btnOnlineServicesClick();
        EXPECT_FALSE(m->Panel_CloudServices->isHidden());
        // Set only after the form is made, so all three cases start from the same Connect caption
        // and differ only in what the press finds.
        Fakes().HasRefreshToken = [&] { return c.refreshToken; };
        Fakes().HasAccessToken = [&] { return c.accessToken; };
        Fakes().Calls.clear();
        m->btnGooglePhotosClick();
        EXPECT_TRUE(m->Panel_CloudServices->isHidden());
        EXPECT_EQ(Fakes().Calls, c.calls);
        // The connected case started no sign-in, so the steps below that finish one do not apply.
        if (c.accessToken)
            continue;
        ASSERT_TRUE(bool(Fakes().SignInDone));
        // Reports a successful sign-in by hand, after which the button turns from connecting to
        // adding and the disconnect button appears.
        Fakes().SignInDone(true);
        EXPECT_EQ(m->btnGooglePhotos->text(), "Add Google Photos Album");
        EXPECT_FALSE(m->btnDisconnectGooglePhotos->isHidden());

        m->btnOnlineServicesClick();
        m->btnDisconnectGooglePhotosClick();
        EXPECT_TRUE(Fakes().Calls.contains("DisconnectGooglePhotos"));
        EXPECT_EQ(m->btnGooglePhotos->text(), "Connect to Google Photos");
        EXPECT_TRUE(m->btnDisconnectGooglePhotos->isHidden());
        EXPECT_TRUE(m->Panel_CloudServices->isHidden());
    }
    // The functions set in the loop refer to its cases, so neutral ones replace them. Being
    // connected now rests on the stored connection alone.
    Fakes().HasRefreshToken = [] { return false; };
    Fakes().HasAccessToken = [] { return false; };
    // a stored connection shows the add button when the window is made; closing ends the sign-in
    Fakes().SetupOAuth2Authenticator = [] { return true; };
    Fakes().Calls.clear();
    {
        tScriptedSlideshowManager m;
        EXPECT_EQ(m.btnGooglePhotos->text(), "Add Google Photos Album");
        EXPECT_FALSE(m.btnDisconnectGooglePhotos->isHidden());
        EXPECT_FALSE(Fakes().Calls.contains("CloseSignIn"));
    }
    EXPECT_TRUE(Fakes().Calls.contains("CloseSignIn"));
}

TEST_F(SlideshowManagerTest, ControlsScaleWithTheWindow)
{
    SlideshowDB.Slideshows = {SsmEntry("Tom & Jerry"), SsmEntry("Album", sstGooglePhotos)};
    SlideshowDB.Slideshows[0].SetItemsCount(12);
    // Showing the window rereads the file, so the two entries must be on disk to appear.
    SaveSlideshowDB();
    tScriptedSlideshowManager m;
    m.show();
    QApplication::processEvents();
    EXPECT_EQ(m.size(), TForm_ConfigSlideshow::PreferredSize(nullptr));
    EXPECT_TRUE(m.isVisible());
    EXPECT_FALSE(m.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // A Qt dialog normally closes on Escape, so this proves that the manager swallows the key.
    QApplication::sendEvent(&m, &esc);
    EXPECT_TRUE(m.isVisible()) << "the window closes through EXIT only";
    const struct
    {
        int w, h;
    } sizes[] = {{1024, 768}, {1536, 1152}, {800, 600}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        m.setFixedSize(s.w, s.h);
        QApplication::processEvents();
        const double sx = s.w / 1024.0, sy = s.h / 768.0;
        // Rounds the edges and takes the size as their difference. For EXIT at 800x600 the left
        // edge 643.75 becomes 644 and the right edge 788.28 becomes 788, so the width is 144,
        // while rounding 185 * 0.78125 by itself would give 145.
        const auto scaled = [&](double x, double y, double w, double h) {
            const int l = int(std::lround(x * sx)), t = int(std::lround(y * sy));
            return QRect(l, t, int(std::lround((x + w) * sx)) - l, int(std::lround((y + h) * sy)) - t);
        };
        EXPECT_EQ(m.btnAdd->geometry(), scaled(8, 8, 313, 44));
        EXPECT_EQ(m.btnExit->geometry(), scaled(824, 720, 185, 44));
        EXPECT_EQ(m.ListBox_Folders->geometry(), scaled(8, 56, 400, 694)) << "the list is drawn twice its size";
        EXPECT_EQ(m.Panel1->geometry(), scaled(416, 56, 593, 657));
        EXPECT_EQ(m.Edit_Name->geometry(), scaled(12, 108, 573, 44)) << "inside the panel";
        EXPECT_EQ(m.Image_Default->geometry(), scaled(360, 528, 208, 117));
        EXPECT_EQ(m.btnGooglePhotos->geometry(), scaled(16, 16, 321, 49));
        // The font follows the smaller of the two factors: 24 becomes 36 at 1536x1152 and 19 at
        // 800x600.
        EXPECT_EQ(m.btnAdd->font().pixelSize(), int(std::lround(24 * std::min(sx, sy))));
    }
    const QString keep = qEnvironmentVariable("TGX_SCREENSHOT_DIR");
    // Pictures for looking at are written only when the variable names a folder; otherwise the
    // test ends with the checks above.
    if (!keep.isEmpty()) {
        m.setFixedSize(1024, 768);
        QApplication::processEvents();
        EXPECT_TRUE(m.grab().save(keep + "/SlideshowManager.png"));
        m.ListBox_FoldersItemClick(1);
        m.btnOnlineServicesClick();
        EXPECT_TRUE(m.grab().save(keep + "/SlideshowManager_Album.png"));
        m.setFixedSize(800, 600);
        m.ListBox_FoldersItemClick(0);
        m.btnOnlineServicesClick();
        m.Rectangle_BackgroundColorClick();
        QApplication::processEvents();
        EXPECT_TRUE(m.grab().save(keep + "/SlideshowManager_800x600.png"));
    }
}

// Unlike the tests above, this one needs the real main form, since it checks what happens to that
// form around the dialog.
class SlideshowManagerCellTest : public SkinFormTest
{
};

TEST_F(SlideshowManagerCellTest, SettingsCellHidesTheMainFormAroundTheManager)
{
    PrepareProgram();
    StartForm();
    // Starts in full screen, so that coming back to it afterwards can be checked.
    form->ShowFullScreen();
    const auto settings = NewSettingsScreensService();
    int shown = 0;
    // Runs inside the dialog's own event loop while SettingsCellClick() is still waiting. It
    // checks the main form in its hidden state and then presses EXIT, which lets the waiting call
    // return.
    const auto closeManager = [&] {
        auto* m = dynamic_cast<TForm_ConfigSlideshow*>(QApplication::activeModalWidget());
        ASSERT_NE(m, nullptr);
        ++shown;
        EXPECT_FALSE(form->isVisible()) << "the main form hides meanwhile";
        EXPECT_FALSE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(m->parentWidget(), form.get());
        m->btnExitClick();
    };
    const struct
    {
        int page;
        QString handler;
        int opens;
    } cases[] = {{2, "Set_Lbl_Row_14BClick", 1}, {2, "Set_Lbl_Row_14AClick", 0}, {1, "Set_Lbl_Row_14BClick", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handler.toStdString() + " on page " + std::to_string(c.page));
        shown = 0;
        // The cursor has to stand on the cell whose handler is called: column 1 for the B cell, 0
        // for A.
        MenuCat = c.page;
        MenuRow = 14; // Enter on the cursor's cell
        MenuCol = c.handler.endsWith("BClick") ? 1 : 0;
        // Queued before the call, because the call does not return until the manager is closed. It
        // is left out where nothing opens, as it would then find no dialog and fail.
        if (c.opens)
            QTimer::singleShot(0, form.get(), closeManager);
        settings->SettingsCellClick(c.handler);
        EXPECT_EQ(shown, c.opens);
        // Holds in all three cases: the form is back to visible, frameless and full screen, or was
        // never touched.
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(form->windowState().testFlag(Qt::WindowFullScreen));
    }
}
