#pragma once
// The settings overlay without a screen: ShowSettingsModel repaints the whole overlay model
// from the settings cursor (MenuCat, MenuRow, MenuCol), Admin, Settings and Translation, and
// hands over to the painter of the current page. A page of the overlay is a settings page
// (TGX_SettingsPage.h) that also fills the overlay model: its cells, their help texts and the
// page's extras (folder panel, remove markers).
#include "frontend/settings/TGX_SettingsOverlayModel.h"
#include "frontend/settings/TGX_SettingsPage.h"

#include <QString>
#include <array>
#include <memory>

// What a page painter writes: the text, help text and red mark of every cell (row 1..14,
// column 0..4); what it leaves alone stays empty.
struct tSettingsPageCells
{
    std::array<std::array<QString, 5>, 15> Text;
    std::array<std::array<QString, 5>, 15> Help;
    std::array<std::array<bool, 5>, 15> Red{};
    // The cell of row Row, column Col (0 = A) with its text and help text.
    void Put(int Row, int Col, const QString& CellText, const QString& HelpText = QString())
    {
        Text[std::size_t(Row)][std::size_t(Col)] = CellText;
        Help[std::size_t(Row)][std::size_t(Col)] = HelpText;
    }
};

class tSettingsOverlayPage : public tSettingsPage
{
public:
    int Rows() const override { return 14; }
    int Columns() const override { return 5; }
    // The cell's text as the overlay shows it (Label); cells the grid lacks are not enabled.
    void PaintCell(int Row, int Col, tSettingsCell& Cell) const override;
    // A page without an action for the cell does nothing (the default).
    bool ActOnCell(int Row, int Col) override;

    // Fills the page's cells and help texts, and shows the page's extras in Model.
    virtual void Fill(tSettingsPageCells& Cells, tSettingsOverlayModel& Model) const = 0;
};

// The painter of a page with the painter contract: every one of the 36 cells written, the help
// text from the cell under the cursor (none in the menu), the page's own menu label white while
// the cursor is in the menu.
void PaintSettingsOverlayPage(const tSettingsOverlayPage& Page, tSettingsOverlayModel& Model);

// The page of that number (0 to 10 and 13); nullptr for 11, 12 and any other number.
std::unique_ptr<tSettingsOverlayPage> NewSettingsOverlayPage(int Page);
// The pages 6 to 10 and 13 (TGX_SettingsPages_Playback.cpp, TGX_SettingsPages_Remote.cpp).
std::unique_ptr<tSettingsOverlayPage> NewVideoPlaybackPage();
std::unique_ptr<tSettingsOverlayPage> NewDisplayPage();
std::unique_ptr<tSettingsOverlayPage> NewMCERemotePage();
std::unique_ptr<tSettingsOverlayPage> NewExternalLinksPage();
std::unique_ptr<tSettingsOverlayPage> NewEventHandlersPage();
std::unique_ptr<tSettingsOverlayPage> NewAboutPage();

// The two diagnostic boxes of the About page: their texts, and the boxes shown modally through
// the prompt service.
QString MovieDBDiagnosticsText();
QString PlayerInfoText();
void ShowMovieDBDiagnostics();
void ShowPlayerInfo();

// The whole overlay repainted into Model (steps 1 to 11): the page's painter is Page (nullptr
// for the pages without one). An exception of a painter leaves Model as far as it got and is
// passed on.
void ShowSettingsModel(tSettingsOverlayModel& Model, const tSettingsOverlayPage* Page);

// The texts the pages show for a value.
// The last sync with the controller: "yyyy-mm-dd HH:mm:ss" (the date alone at midnight) from
// 2020 on; fNone before, and for a value that is no date.
QString SettingsLastSyncText(double LastSync);
// The frequency and channel cells of page 4 and the disc type of page 3 (after the label).
QString SettingsFrequencyText(int Frequency);
QString SettingsChannelsText(int Speakers);
QString SettingsMediaTypeText(int MediaType);
QString SettingsDiscTypeText(int DiscType);
// The lock-screen state: true unless the machine hive's policy value "NoLockScreen" holds the
// DWORD 1 (a missing or unreadable value counts as enabled).
bool SettingsLockScreenEnabled();
// The first folder a folder list of Count entries shows with FolderIndex selected (page 1).
int SettingsFolderOffset(int Count, int FolderIndex);

// The overlay's state: the model the program's overlay shows, and what the ISO page writes at
// every repaint (the desktop's AutoPlay is off for video discs).
struct tSettingsOverlayState
{
    tSettingsOverlayModel Model;
    bool AutoplayDisabled = false;
};
inline tSettingsOverlayState SettingsOverlayState;
inline tSettingsOverlayModel& SettingsOverlayModel = SettingsOverlayState.Model;
inline bool& AutoplayDisabled = SettingsOverlayState.AutoplayDisabled;

#include "platform/GlobalsReset.h"
inline void ResetSettingsOverlayGlobals()
{
    SettingsOverlayState = tSettingsOverlayState{};
}
inline const tGlobalsResetRegistrar SettingsOverlayGlobalsRegistrar{ResetSettingsOverlayGlobals};
