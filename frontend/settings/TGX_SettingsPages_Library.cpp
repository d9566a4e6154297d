// Pages 0 to 5 of the settings overlay: the controller, the movie and music library folders,
// start-up and logging, audio and ISO mounting.
#include "frontend/settings/TGX_SettingsOverlay.h"

#include "frontend/settings/TGX_SettingsActions.h"
#include "frontend/settings/TGX_SettingsEditors.h"

#include "frontend/data/TGX_ControllerSyncService.h"
#include "frontend/data/TGX_MovieArtService.h"
#include "frontend/views/overlays/GenreMappingWindow.h"

#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/media/TGX_Audio.h"
#include "frontend/media/TGX_VideoSystem.h"
#include "frontend/views/overlays/AdvFilterOverlay.h"
#include "platform/DelphiDateTime.h"
#include "shared/TGX_Registry.h"
#include "shared/TGX_Translations.h"

#include <QFileInfo>
#include <cmath>

namespace {

const QString kLibraryColon = QStringLiteral(":  ");

// A cell of row Row, column Col (0 = A) with its text and help text.
void Put(tSettingsPageCells& c, int Row, int Col, const QString& Text, const QString& Help = QString())
{
    // Text and help are written together, so a call without a help text also empties the cell's
    // help. Rows index the arrays directly (row 1 is element 1), while columns start at element 0.
    c.Text[std::size_t(Row)][std::size_t(Col)] = Text;
    c.Help[std::size_t(Row)][std::size_t(Col)] = Help;
}

// Decides whether a cache row offers to clear the cache or says it is cleared. An empty path, or a
// file of that name, counts as no folder.
bool FolderExists(const QString& Path) { return !Path.isEmpty() && QFileInfo(Path).isDir(); }

// Rows 1 to 8 of the folder pages: the folder icon, the add and remove entries, the folder rows
// from Offset on and, while the cursor is in column B of rows 1 to 8, the remove markers.
void FolderList(tSettingsPageCells& c, tSettingsOverlayModel& M, const QList<tScannedFolders>& Folders, int Offset,
    const QString& Add, const QString& AddHelp, const QString& Remove, const QString& RemoveHelp)
{
    // Items are only switched on in this function; it hides none, neither the folder icon nor a
    // remove marker.
    M.Folders().Visible = true;
    M.FolderIcon().Visible = true;
    M.FolderIcon().Picture = MenuRow == 1 && MenuCol == 0 ? QStringLiteral("ImageFolderSel") : QStringLiteral("ImageFolder");
    Put(c, 1, 0, QString(10, QLatin1Char(' ')) + Add, AddHelp);
    // Without folders there is nothing to remove, so the entry stays blank, though its help text
    // is still set.
    Put(c, 1, 1, Folders.isEmpty() ? QString() : Remove, RemoveHelp);
    // Row 1 counts too: with the cursor on the remove entry itself, each folder shown already has
    // a grey marker, and one turns red once the cursor moves down to a folder.
    const bool removeMode = MenuCol == 1 && MenuRow >= 1 && MenuRow <= 8;
    for (int row = 2; row <= 8; ++row) {
        // Row 2 shows the folder at Offset. With Offset 3, rows 2 to 8 show entries 3 to 9; a row
        // past the end of the list is left blank and gets no marker.
        const qsizetype entry = qsizetype(Offset) + row - 2;
        const bool shown = entry >= 0 && entry < Folders.size();
        Put(c, row, 0, shown ? QString(15, QLatin1Char(' ')) + Folders[entry].Folder : QString());
        Put(c, row, 1, QString(), RemoveHelp);
        if (!shown || !removeMode)
            continue;
        // Markers count from 1, so row 2 has marker 1 and row 8 has marker 7.
        tSettingsOverlayItem& marker = M.RemoveMarker(row - 1);
        marker.Visible = true;
        const bool selected = MenuRow == row;
        marker.Picture = selected ? QStringLiteral("ImageSmallXRed") : QStringLiteral("ImageSmallXGray");
        // The cursor is in column B, whose cell is empty on folder rows, so the folder's name in
        // column A is coloured instead. PlaceSettingsFocus falls back to a red cell for this case.
        c.Red[std::size_t(row)][0] = selected;
    }
}

// Uses column A only. Rows 2 and 3 open the same editor box, and the row type passed with it tells
// which of the two values is being typed.
class tControllerPage final : public tSettingsOverlayPage
{
public:
    bool ActOnCell(int Row, int Col) override
    {
        if (Col != 0)
            return false;
        switch (Row) {
        case 1: return SettingsToggle(Settings.UseQHB);
        case 2: {
            const QString name = Settings.QHBNameOrIP;
            SettingsOpenEditor(tSettingsEditorBox::PDVDOptions, RowSetQHBIP, name, SettingsCharOffset(name));
            // Opening the editor changes no setting yet, so the cell reports false.
            return false;
        }
        case 3: {
            const QString timeout = QString::number(Settings.QHBTimeout);
            SettingsOpenEditor(tSettingsEditorBox::PDVDOptions, RowSetQHBTimeout, timeout, SettingsCharOffset(timeout));
            return false;
        }
        // The first argument repeats the row of the case; the two have to be changed together if
        // the rows are moved.
        case 4: return SettingsRunTest(4, [] { ControllerSync().SyncUserDB(true); });
        case 5: return SettingsRunTest(5, [] { MovieArt().QHBShareConnectivityTest(); });
        // The same folder is cleared by row 10, column B of the movie library page.
        case 6: return SettingsDeleteCache(ArtCacheDir);
        case 7: return SettingsToggle(Settings.UserPromptOnStartup);
        default: return false;
        }
    }
    int PageNumber() const override { return 0; }
    QString Title() const override { return Translation->fM00_Menu_Hubkeeper; }
    void Fill(tSettingsPageCells& c, tSettingsOverlayModel&) const override
    {
        const auto t = Translation.get();
        Put(c, 1, 0, t->fM00_UseQHB + kLibraryColon + GetEnabledText(Settings.UseQHB), t->fM00_UseQHB_Help);
        Put(c, 2, 0, t->fM00_QHBNameOrIP + kLibraryColon + Settings.QHBNameOrIP, t->fM00_QHBNameOrIP_Help);
        Put(c, 3, 0, t->fM00_QHBTimeout + kLibraryColon + QString::number(Settings.QHBTimeout) + QStringLiteral(" s"), t->fM00_QHBTimeout_Help);
        Put(c, 4, 0, t->fM00_TestQHB, t->fM00_TestQHB_Help);
        Put(c, 5, 0, t->fM00_TestQHBNetworkShare, t->fM00_TestQHBNetworkShare_Help);
        // The folder is looked up at each paint, so the wording follows the disk and no flag has
        // to be kept.
        Put(c, 6, 0, FolderExists(ArtCacheDir) ? t->fM01_ClearMovieCache : t->fM01_MovieCacheCleared, t->fM01_ClearMovieCache_Help);
        Put(c, 7, 0, QStringLiteral("Select User on Startup:  ") + GetEnabledText(Settings.UserPromptOnStartup));
        // For display only: ActOnCell has no case for row 14, so choosing it changes nothing.
        Put(c, 14, 0, t->fM00_LastSyncWithQHB + kLibraryColon + SettingsLastSyncText(Settings.LastQHBSync));
    }
};

// Rows 1 to 8 manage the folder list, and the rows below are switches in two columns. The shared
// folder routines are given 1 for this page's list; the music page gives them 2.
class tMovieLibraryPage final : public tSettingsOverlayPage
{
public:
    bool ActOnCell(int Row, int Col) override
    {
        auto& s = Settings;
        if (Row == 1)
            return Col == 0 ? SettingsAddFolder(1) : SettingsEnterFolderList(1);
        // In column B the condition ends at the column test, so the click routine is not called
        // and the result is false.
        if (Row >= 2 && Row <= 8)
            return Col == 0 && SettingsFolderRowClick(1, Row);
        if (Row == 10 && Col == 1)
            return SettingsDeleteCache(ArtCacheDir);
        if (Col == 0) {
            switch (Row) {
            case 9: return SettingsToggle(s.AutoScan);
            case 10: return SettingsToggle(s.LocalArt);
            case 11: return SettingsToggle(s.ImportTitlesMissingXML);
            case 12: return SettingsToggle(s.SyncOfflineTitles);
            case 13: return SettingsToggle(s.CreateEpiFiles);
            default: return false;
            }
        }
        // Column A has returned in each case above, so rows 11 and 12 mean the switches of column
        // B from here on.
        if (Row == 11)
            return SettingsToggle(s.ImportMyMoviesXML);
        if (Row == 12)
            return SettingsToggle(s.KeepOfflineTitles);
        return false;
    }
    int PageNumber() const override { return 1; }
    QString Title() const override { return Translation->fM01_Menu_MovieScanning; }
    void Fill(tSettingsPageCells& c, tSettingsOverlayModel& M) const override
    {
        const auto t = Translation.get();
        // Only seven folders fit into rows 2 to 8, so the part of the list that is shown moves
        // with FolderIndex.
        const int offset = SettingsFolderOffset(int(Settings.Folders.size()), FolderIndex);
        FolderList(c, M, Settings.Folders, offset, t->fM01_MovieAddFolders, t->fM01_MovieAddFolders_Help,
            t->fM01_MovieRemoveFolders, t->fM01_MovieRemoveFolders_Help);
        Put(c, 9, 0, t->fM01_RunSmartSync + kLibraryColon + GetEnabledText(Settings.AutoScan), t->fM01_RunSmartSync_Help);
        Put(c, 10, 0, t->fM01_MovieArtCache + kLibraryColon + GetEnabledText(Settings.LocalArt), t->fM01_MovieArtCache_Help);
        Put(c, 10, 1, FolderExists(ArtCacheDir) ? t->fM01_ClearMovieCache : t->fM01_MovieCacheCleared, t->fM01_ClearMovieCache_Help);
        Put(c, 11, 0, t->fM01_ImportTitlesMissingMetadata + kLibraryColon + GetEnabledText(Settings.ImportTitlesMissingXML),
            t->fM01_ImportTitlesMissingMetadata_Help);
        Put(c, 11, 1, t->fM01_ImportMyMoviesXML + kLibraryColon + GetEnabledText(Settings.ImportMyMoviesXML), t->fM01_ImportMyMoviesXML_Help);
        Put(c, 12, 0, t->fM01_SyncOfflineTitles + kLibraryColon + GetEnabledText(Settings.SyncOfflineTitles), t->fM01_SyncOfflineTitles_Help);
        Put(c, 12, 1, t->fM01_KeepOfflineTitles + kLibraryColon + GetEnabledText(Settings.KeepOfflineTitles), t->fM01_KeepOfflineTitles_Help);
        Put(c, 13, 0, t->fM01_CreateEpisodeFiles + kLibraryColon + GetEnabledText(Settings.CreateEpiFiles), t->fM01_CreateEpisodeFiles_Help);
    }
};

// Laid out like the movie library page, but with an unscrolled folder list and the album art cache
// in place of the movie art cache.
class tMusicLibraryPage final : public tSettingsOverlayPage
{
public:
    // Row 14, column B (the slideshow manager, shown while the main form is hidden) is the
    // shell's.
    bool ActOnCell(int Row, int Col) override
    {
        // Only column A is taken here. Column B of this row runs on to the column test below and
        // returns false, which reports no change.
        if (Row == 14 && Col == 0) {
            // SettingsOwnerWindow() hands out a function that may be unset, so it is tested before
            // the call; without it the window opens with no owner.
            ShowGenreMapping(SettingsOwnerWindow() ? SettingsOwnerWindow()() : nullptr); // a new window each time, not modal
            return false;
        }
        if (Row == 1)
            return Col == 0 ? SettingsAddFolder(2) : SettingsEnterFolderList(2);
        if (Row >= 2 && Row <= 8)
            return Col == 0 && SettingsFolderRowClick(2, Row);
        if (Col != 0)
            return false;
        switch (Row) {
        case 10: return SettingsToggle(Settings.LocalAlbumArt);
        case 11: return SettingsDeleteCache(AlbumCacheDir);
        case 13: return SettingsToggle(Settings.MusicGenreMappingEnabled);
        default: return false;
        }
    }
    int PageNumber() const override { return 2; }
    QString Title() const override { return Translation->fM02_Menu_MusicScanning; }
    void Fill(tSettingsPageCells& c, tSettingsOverlayModel& M) const override
    {
        const auto t = Translation.get();
        // The music list does not scroll: rows 2 to 8 show the first seven folders.
        FolderList(c, M, Settings.MusicFolders, 0, t->fM02_MusicAddFolders, t->fM02_MusicAddFolders_Help,
            t->fM02_MusicRemoveFolders, t->fM02_MusicRemoveFolders_Help);
        Put(c, 10, 0, t->fM02_MusicArtCache + kLibraryColon + GetEnabledText(Settings.LocalAlbumArt), t->fM02_MusicArtCache_Help);
        Put(c, 11, 0, FolderExists(AlbumCacheDir) ? t->fM02_ClearMusicCache : t->fM02_MusicCacheCleared, t->fM02_ClearMusicCache_Help);
        Put(c, 13, 0, t->fM02_MusicGenreMappingEnabled + kLibraryColon + GetEnabledText(Settings.MusicGenreMappingEnabled),
            t->fM02_MusicGenreMappingEnabled_Help);
        Put(c, 14, 0, t->fM02_MusicGenreMapping, t->fM02_MusicGenreMapping_Help);
        Put(c, 14, 1, t->fM02_ConfigurePhotoSlideshows, t->fM02_ConfigurePhotoSlideshows_Help);
    }
};

// Column A holds the general start-up choices and column B a default sort for each kind of title.
// Apart from the chooser rows and the lock screen, the rows act directly on a field of Settings.
class tStartupLoggingPage final : public tSettingsOverlayPage
{
public:
    bool ActOnCell(int Row, int Col) override
    {
        auto& s = Settings;
        // Each case pairs a row type with the setting shown in the same row by Fill. The six sort
        // rows share one routine, so the row type is what tells them apart; a wrong pair would mix
        // up two sorts.
        if (Col == 1) {
            switch (Row) {
            case 1: return SettingsOpenSort(RowSetMovieSort, s.DefaultMoviesSort);
            case 2: return SettingsOpenSort(RowSetTVSeriesSort, s.DefaultTVSeriesSort);
            case 3: return SettingsOpenSort(RowSetMusicSort, s.DefaultMusicSort);
            case 4: return SettingsOpenSort(RowSetDocsSort, s.DefaultDocsSort);
            case 5: return SettingsOpenSort(RowSetOtherSort, s.DefaultOtherSort);
            default: return false;
            }
        }
        if (Col != 0)
            return false;
        switch (Row) {
        case 1: return SettingsOpenSort(RowSetSort, s.DefaultSort);
        case 2: return SettingsToggle(s.DefaultShowWatched);
        case 3: return SettingsOpenMediaTypes();
        case 4: return SettingsCycleDiscType();
        case 5: return SettingsToggle(s.StartInMusicMode);
        case 6: return SettingsToggle(s.PerfMon);
        case 7: return SettingsToggle(s.Debug);
        case 8: return SettingsToggle(s.CheckForUpdates);
        case 9: return SettingsToggle(s.CheckForAnyDVDUpdates);
        // The lock screen is not a field of Settings, so SettingsToggle cannot serve it; Fill
        // reads its state back through SettingsLockScreenEnabled.
        case 10: return SettingsToggleLockScreen();
        default: return false;
        }
    }
    int PageNumber() const override { return 3; }
    QString Title() const override { return Translation->fM03_Menu_StartupLoggingOptions; }
    void Fill(tSettingsPageCells& c, tSettingsOverlayModel&) const override
    {
        const auto t = Translation.get();
        const auto& s = Settings;
        Put(c, 1, 0, t->fM03_DefaultSort + kLibraryColon + GetSortText(s.DefaultSort), t->fM03_DefaultSort_Help);
        Put(c, 1, 1, t->fM03_DefaultMoviesSort + kLibraryColon + GetSortText(s.DefaultMoviesSort));
        // The two states have wordings of their own here, where the other switches of the page use
        // GetEnabledText.
        Put(c, 2, 0, t->fM03_DefaultShowWatched + kLibraryColon + (s.DefaultShowWatched ? t->fM03_ShowAllTitles : t->fM03_ShowUnwatchedOnly),
            t->fM03_DefaultShowWatched_Help);
        Put(c, 2, 1, t->fM03_DefaultTVSeriesSort + kLibraryColon + GetSortText(s.DefaultTVSeriesSort));
        Put(c, 3, 0, t->fM03_DefaultMediaType + kLibraryColon + SettingsMediaTypeText(int(s.DefaultMediaType)), t->fM03_DefaultMediaType_Help);
        Put(c, 3, 1, t->fM03_DefaultMusicSort + kLibraryColon + GetSortText(s.DefaultMusicSort));
        Put(c, 4, 0, t->fM03_DefaultDiscType + kLibraryColon + SettingsDiscTypeText(s.DefaultDiscType), t->fM03_DefaultDiscType_Help);
        Put(c, 4, 1, t->fM03_DefaultDocsSort + kLibraryColon + GetSortText(s.DefaultDocsSort));
        Put(c, 5, 0, t->fM03_StartInMusicMode + kLibraryColon + GetEnabledText(s.StartInMusicMode), t->fM03_StartInMusicMode_Help);
        Put(c, 5, 1, t->fM03_DefaultOtherSort + kLibraryColon + GetSortText(s.DefaultOtherSort));
        Put(c, 6, 0, t->fM03_PerformanceLogging + kLibraryColon + GetEnabledText(s.PerfMon), t->fM03_PerformanceLogging_Help);
        Put(c, 7, 0, t->fM03_DebugLogging + kLibraryColon + GetEnabledText(s.Debug), t->fM03_DebugLogging_Help);
        Put(c, 8, 0, t->fM03_CheckForUpdates + kLibraryColon + GetEnabledText(s.CheckForUpdates), t->fM03_CheckForUpdates_Help);
        Put(c, 9, 0, t->fM03_CheckForAnyDVDUpdates + kLibraryColon + GetEnabledText(s.CheckForAnyDVDUpdates), t->fM03_CheckForAnyDVDUpdates_Help);
        // Read from the registry at each paint, so a change made outside the program shows at the
        // next repaint.
        Put(c, 10, 0, t->fM03_Windows10LockScreen + kLibraryColon + GetEnabledText(SettingsLockScreenEnabled()), t->fM03_Windows10LockScreen_Help);
    }
};

class tAudioPage final : public tSettingsOverlayPage
{
public:
    int PageNumber() const override { return 4; }
    // The new rate or channel count takes effect at SAVE (the audio restarts there).
    bool ActOnCell(int Row, int Col) override
    {
        if (Col != 0)
            return false;
        switch (Row) {
        // Only shows information, hence false: the settings must not be marked changed.
        case 1: ShowAudioDeviceInfo(); return false;
        // SettingsFrequencyText has a wording for just these four rates. A rate added here without
        // a case there would be shown as a plain number, such as 88200Hz.
        case 2: Settings.Frequency = SettingsCycle<int>({44100, 48000, 96000, 192000}, Settings.Frequency, 44100); return true;
        // These counts belong together with SettingsChannelsText, whose default reads 2.0. A new
        // count without a case there would be shown as stereo.
        case 3: Settings.Speakers = SettingsCycle<int>({1, 2, 4, 6, 8}, Settings.Speakers, 2); return true;
        default: return false;
        }
    }
    QString Title() const override { return Translation->fM04_Menu_AudioSettings; }
    void Fill(tSettingsPageCells& c, tSettingsOverlayModel&) const override
    {
        const auto t = Translation.get();
        Put(c, 1, 0, t->fM04_ShowAudioInfo, t->fM04_ShowAudioInfo_Help);
        Put(c, 2, 0, SettingsFrequencyText(Settings.Frequency), t->fM04_BASSFrequency_Help);
        Put(c, 3, 0, SettingsChannelsText(Settings.Speakers), t->fM04_BASSChannels_Help);
    }
};

// Covers the mount timeout, the RedFox switches and the virtual drive. Row 4 is a gap: Fill puts
// nothing there and ActOnCell has no case for it, so the row numbers jump from 3 to 5.
class tISOMountingPage final : public tSettingsOverlayPage
{
public:
    int PageNumber() const override { return 5; }
    bool ActOnCell(int Row, int Col) override
    {
        auto& s = Settings;
        if (Col != 0)
            return false;
        switch (Row) {
        case 1:
            // Rows 1 and 3 use the same editor box and differ by row type. The last argument is a
            // fixed number here, where the controller page works it out from the text.
            SettingsOpenEditor(tSettingsEditorBox::ISOMountTimeout, RowSetISOMTO, QString::number(s.ISOMountTimeout), 40);
            return false;
        case 2: return SettingsToggle(s.RedFoxEnhanced);
        case 3: SettingsOpenEditor(tSettingsEditorBox::ISOMountTimeout, RowSetRFPD, QString::number(s.RedFoxDelay), 30); return false;
        case 5: return SettingsToggle(s.UseVCD);
        case 6:
            // Both the menu opener and the menu lookup may be unset, so both are tested and the
            // click does nothing if one is absent. The 6 and 0 are this cell's row and column,
            // which decide where the menu appears.
            if (SettingsMenuOpener() && SettingsNamedMenu())
                SettingsMenuOpener()(SettingsNamedMenu()(QStringLiteral("Settings_PopupMenu_Drive")), RowSetDrive, 6, 0, 70, false);
            // The drive is picked later, in the menu, so no setting has changed at this point.
            return false;
        // The mount tool's file; its name is shown beside "All files".
        case 7: return SettingsChooseFile(s.VCDFilePath, QStringLiteral("Virtual drive mount tool (VCDMount*);;All files (*)"));
        case 8: return SettingsToggle(s.UnmountOnExit);
        case 9: return SettingsDisableAutoplayCell();
        default: return false;
        }
    }
    QString Title() const override { return Translation->fM05_Menu_ISOMountingOptions; }
    void Fill(tSettingsPageCells& c, tSettingsOverlayModel&) const override
    {
        const auto t = Translation.get();
        const auto& s = Settings;
        Put(c, 1, 0, t->fM05_ISOTimeout + kLibraryColon + QString::number(s.ISOMountTimeout) + QLatin1Char('s'), t->fM05_ISOTimeout_Help);
        Put(c, 2, 0, t->fM05_RedFoxEnhancements + kLibraryColon + GetEnabledText(s.RedFoxEnhanced), t->fM05_RedFoxEnhancements_Help);
        Put(c, 3, 0, t->fM05_RedFoxProcDelay + kLibraryColon + QString::number(s.RedFoxDelay) + QLatin1Char('s'), t->fM05_RedFoxProcDelay_Help);
        Put(c, 5, 0, t->fM05_UseVCD + kLibraryColon + GetEnabledText(s.UseVCD), t->fM05_UseVCD_Help);
        // The setting holds the bare letter, and the rest is added for display: D is shown as D:\.
        Put(c, 6, 0, t->fM05_VCDDriveLetter + kLibraryColon + s.VCDDriveLetter + QStringLiteral(":\\"), t->fM05_VCDDriveLetter_Help);
        Put(c, 7, 0, t->fM05_VCDFilePath + kLibraryColon + s.VCDFilePath, t->fM05_VCDFilePath_Help);
        Put(c, 8, 0, t->fM05_UnmountOnExit + kLibraryColon + GetEnabledText(s.UnmountOnExit), t->fM05_UnmountOnExit_Help);
        // Painting this page also refreshes the global AutoplayDisabled, so the flag matches the
        // system each time the page has been drawn, and the wording below relies on it.
        AutoplayDisabled = IsAutoplayDisabled();
        Put(c, 9, 0, AutoplayDisabled ? t->fM05_AutoplayDisabled : t->fM05_DisableAutoplay, t->fM05_DisableAutoplay_Help);
    }
};

} // namespace

// Gives the caller ownership of a new page. Each case must match the number that the page itself
// returns, because tSettingsPages files pages by PageNumber(). Numbers 11 and 12, like the others
// without a case, give nullptr, which Add ignores.
std::unique_ptr<tSettingsOverlayPage> NewSettingsOverlayPage(int Page)
{
    switch (Page) {
    case 0: return std::make_unique<tControllerPage>();
    case 1: return std::make_unique<tMovieLibraryPage>();
    case 2: return std::make_unique<tMusicLibraryPage>();
    case 3: return std::make_unique<tStartupLoggingPage>();
    case 4: return std::make_unique<tAudioPage>();
    case 5: return std::make_unique<tISOMountingPage>();
    case 6: return NewVideoPlaybackPage();
    case 7: return NewDisplayPage();
    case 8: return NewMCERemotePage();
    case 9: return NewExternalLinksPage();
    case 10: return NewEventHandlersPage();
    case 13: return NewAboutPage();
    default: return nullptr;
    }
}

int SettingsFolderOffset(int Count, int FolderIndex)
{
    // Up to seven folders fit without scrolling, and the first index values leave the list at its
    // top. This return also guarantees that Count - 7 is at least 1 below.
    if (Count <= 7 || FolderIndex < 4)
        return 0;
    // The second term stops the list when its last folder reaches row 8. With 10 folders,
    // FolderIndex 5 gives min(2, 3) = 2, so entries 2 to 8 show; FolderIndex 9 gives min(6, 3) =
    // 3, so entries 3 to 9 show.
    return std::min(FolderIndex - 3, Count - 7);
}

// The finite test cannot be dropped: NaN compares false with both bounds and would pass as a date.
// The upper bound adds one day so that a time during 31 December 9999 still counts.
QString SettingsLastSyncText(double LastSync)
{
    // Dates from 2020 up to the last day of year 9999; anything else (0, negative, huge, not a
    // number) was never a sync.
    if (!std::isfinite(LastSync) || LastSync < EncodeDelphiDate(2020, 1, 1) || LastSync >= EncodeDelphiDate(9999, 12, 31) + 1)
        return Translation->fNone;
    const QString date = FixedDateText(LastSync);
    // The whole part of a Delphi date is the day and the fraction the time, so a whole number
    // means midnight; the time is then left out.
    if (LastSync == std::floor(LastSync))
        return date;
    return date + QLatin1Char(' ') + FixedTimeText(LastSync);
}

QString SettingsFrequencyText(int Frequency)
{
    const auto t = Translation.get();
    QString rest;
    // Each branch brings its own colon, so the setting's name is put in front just once, at the
    // end.
    switch (Frequency) {
    case 44100: rest = QStringLiteral(":  44.1KHz (") + t->fM04_CDQual + QLatin1Char(')'); break;
    case 48000: rest = QStringLiteral(":  48KHz (") + t->fM04_DVDQual + QLatin1Char(')'); break;
    case 96000: rest = QStringLiteral(":  96KHz (") + t->fM04_AudDVDQual + QLatin1Char(')'); break;
    case 192000: rest = QStringLiteral(":  192KHz (") + t->fM04_StudioQual + QLatin1Char(')'); break;
    // A rate outside the list is shown as it is rather than hidden: 22050 gives ":  22050Hz".
    default: rest = QStringLiteral(":  ") + QString::number(Frequency) + QStringLiteral("Hz"); break;
    }
    return t->fM04_BASSFrequency + rest;
}

// Speakers counts all channels, including the low-frequency one, so 6 is written 5.1 and 8 is
// written 7.1. Stereo has no case of its own: 2 takes the default, as does a count not offered by
// the audio page.
QString SettingsChannelsText(int Speakers)
{
    const auto t = Translation.get();
    QString rest;
    switch (Speakers) {
    case 1: rest = QStringLiteral(":  1.0 ") + t->fM04_Mono; break;
    case 4: rest = QStringLiteral(":  4.0 ") + t->fM04_Quadraphonic; break;
    case 6: rest = QStringLiteral(":  5.1 ") + t->fM04_Surround; break;
    case 8: rest = QStringLiteral(":  7.1 ") + t->fM04_Surround; break;
    default: rest = QStringLiteral(":  2.0 ") + t->fM04_Stereo; break;
    }
    return t->fM04_BASSChannels + rest;
}

// The page passes DefaultMediaType as a number. One outside 0 to 6 gives an empty text, so the row
// shows only the setting's name and the colon.
QString SettingsMediaTypeText(int MediaType)
{
    const auto t = Translation.get();
    switch (MediaType) {
    case 0: return t->fShowAllMediaTypes;
    case 1: return t->fShowMovies;
    case 2: return t->fShowTVSeries;
    case 3: return t->fShowMusic;
    case 4: return t->fShowDocumentaries;
    case 5: return t->fShowOtherMediaTypes;
    case 6: return QStringLiteral("Collections");
    default: return QString(); // no media type of the list
    }
}

QString SettingsDiscTypeText(int DiscType)
{
    const auto t = Translation.get();
    static const char* const names[] = {"4K Ultra HD", "Blu-ray", "HD DVD", "DVD"};
    if (DiscType == 0)
        return t->fAdvFilShowAllDiscTypes;
    // Type 0 means all discs and has returned above, so the names are shifted by one: type 2 reads
    // names[1], Blu-ray. The names are the same in each language; the sentence around them is
    // translated.
    if (DiscType >= 1 && DiscType <= 4)
        return FormatWithText(t->fAdvFilShowXDiscTypeOnly, QString::fromLatin1(names[DiscType - 1]));
    return QString(); // no disc type of the list
}

bool SettingsLockScreenEnabled()
{
    try {
        // The policy is negative: NoLockScreen set to 1 turns the lock screen off. The value is
        // compared as hex text of its bytes, and a DWORD of 1 is stored lowest byte first, hence
        // 01000000. Another value that can be read, 0 included, counts as the lock screen on.
        return ReadRegEntry(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Policies\\Microsoft\\Windows\\Personalization"),
                   QStringLiteral("NoLockScreen"), QStringLiteral("Hex")) != QLatin1String("01000000");
    } catch (const std::exception&) {
        return true; // an unreadable value counts as the lock screen on
    }
}
