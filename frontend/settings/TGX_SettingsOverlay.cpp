// The frame of the settings overlay: which pages the user sees, the buttons, the cursors and
// the painter contract.
#include "frontend/settings/TGX_SettingsOverlay.h"

#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "shared/TGX_Translations.h"

namespace {

// The translation fields of the page menu; pages 11 and 12 have none.
QString MenuText(const tTranslations& t, int Page)
{
    switch (Page) {
    case 0: return t.fM00_Menu_Hubkeeper;
    case 1: return t.fM01_Menu_MovieScanning;
    case 2: return t.fM02_Menu_MusicScanning;
    case 3: return t.fM03_Menu_StartupLoggingOptions;
    case 4: return t.fM04_Menu_AudioSettings;
    case 5: return t.fM05_Menu_ISOMountingOptions;
    case 6: return t.fM06_Menu_VideoPlaybackOptions;
    case 7: return t.fM07_Menu_DisplaySettings;
    case 8: return t.fM08_Menu_RemoteConfig;
    case 9: return t.fM09_Menu_ExternalLinks;
    case 10: return t.fM10_Menu_EventHandlers;
    case 13: return t.fM13_Menu_About;
    default: return QString();
    }
}

void EmptyGrid(tSettingsOverlayModel& M)
{
    for (int r = 1; r <= 14; ++r)
        for (int c = 0; c < 5; ++c)
            if (tSettingsOverlayItem* cell = M.Cell(r, c))
                cell->Text.clear();
    M.Help().Text.clear();
}

} // namespace

void tSettingsOverlayPage::PaintCell(int Row, int Col, tSettingsCell& Cell) const
{
    tSettingsPageCells cells;
    tSettingsOverlayModel scratch;
    Fill(cells, scratch);
    Cell.Enabled = SettingsCellExists(Row, Col);
    if (Cell.Enabled)
        Cell.Label = cells.Text[std::size_t(Row)][std::size_t(Col)];
}

bool tSettingsOverlayPage::ActOnCell(int, int) { return false; }

void PaintSettingsOverlayPage(const tSettingsOverlayPage& Page, tSettingsOverlayModel& Model)
{
    tSettingsPageCells cells;
    Page.Fill(cells, Model);
    for (int r = 1; r <= 14; ++r)
        for (int c = 0; c < 5; ++c)
            if (tSettingsOverlayItem* cell = Model.Cell(r, c)) {
                cell->Text = cells.Text[std::size_t(r)][std::size_t(c)];
                if (cells.Red[std::size_t(r)][std::size_t(c)])
                    cell->Color = kSettingsRed;
            }
    const bool inGrid = MenuRow >= 1 && MenuRow <= 14 && MenuCol >= 0 && MenuCol <= 4;
    Model.Help().Text = inGrid ? cells.Help[std::size_t(MenuRow)][std::size_t(MenuCol)] : QString();
    const int page = Page.PageNumber();
    if (MenuRow == 0 && page >= 0 && page <= 13)
        Model.MenuLabel(page).Color = kSettingsWhite;
}

void ShowSettingsModel(tSettingsOverlayModel& M, const tSettingsOverlayPage* Page)
{
    const auto t = Translation.get();
    // 1, 2, 3: the overlay shown, the extras of single pages hidden, the cells of rows 11 to 14
    // shown again.
    M.Background().Visible = true;
    M.Folders().Visible = false;
    M.FolderIcon().Visible = false;
    for (int k = 1; k <= 7; ++k)
        M.RemoveMarker(k).Visible = false;
    M.QRCode().Visible = false;
    for (int r = 11; r <= 14; ++r)
        for (int c = 0; c < 5; ++c)
            if (tSettingsOverlayItem* cell = M.Cell(r, c))
                cell->Visible = true;
    // 4: the pages the user may see; pages 3 and 7 are always there.
    for (int p : {0, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13})
        M.MenuLabel(p).Visible = Admin;
    M.MenuLabel(1).Visible = Admin && !Settings.UseQHB;
    // 5, 6, 7: the texts.
    M.ProgName().Text = QStringLiteral("TGX v") + TGXVersion;
    for (int p = 0; p < 14; ++p) {
        // A page title is a plain text: its "&" ("Startup & Logging Options") is doubled so the
        // label shows it rather than taking it for an accelerator mark.
        M.MenuLabel(p).Text = MenuText(*t, p).replace(QLatin1Char('&'), QStringLiteral("&&"));
    }
    M.Discard().Text = Settings.Changed ? t->fDiscard : t->fExit;
    M.Save().Text = Settings.Changed ? t->fSave : QString();
    M.Help().Text.clear();
    // 8: everything light green.
    for (int p = 0; p < 14; ++p)
        M.MenuLabel(p).Color = kSettingsLightGreen;
    M.Discard().Color = kSettingsLightGreen;
    M.Save().Color = kSettingsLightGreen;
    for (int r = 1; r <= 14; ++r)
        for (int c = 0; c < 5; ++c)
            if (tSettingsOverlayItem* cell = M.Cell(r, c))
                cell->Color = kSettingsLightGreen;
    // 9: the page cursor bar frames the page's label.
    const bool onPage = MenuCat >= 0 && MenuCat <= 13;
    M.MenuSelected().Visible = onPage;
    if (onPage)
        M.SelectedY = MenuCat * 65 + 77;
    // 10: the cell cursor.
    if (tSettingsOverlayItem* cell = M.Cell(MenuRow, MenuCol))
        cell->Color = kSettingsWhite;
    // 11: the page's painter, or an empty grid.
    if (onPage && Page && MenuCat != 11 && MenuCat != 12) {
        PaintSettingsOverlayPage(*Page, M);
        return;
    }
    EmptyGrid(M);
    if (MenuCat == kSettingsDiscard)
        M.Discard().Color = kSettingsWhite;
    else if (MenuCat == kSettingsSave)
        M.Save().Color = kSettingsWhite;
}
