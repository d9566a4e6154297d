// The settings overlay on the main form, offscreen: its named items carry the model's texts,
// colours, visibility and places; a failing painter is reported once and the overlay stays.
#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/settings/SettingsOverlay.h"
#include "frontend/settings/TGX_SettingsOverlay.h"
#include "frontend/settings/TGX_SettingsOverlayScreen.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_ScreenList.h"
#include "frontend/shell/TGX_ShellServices.h"
#include "platform/Exceptions.h"
#include "platform/ui/UiColors.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRectangle.h"
#include "shared/TGX_Translations.h"
#include "tests/support/FakeMediaHandling.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class SettingsOverlayScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WireServices();
        Translation.resetToEnglish();
        TGXVersion = QStringLiteral("1.0.2026.1214");
        Admin = true;
        Settings.UseQHB = false;
        for (int i = 1; i <= 12; ++i)
            Settings.Folders.append({QStringLiteral("/srv/movies/shelf %1/").arg(i), false});
        form = new TForm1;
        Form1 = form;
    }
    void TearDown() override
    {
        delete form;
        Settings = tSettings();
    }

    // Every named item of the overlay shows what the model holds.
    void ExpectItemsMatchModel(const char* what)
    {
        const QStringList& names = tSettingsOverlayModel::Names();
        for (int i = 0; i < tSettingsOverlayModel::Count; ++i) {
            const tSettingsOverlayItem& item = SettingsOverlayModel.Item(i);
            ui::TControl* control = form->Find<ui::TControl>(names[i]);
            ASSERT_NE(control, nullptr) << names[i].toStdString();
            EXPECT_EQ(control->isVisibleTo(nullptr) || control->isVisible(), item.Visible) << what << " " << names[i].toStdString();
            if (auto* label = qobject_cast<ui::TLabel*>(control)) {
                EXPECT_EQ(label->Text(), item.Text) << what << " " << names[i].toStdString();
                EXPECT_EQ(ui::ToArgb(label->FontColor()), item.Color) << what << " " << names[i].toStdString();
            }
        }
        EXPECT_EQ(form->Find<ui::TControl>("Rectangle_Settings_Menu_Selected")->Position().y(), SettingsOverlayModel.SelectedY);
    }

    // The form's overlay, as the shell made it.
    tSettingsOverlayScreen& Overlay()
    {
        auto* overlay = form->FindScreen<tSettingsOverlayScreen>();
        EXPECT_NE(overlay, nullptr);
        return *overlay;
    }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    ScopedFakeMediaHandling media;
    TForm1* form = nullptr;
};

TEST_F(SettingsOverlayScreen, ItemsStandAtTheirDesignPlaces)
{
    struct
    {
        const char* name;
        qreal x, y, w, h;
        const char* parent;
    } places[] = {
        {"Rectangle_Settings_Background", 0, 0, 1920, 1080, "ScaledLayout"},
        {"Rectangle_Settings_Menu", 0, 0, 640, 1080, "Rectangle_Settings_Background"},
        {"Rectangle_Settings_Menu_Selected", 0, 77, 641, 65, "Rectangle_Settings_Menu"},
        {"Set_Img_Logo", 68, 12, 43, 43, "Rectangle_Settings_Background"},
        {"Set_Lbl_Menu_0_ProgName", 121, 8, 520, 48, "Rectangle_Settings_Background"},
        {"Set_Lbl_Menu_14_Save", 0, 1010, 320, 48, "Rectangle_Settings_Background"},
        {"Set_Lbl_Menu_14_Discard", 320, 1010, 320, 48, "Rectangle_Settings_Background"},
        {"Rectangle_Settings_Help", 696, 752, 1169, 281, "Rectangle_Settings_Background"},
        {"Set_Lbl_Help", 14, 9, 1147, 264, "Rectangle_Settings_Help"},
        {"Rectangle_Settings_Folders", 760, 80, 1105, 353, "Rectangle_Settings_Background"},
        {"Set_Img_FolderIcon", 702, 32, 50, 50, "Rectangle_Settings_Background"},
        {"Set_Img_X1", 768, 96, 24, 24, "Rectangle_Settings_Background"},
        {"Set_Img_X7", 768, 396, 24, 24, "Rectangle_Settings_Background"},
        {"Settings_Img_QRCode", 1488, 24, 400, 400, "Rectangle_Settings_Background"},
    };
    for (const auto& p : places) {
        ui::TControl* c = form->Find<ui::TControl>(p.name);
        ASSERT_NE(c, nullptr) << p.name;
        EXPECT_EQ(c->Position(), QPointF(p.x, p.y)) << p.name;
        EXPECT_EQ(c->Width(), p.w) << p.name;
        EXPECT_EQ(c->Height(), p.h) << p.name;
        ASSERT_NE(c->parentItem(), nullptr) << p.name;
        if (QLatin1String(p.parent) != QLatin1String("ScaledLayout")) {
            EXPECT_EQ(static_cast<ui::TControl*>(c->parentItem())->Name(), p.parent) << p.name;
        }
    }
    // The cells: row R at 40 + 50 (R - 1), columns A 700, C 820, D 1100, B 1340, E 1612.
    const qreal colX[5] = {700, 1340, 820, 1100, 1612};
    int cells = 0;
    for (int r = 1; r <= 14; ++r)
        for (int col = 0; col < 5; ++col) {
            auto* l = form->Find<ui::TLabel>(SettingsCellName(r, col));
            ASSERT_EQ(l != nullptr, SettingsCellExists(r, col)) << r << col;
            if (!l)
                continue;
            ++cells;
            EXPECT_EQ(l->Position(), QPointF(colX[col], 40 + 50 * (r - 1)));
            EXPECT_EQ(l->TextSettings().Font.Size, kSettingsCellFontSize);
        }
    EXPECT_EQ(cells, 36);
    for (int p = 0; p < 14; ++p)
        EXPECT_EQ(form->Find<ui::TControl>(SettingsMenuLabelName(p))->Position(), QPointF(48, 85 + 65 * p));
    EXPECT_FALSE(form->Find<ui::TControl>("Rectangle_Settings_Background")->isVisible());
}

TEST_F(SettingsOverlayScreen, RepaintsCarryTheModelIntoTheItems)
{
    QDir().mkpath(program.file("Cache"));
    ArtCacheDir = program.file("Cache/");
    struct
    {
        int cat, row, col, folderIndex;
    } steps[] = {{0, 0, 0, 0}, {0, 3, 0, 0}, {1, 0, 0, 0}, {1, 1, 1, 0}, {1, 6, 1, 7}, {2, 14, 1, 0}, {3, 10, 0, 0}, {4, 3, 0, 0}, {5, 9, 0, 0},
        {14, 0, 0, 0}, {1, 1, 0, 0}};
    for (const auto& s : steps) {
        MenuCat = s.cat;
        MenuRow = s.row;
        MenuCol = s.col;
        FolderIndex = s.folderIndex;
        Overlay().Show();
        const std::string what = "page " + std::to_string(s.cat) + " row " + std::to_string(s.row);
        ExpectItemsMatchModel(what.c_str());
    }
    // The last step: page 1 with the cursor on the add entry: the selected folder icon.
    EXPECT_EQ(form->Find<ui::TImage>("Set_Img_FolderIcon")->property("settingsPicture").toString(), "ImageFolderSel");
    EXPECT_TRUE(prompts->shown.isEmpty());
    const QImage shot = form->Grab();
    EXPECT_FALSE(shot.isNull());
    const QString keep = qEnvironmentVariable("TGX_SCREENSHOT_DIR");
    if (!keep.isEmpty())
        shot.save(keep + "/settings_overlay_page1.png");
}

// Long texts end before the next cell of their row (smaller type, then an ellipsis) and never
// past the title-safe edge; the cell under the cursor sits in a frame.
TEST_F(SettingsOverlayScreen, LongCellsFitTheirRoomAndTheCursorIsFramed)
{
    Settings.Language = QStringLiteral("Deutsch");
    Settings.Links.Link09.fType = tLinkTypes::ltCustom_URL;
    Settings.Links.Link09.fPath = QStringLiteral("https://search.example.org/");
    Settings.Links.Link09.fParams = QStringLiteral("q=%s&lang=de&region=all&sort=relevance&page=1&limit=100&safe=off&format=full");
    auto right = [&](const char* name) {
        const auto* l = form->Find<ui::TLabel>(name);
        return l->X() + l->Width();
    };
    MenuCat = 7;
    MenuRow = 1;
    MenuCol = 0;
    Overlay().Show();
    auto* credit = form->Find<ui::TLabel>("Set_Lbl_Row_01A");
    ASSERT_TRUE(credit->Text().contains(QStringLiteral("Übersetzung")));
    EXPECT_LE(right("Set_Lbl_Row_01A"), 1340 - 20);
    EXPECT_LE(credit->TextSize().width(), credit->Width() + 0.5) << "the credit is cut";
    EXPECT_LT(credit->TextSettings().Font.Size, kSettingsCellFontSize);
    EXPECT_GE(credit->TextSettings().Font.Size, kSettingsCellMinFontSize);
    // A short text keeps the cells' size.
    EXPECT_EQ(form->Find<ui::TLabel>("Set_Lbl_Row_04A")->TextSettings().Font.Size, kSettingsCellFontSize);
    for (int r = 1; r <= 14; ++r)
        for (int col = 0; col < 5; ++col)
            if (auto* l = form->Find<ui::TLabel>(SettingsCellName(r, col)); l && l->isVisible() && !l->Text().isEmpty()) {
                EXPECT_LE(l->X() + l->Width(), 1920 * 0.95 + 0.5) << r << col;
            }
    // The cursor's frame holds the white cell and lies behind its text.
    const auto* frame = form->Find<ui::TRectangle>("Rectangle_Settings_Cell_Focus");
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(QRectF(frame->X(), frame->Y(), frame->Width(), frame->Height()).contains(QRectF(credit->X(), credit->Y(), credit->Width(), credit->Height())));
    const QList<QGraphicsItem*> order = credit->parentItem()->childItems(); // back to front
    EXPECT_LT(order.indexOf(const_cast<ui::TRectangle*>(frame)), order.indexOf(credit));

    // Link 9's parameters (row 10, column B) end at the title-safe edge.
    MenuCat = 9;
    MenuRow = 10;
    MenuCol = 1;
    Overlay().Show();
    auto* params = form->Find<ui::TLabel>("Set_Lbl_Row_10B");
    ASSERT_TRUE(params->Text().contains(QStringLiteral("relevance"))) << params->Text().toStdString();
    EXPECT_LE(right("Set_Lbl_Row_10B"), 1920 * 0.95 + 0.5);
    EXPECT_EQ(params->TextSettings().Trimming, ui::TTextTrimming::Character);
    EXPECT_TRUE(params->DisplayedText().endsWith(QChar(0x2026)));
    EXPECT_TRUE(QRectF(frame->X(), frame->Y(), frame->Width(), frame->Height()).contains(QRectF(params->X(), params->Y(), params->Width(), params->Height())));

    // In the page list no cell is framed; on DISCARD the button is.
    MenuRow = 0;
    Overlay().Show();
    EXPECT_FALSE(frame->isVisible());
    MenuCat = 14;
    Overlay().Show();
    EXPECT_TRUE(frame->isVisible());
    const auto* discard = form->Find<ui::TLabel>("Set_Lbl_Menu_14_Discard");
    EXPECT_TRUE(QRectF(frame->X(), frame->Y(), frame->Width(), frame->Height()).contains(discard->X() + discard->Width() / 2, discard->Y() + discard->Height() / 2));
}

TEST_F(SettingsOverlayScreen, AFailingPainterIsReportedOnceAndTheOverlayStays)
{
    struct tFailingPage final : tSettingsOverlayPage
    {
        int PageNumber() const override { return 4; }
        QString Title() const override { return QStringLiteral("Failing"); }
        void Fill(tSettingsPageCells&, tSettingsOverlayModel&) const override { throw EConvertError(QStringLiteral("'x' is not a number")); }
    };
    CreateScreenList();
    MenuCat = 3;
    MenuRow = 2;
    MenuCol = 0;
    Overlay().Show();
    const QString before = form->Find<ui::TLabel>("Set_Lbl_Row_02A")->Text();
    ASSERT_FALSE(before.isEmpty());
    ScreenList().SettingsPages.Add(std::make_unique<tFailingPage>());
    MenuCat = 4;
    MenuRow = 1;
    Overlay().Show();
    EXPECT_EQ(prompts->shown, QStringList({"[ShowSettings] EConvertError: 'x' is not a number"}));
    EXPECT_EQ(MenuCat, 4);
    EXPECT_EQ(MenuRow, 1);
    EXPECT_FALSE(Settings.Changed);
    EXPECT_EQ(Settings.Folders.size(), 12);
    // What was painted before the failure stays on screen; the frame of this repaint is there.
    EXPECT_TRUE(form->Find<ui::TControl>("Rectangle_Settings_Background")->isVisible());
    EXPECT_EQ(form->Find<ui::TLabel>("Set_Lbl_Row_02A")->Text(), before);
    EXPECT_EQ(ui::ToArgb(form->Find<ui::TLabel>("Set_Lbl_Row_01A")->FontColor()), kSettingsWhite);
}

TEST_F(SettingsOverlayScreen, HoverKeepsTheCurrentPageLabelWhite)
{
    MenuCat = 3;
    MenuRow = 1;
    Overlay().Show();
    struct
    {
        const char* name;
        quint32 after;
    } cases[] = {{"Set_Lbl_Menu_03_StartupOptions", kSettingsWhite}, {"Set_Lbl_Menu_04_AudioSettings", kSettingsLightGreen},
        {"Set_Lbl_Menu_14_Save", kSettingsLightGreen}, {"Set_Lbl_Menu_14_Discard", kSettingsLightGreen}};
    for (const auto& c : cases) {
        auto* l = form->Find<ui::TLabel>(c.name);
        ASSERT_TRUE(l->OnMouseEnter && l->OnMouseLeave) << c.name;
        l->OnMouseEnter(l);
        EXPECT_EQ(ui::ToArgb(l->FontColor()), kSettingsWhite) << c.name;
        l->OnMouseLeave(l);
        EXPECT_EQ(ui::ToArgb(l->FontColor()), c.after) << c.name;
    }
    // On DISCARD (14) no page label is current: DISCARD's own label turns light green again.
    MenuCat = 14;
    auto* discard = form->Find<ui::TLabel>("Set_Lbl_Menu_14_Discard");
    discard->OnMouseEnter(discard);
    discard->OnMouseLeave(discard);
    EXPECT_EQ(ui::ToArgb(discard->FontColor()), kSettingsLightGreen);
}

// The shell made the overlay as one of its screens, over the prompts' backdrop, and hands it the
// keys of its rows and the clicks of its items.
TEST_F(SettingsOverlayScreen, TheFormHandsTheOverlayItsRowsAndClicks)
{
    tSettingsOverlayScreen* overlay = &Overlay();
    for (tRowTypes row : {RowSettings, RowSetQHBIP, RowSetSort, RowSetMediaType, RowSetScreenSaverInterval})
        EXPECT_EQ(form->ScreenOfRow(row), overlay) << RowTypeName(row).toStdString();
    for (tRowTypes row : {RowTop, RowPrivPol, RowDefLanguage, RowQHBIntro, RowSync})
        EXPECT_NE(form->ScreenOfRow(row), overlay) << RowTypeName(row).toStdString();
    // Over the backdrop that the prompts fade in behind them.
    const QList<QGraphicsItem*> order = form->ScaledLayout->childItems(); // back to front
    const auto* background = form->Find<ui::TRectangle>("Rectangle_Settings_Background");
    ASSERT_NE(background, nullptr);
    ASSERT_EQ(background, overlay->Controls()->Rectangle_Settings_Background);
    const qsizetype backdropAt = order.indexOf(form->Rectangle_Backdrop);
    const qsizetype overlayAt = order.indexOf(const_cast<ui::TRectangle*>(background));
    ASSERT_GE(backdropAt, 0);
    EXPECT_LT(backdropAt, overlayAt);

    // The form's keys move the cursor and repaint the overlay.
    CreateScreenList();
    Row = RowSettings;
    MenuCat = 3;
    MenuRow = 0;
    MenuCol = 0;
    Settings.Changed = false;
    form->FormKey_Down();
    EXPECT_EQ(MenuCat, 4);
    EXPECT_TRUE(background->isVisible());
    EXPECT_EQ(ui::ToArgb(form->Find<ui::TLabel>("Set_Lbl_Menu_04_AudioSettings")->FontColor()), kSettingsWhite);
    // A click on a page label opens that page at row 1.
    ASSERT_TRUE(form->ClickControl(QStringLiteral("Set_Lbl_Menu_06_PlaybackOptions")));
    EXPECT_EQ(MenuCat, 6);
    EXPECT_EQ(MenuRow, 1);
    EXPECT_EQ(MenuCol, 0);
    // Back on a folder row goes to row 1; Back elsewhere, without a change, closes the overlay.
    MenuCat = 1;
    MenuRow = 5;
    form->FormKey_Back();
    EXPECT_EQ(MenuRow, 1);
    EXPECT_EQ(Row, RowSettings);
    form->FormKey_Back();
    EXPECT_EQ(Row, RowTop);
    EXPECT_FALSE(background->isVisible());
}

// The icon bar opens the overlay on the first page the user may see, with the settings kept for
// DISCARD; L on the page list switches the texts between English and the chosen language.
TEST_F(SettingsOverlayScreen, OpensOnTheModesPageAndLSwitchesTheLanguage)
{
    CreateScreenList();
    struct
    {
        bool admin;
        tTGXModes mode;
        int page;
    } cases[] = {{true, Movie, 0}, {true, Music, 2}, {false, Movie, 3}, {false, Music, 3}};
    for (const auto& c : cases) {
        Admin = c.admin;
        TGXMode = c.mode;
        Row = RowTop;
        MenuCat = 9;
        MenuRow = 4;
        MenuCol = 1;
        Overlay().Open();
        EXPECT_EQ(Row, RowSettings) << c.page;
        EXPECT_EQ(MenuCat, c.page);
        EXPECT_EQ(MenuRow, 0);
        EXPECT_EQ(MenuCol, 0);
        EXPECT_TRUE(form->Find<ui::TControl>("Rectangle_Settings_Background")->isVisible()) << c.page;
    }
    // Enter on the icon bar's settings icon opens it through the form.
    Overlay().Hide();
    Admin = true;
    TGXMode = Movie;
    Row = RowTop;
    IconNum = IconSettings;
    MenuCat = 9;
    form->FormKey_EnterOK();
    EXPECT_EQ(Row, RowSettings);
    EXPECT_EQ(MenuCat, 0);
    EXPECT_TRUE(form->Find<ui::TControl>("Rectangle_Settings_Background")->isVisible());
    // What the overlay opened with is what DISCARD puts back.
    Settings.AutoScan = !Settings.AutoScan;
    const bool opened = Settings.AutoScan;
    Overlay().Open();
    Settings.AutoScan = !opened;
    Settings.Changed = true;
    Overlay().DiscardClick();
    EXPECT_EQ(Settings.AutoScan, opened);
    EXPECT_EQ(Row, RowTop);

    tTranslations de;
    de.fLanguage = QStringLiteral("Deutsch");
    de.fM13_Menu_About = QStringLiteral("Über");
    program.write("Languages/Deutsch.json", TranslationsToJson(de));
    program.write("Languages/English.json", TranslationsToJson(tTranslations()));
    Settings.Language = QStringLiteral("Deutsch");
    Admin = true;
    Overlay().Open();
    auto* about = form->Find<ui::TLabel>(SettingsMenuLabelName(13));
    ASSERT_NE(about, nullptr);
    const QString english = about->Text();
    form->FormKey_AlphaNum(QLatin1Char('l'));
    EXPECT_EQ(Translation->fLanguage, QStringLiteral("Deutsch"));
    EXPECT_EQ(about->Text(), QStringLiteral("Über"));
    form->FormKey_AlphaNum(QLatin1Char('L'));
    EXPECT_EQ(Translation->fLanguage, QStringLiteral("English"));
    EXPECT_EQ(about->Text(), english);
    form->FormKey_AlphaNum(QLatin1Char('x')); // another letter changes nothing
    EXPECT_EQ(Translation->fLanguage, QStringLiteral("English"));
    EXPECT_EQ(Row, RowSettings);
}

} // namespace
