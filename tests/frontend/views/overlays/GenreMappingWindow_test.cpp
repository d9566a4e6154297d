// The genre-mapping window offscreen: its rows and column headers by the window's height, the
// rows' starting choices, and what SAVE writes.
#include "frontend/data/TGX_GenreMap.h"
#include "frontend/data/TGX_MusicTypes.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/views/overlays/GenreMappingWindow.h"
#include "shared/TGX_Translations.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

class GenreMappingWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Translation.resetToEnglish();
        MusicDB = tAlbums();
        GenreMap = tGenreMappings();
        SpokenWordGenres.clear();
    }

    std::unique_ptr<TForm_GenreMapping> Open(int genres, int w, int h)
    {
        for (int i = 0; i < genres; ++i)
            MusicDB.Genres.append(QStringLiteral("Genre %1").arg(i, 3, 10, QLatin1Char('0')));
        auto win = std::make_unique<TForm_GenreMapping>();
        win->resize(w, h);
        win->show();
        return win;
    }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
};

TEST_F(GenreMappingWindow, ThirtyGenresAt720HighMakeOneColumnWithOneHeader)
{
    auto win = Open(30, 1280, 720);
    ASSERT_EQ(win->Rows.size(), 30);
    EXPECT_EQ(win->windowTitle(), QStringLiteral("TGX Music Genre Mapping Tool"));
    EXPECT_EQ(win->Label_Header->text(), QStringLiteral("Music Genre Mapping"));
    // one column: every row at x 5
    for (const auto& r : win->Rows)
        EXPECT_EQ(r.Label->x(), 5);
    EXPECT_EQ(win->Rows.at(29).Label->y(), 29 * 20 + 28);
    EXPECT_EQ(win->Rows.at(29).List->x(), 165);
    EXPECT_EQ(win->Rows.at(29).SpokenWord->x(), 340);
    ASSERT_EQ(win->ColumnHeaders.size(), 14);
    EXPECT_EQ(win->ColumnHeaders.at(0)->text(), QStringLiteral("Spoken Word \u2193"));
    for (int k = 1; k < 14; ++k)
        EXPECT_TRUE(win->ColumnHeaders.at(k)->text().isEmpty()) << k;
    EXPECT_EQ(win->HorzScrollBox1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    const QString dir = qEnvironmentVariable("TGX_SCREENSHOT_DIR");
    win->grab().save((dir.isEmpty() ? program.path() : dir + "/") + "GenreMapping_30.png");
}

TEST_F(GenreMappingWindow, FiveHundredGenresMakeManyColumnsAndScroll)
{
    auto win = Open(500, 1280, 720);
    ASSERT_EQ(win->Rows.size(), 500);
    // 30 rows a column: 17 columns, the 14 headers all used
    EXPECT_EQ(win->Rows.at(499).Label->x(), 16 * 360 + 5);
    EXPECT_FALSE(win->ColumnHeaders.at(13)->text().isEmpty());
    EXPECT_EQ(win->HorzScrollBox1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // a taller window takes more rows a column
    win->resize(1280, 1080);
    QCoreApplication::processEvents();
    ASSERT_EQ(win->height(), 1080);
    EXPECT_EQ(win->Rows.at(47).Label->x(), 5);
    EXPECT_EQ(win->Rows.at(48).Label->x(), 365);
}

TEST_F(GenreMappingWindow, SaveWritesTheMappingAndDropsARowMappedToItself)
{
    MusicDB.Genres = {"Pop", "R&B", "Rock", "Soul"};
    GenreMap.Map = {{"rock", "Pop"}, {"Soul", "R&B"}};
    SpokenWordGenres = {"Soul"};
    auto win = std::make_unique<TForm_GenreMapping>();
    win->resize(1280, 720);
    win->show();
    ASSERT_EQ(win->Rows.size(), 4);
    // each genre shows as stored, the stored mapping selected
    EXPECT_EQ(win->Rows.at(1).Label->text(), QStringLiteral("R&B  \u2192"));
    EXPECT_EQ(win->Rows.at(1).List->currentText(), QStringLiteral("R&B"));
    EXPECT_EQ(win->Rows.at(2).List->currentText(), QStringLiteral("Pop"));
    EXPECT_EQ(win->Rows.at(3).List->currentText(), QStringLiteral("R&B"));
    EXPECT_TRUE(win->Rows.at(3).SpokenWord->isChecked());
    // Rock back to itself, Pop onto R&B, R&B spoken word
    win->Rows[2].List->setCurrentText("Rock");
    win->Rows[0].List->setCurrentText("R&B");
    win->Rows[1].SpokenWord->setChecked(true);
    win->btnSave->click();
    EXPECT_EQ(program.read("TGX_Music_GenreMap.txt"), QByteArray("Pop=R&B\r\nSoul=R&B\r\n"));
    EXPECT_EQ(program.read("TGX_Music_SpokenWordGenres.txt"), QByteArray("R&B\r\nSoul\r\n"));
    EXPECT_FALSE(win->isVisible());
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(GenreMappingWindow, DiscardWritesNothing)
{
    MusicDB.Genres = {"Pop", "Rock"};
    auto win = std::make_unique<TForm_GenreMapping>();
    win->show();
    win->Rows[0].List->setCurrentText("Rock");
    win->btnDiscard->click();
    EXPECT_FALSE(QFile::exists(program.file("TGX_Music_GenreMap.txt")));
    EXPECT_TRUE(GenreMap.Map.isEmpty());
}

} // namespace
