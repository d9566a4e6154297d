// Pages 6 and 7 of the settings overlay: video playback (players, disc handling, watched
// marking, PowerDVD options, the refresh-rate table) and display (language, region, the look
// of the screens, screensavers).
#include "frontend/settings/TGX_SettingsOverlay.h"

#include "frontend/settings/TGX_SettingsActions.h"
#include "frontend/settings/TGX_SettingsEditors.h"

#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_SettingsOptions.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/media/TGX_VideoSystem.h"
#include "platform/Exceptions.h"
#include "shared/TGX_Ratings.h"
#include "shared/TGX_TextMappers.h"
#include "shared/TGX_Translations.h"

#include <QAction>
#include <QMenu>

namespace {

// The two separators differ only in the blanks after the colon, two or one. Fill chooses between
// them cell by cell on both pages below.
const QString kPlaybackColon = QStringLiteral(":  ");
const QString kOneBlank = QStringLiteral(": ");

// The text of item Index of a player menu; an index past the menu is an error the overlay
// reports (a disc player set to the encoded-media-only player in a hand-edited file).
QString PlayerItem(const QList<QAction*>& Items, int Index)
{
    // A negative index, an index past the end and a null entry all end in the same exception. It
    // leaves Fill at once, so the cells after the bad player are not put in that pass.
    if (Index < 0 || Index >= Items.size() || !Items.at(Index))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return Items.at(Index)->text();
}

// Codes up to and including 1000 go to GetHertz, anything above becomes "? Hz". The test comes
// before the cast to int, so a huge unsigned value, such as 4294967295 from a stored -1, is never
// turned into a negative code.
QString Hertz(std::uint32_t Code)
{
    return Code > 1000 ? QStringLiteral("? Hz") : GetHertz(int(Code));
}

// Does nothing when no opener is installed or the menu is null, so callers may pass a menu they
// could not find. The choice itself is not made here, which is why the callers return false after
// this call.
void OpenPlaybackMenu(QMenu* Menu, tRowTypes RowType, int Row, int Col, double D)
{
    if (SettingsMenuOpener() && Menu)
        SettingsMenuOpener()(Menu, RowType, Row, Col, D, false);
}

// ActOnCell changes Settings or opens a menu or an editor, and Fill builds the texts from the same
// Settings. The two are tied together only by the row and column numbers, so a cell moved in one
// must be moved in the other as well.
class tVideoPlaybackPage final : public tSettingsOverlayPage
{
public:
    int PageNumber() const override { return 6; }
    // True means that a setting was changed on the spot. False means that nothing happened or that
    // a menu or an editor was opened, whose result comes later by way of its row type.
    bool ActOnCell(int Row, int Col) override
    {
        auto& s = Settings;
        tSettingsMenus& m = SettingsMenus();
        // Each row of the refresh-rate table cycles through a list of its own. Film is never
        // offered 25, 50 or 75, and PAL is never offered 23 or 24. The numbers are the codes that
        // Hertz turns into text, and they are what the FPS settings store.
        const QList<std::uint32_t> film = {23, 24, 47, 48, 59, 60, 71, 72};
        const QList<std::uint32_t> ntsc = {29, 30, 59, 60};
        const QList<std::uint32_t> pal = {25, 50, 59, 60, 75};
        // A refresh rate not in its list stays, and still counts as a change.
        auto refresh = [](std::uint32_t& Value, const QList<std::uint32_t>& List) {
            Value = SettingsRefreshCycle(List, Value);
            return true;
        };
        if (Col == 0) {
            switch (Row) {
            // These three rows share one menu and one row type, so the row number passed along is
            // what tells the DVD, Blu-ray and UHD players apart. Row 4 has a menu of its own,
            // because its setting counts in EncPlayerMenuItems and not in DVDPlayerMenuItems.
            case 1:
            case 2:
            case 3: OpenPlaybackMenu(m.Settings_PopupMenu_Player.get(), RowSetPlayer, Row, 0, 200); return false;
            case 4: OpenPlaybackMenu(m.Settings_PopupMenu_EncPlayer.get(), RowSetPlayer, Row, 0, 200); return false;
            case 5: return SettingsToggle(s.PlayInsertedDiscs);
            case 6: return SettingsToggle(s.AutomarkWatched);
            case 7: return SettingsChooseFile(s.PDVD.Filepath, QStringLiteral("Player launcher (PDVD*);;All files (*)"));
            case 8: return SettingsToggle(s.PDVD.AutoPlay);
            case 9:
                // The editor starts with the current options, and its offset is worked out from
                // that same text. Nothing has been changed when this returns, hence false.
                SettingsOpenEditor(tSettingsEditorBox::PDVDOptions, RowSetOptions, s.PDVD.OtherOptions, SettingsCharOffset(s.PDVD.OtherOptions));
                return false;
            case 11: return SettingsToggle(s.AdjRefreshRate);
            default: return false;
            }
        }
        if (Col == 1) {
            switch (Row) {
            // The episode players stand in the same rows as the disc players of column 0, so they
            // need the separate row type RowSetPlayer2. There is no episode player for UHD: row 3
            // of this column is the autoplay switch.
            case 1:
            case 2: OpenPlaybackMenu(m.Settings_PopupMenu_Player.get(), RowSetPlayer2, Row, 1, 200); return false;
            case 3: return SettingsToggle(s.AutoplayNextEpisode);
            case 5: return SettingsToggle(s.PDVD.ClosePlayer);
            case 6:
                // The DetailsDelay box is shared by several numbers: the watched threshold here,
                // and the details delay and the icon bar transparency on the display page. The row
                // type is what says which setting the typed number belongs to.
                SettingsOpenEditor(tSettingsEditorBox::DetailsDelay, RowSetWatchedThresh, QString::number(s.AutomarkWatchedThreshold), 30);
                return false;
            case 8: OpenPlaybackMenu(m.Settings_PopupMenu_PDVDLP.get(), RowSetPDVDLP, Row, 1, 230); return false;
            // NTSC is the only row of the table with a rate in column 1. Fill puts an empty text
            // there for film and PAL.
            case 13: return refresh(s.FPS59, ntsc);
            default: return false;
            }
        }
        if (Col == 2) {
            switch (Row) {
            case 12: return refresh(s.FPS23, film);
            case 13: return refresh(s.FPS29, ntsc);
            case 14: return refresh(s.FPS25, pal);
            default: return false;
            }
        }
        if (Col == 3) {
            switch (Row) {
            case 12: return refresh(s.FPS24, film);
            case 13: return refresh(s.FPS30, ntsc);
            case 14: return refresh(s.FPS50, pal);
            default: return false;
            }
        }
        // Columns 0 to 3 have all returned from their switches, so what is left is column 4 of
        // Fill's layout: the default rate in row 11 and the 60FPS rate in row 13. The default
        // belongs to no single standard and gets the longest list, with 120 and 144 at its end.
        if (Row == 11)
            return refresh(s.FPSDefault, {23, 24, 25, 29, 30, 47, 48, 50, 59, 60, 71, 72, 75, 120, 144});
        if (Row == 13)
            return refresh(s.FPS60, ntsc);
        return false;
    }
    QString Title() const override { return Translation->fM06_Menu_VideoPlaybackOptions; }
    // The cells are put first and the visibility is set at the end. All texts are built anew from
    // Settings and the current translation, so a changed setting or language shows at the next
    // call.
    void Fill(tSettingsPageCells& c, tSettingsOverlayModel& M) const override
    {
        const auto t = Translation.get();
        const auto& s = Settings;
        c.Put(1, 0, t->fM06_PlayDVDWith + kPlaybackColon + PlayerItem(DVDPlayerMenuItems, s.Player4DVDs), t->fM06_PlayDVDWith_Help);
        c.Put(1, 1, t->fM06_PlayDVDEpiWith + kPlaybackColon + PlayerItem(DVDPlayerMenuItems, s.Player4DVDEpisodes), t->fM06_PlayDVDEpiWith_Help);
        c.Put(2, 0, t->fM06_PlayBlurayWith + kPlaybackColon + PlayerItem(DVDPlayerMenuItems, s.Player4BluRays), t->fM06_PlayBlurayWith_Help);
        c.Put(2, 1, t->fM06_PlayBlurayEpiWith + kPlaybackColon + PlayerItem(DVDPlayerMenuItems, s.Player4BluRayEpisodes),
            t->fM06_PlayBlurayEpiWith_Help);
        c.Put(3, 0, t->fM06_PlayUHDWith + kPlaybackColon + PlayerItem(DVDPlayerMenuItems, s.Player4UHD), t->fM06_PlayUHDWith_Help);
        c.Put(3, 1, t->fM06_AutoplayNextEpi + kPlaybackColon + GetEnabledText(s.AutoplayNextEpisode), t->fM06_AutoplayNextEpi_Help);
        c.Put(4, 0, t->fM06_PlayVideoWith + kPlaybackColon + PlayerItem(EncPlayerMenuItems, s.Player4EncMedia), t->fM06_PlayVideoWith_Help);
        // This cell has a help text but no text of its own, and ActOnCell does nothing for it.
        c.Put(4, 1, QString(), t->fM06_PlayWTVWith_Help);
        c.Put(5, 0, t->fM06_AutoplayInsertedDiscs + kPlaybackColon + GetEnabledText(s.PlayInsertedDiscs), t->fM06_AutoplayInsertedDiscs_Help);
        c.Put(5, 1, t->fM06_ForceClosePlayers + kPlaybackColon + GetEnabledText(s.PDVD.ClosePlayer), t->fM06_ForceClosePlayers_Help);
        c.Put(6, 0, t->fM06_AutoMarkWatched + kPlaybackColon + GetEnabledText(s.AutomarkWatched), t->fM06_AutoMarkWatched_Help);
        c.Put(6, 1, t->fM06_AutoMarkWatchedThreshold + kPlaybackColon + QString::number(s.AutomarkWatchedThreshold) + QLatin1Char('%'),
            t->fM06_AutoMarkWatchedThreshold_Help);
        c.Put(7, 0, t->fM06_PDVDLPLocation + kPlaybackColon + s.PDVD.Filepath, t->fM06_PDVDLPLocation_Help);
        c.Put(8, 0, t->fM06_PDVDAutoplay + kPlaybackColon + GetEnabledText(s.PDVD.AutoPlay), t->fM06_PDVDAutoplay_Help);
        c.Put(8, 1, t->fM06_PDVDLaunchMode + kOneBlank + PDVDLPName(s.PDVD.LaunchProgram), t->fM06_PDVDLaunchMode_Help);
        c.Put(9, 0, s.PDVD.OtherOptions.isEmpty() ? t->fM06_PDVDOptions + QStringLiteral(":  <none>") : t->fM06_PDVDOptions + kOneBlank + s.PDVD.OtherOptions,
            t->fM06_PDVDOptions_Help);
        c.Put(11, 0, t->fM06_AutoAdjRefRate + kPlaybackColon + GetEnabledText(s.AdjRefreshRate), t->fM06_AutoAdjRefRate_Help);
        c.Put(11, 4, t->fM06_DefaultRate + kPlaybackColon + Hertz(s.FPSDefault), t->fM06_DefaultRate_Help);
        // Every cell of the table explains itself with the help of the switch in row 11, including
        // the cells in column 1 that have no text.
        const QString help = t->fM06_AutoAdjRefRate_Help;
        c.Put(12, 0, t->fM06_Film + QLatin1Char(':'), help);
        c.Put(12, 2, QStringLiteral("23.976FPS @ ") + Hertz(s.FPS23), help);
        c.Put(12, 3, QStringLiteral("24FPS @ ") + Hertz(s.FPS24), help);
        c.Put(12, 1, QString(), help);
        c.Put(13, 0, t->fM06_NTSC + QLatin1Char(':'), help);
        c.Put(13, 2, QStringLiteral("29.97FPS @ ") + Hertz(s.FPS29), help);
        c.Put(13, 3, QStringLiteral("30FPS @ ") + Hertz(s.FPS30), help);
        c.Put(13, 1, QStringLiteral("59.94FPS @ ") + Hertz(s.FPS59), help);
        c.Put(13, 4, QStringLiteral("60FPS @ ") + Hertz(s.FPS60), help);
        c.Put(14, 0, t->fM06_PAL + QLatin1Char(':'), help);
        c.Put(14, 2, QStringLiteral("25FPS @ ") + Hertz(s.FPS25), help);
        c.Put(14, 3, QStringLiteral("50FPS @ ") + Hertz(s.FPS50), help);
        c.Put(14, 1, QString(), help);
        // The table is there only while the refresh rate is adjusted.
        if (tSettingsOverlayItem* e = M.Cell(11, 4))
            e->Visible = s.AdjRefreshRate;
        // The loop covers 15 cells although only 13 are put, since film and PAL have nothing in
        // column 4; the null check takes care of a cell the model does not have. The switch in
        // cell 11, 0 is left out on purpose of the layout: it must stay visible so that the table
        // can be brought back.
        for (int r = 12; r <= 14; ++r)
            for (int col = 0; col < 5; ++col)
                if (tSettingsOverlayItem* cell = M.Cell(r, col))
                    cell->Visible = s.AdjRefreshRate;
    }
};

// The translator of a language, after the language's name.
QString TranslatorCredit(const QString& Language)
{
    // The names are compared exactly, in the spelling the language setting holds. The credit
    // starts with two blanks because Fill appends it directly to the language's name.
    if (Language == QStringLiteral("Deutsch"))
        return QStringLiteral("  (Übersetzung bereitgestellt von Lukas Brandt)");
    if (Language == QStringLiteral("Español"))
        return QStringLiteral("  (Traducción proporcionada por Lucía Moreno)");
    if (Language == QStringLiteral("Français"))
        return QStringLiteral("  (Traduction fournie par Camille Laurent)");
    // Any other language has no credit, and its cell ends after the name.
    return QString();
}

// The switch names each level and has no default, so a compiler that checks enum switches can
// point out a level added later. A number outside the four levels leaves the switch and gives an
// empty text.
QString VerboseText(tVerboseTypes Level)
{
    const auto t = Translation.get();
    switch (Level) {
    case tVerboseTypes::vtSilent: return t->fM07_VerboseLevel_Silent;
    case tVerboseTypes::vtQuiet: return t->fM07_VerboseLevel_Quiet;
    case tVerboseTypes::vtVerbose: return t->fM07_VerboseLevel_Verbose;
    case tVerboseTypes::vtDebug: return t->fM07_VerboseLevel_Debug;
    }
    return QString();
}

// The two music modes: 2 fades to black; 1 and every other value is the cover wall (the
// default the actions cycle back to).
QString MusicModeText(int Mode)
{
    const auto t = Translation.get();
    return Mode == 2 ? t->fM07_MusicSSMode_FadeToBlack : t->fM07_MusicSSMode_CDCoverWall;
}

// The background of the media type the library filter shows (none for collections).
QString MediaTypeBackground()
{
    const auto& s = Settings;
    // The result follows the library filter, so the same cell of the display page can show another
    // picture after the filter has changed. A type without a background and an index outside 0 to
    // 5 both give an empty text, which Fill takes as the sign to offer assigning one.
    switch (MediaTypeIndex) {
    case 0: return s.MTAllBackground;
    case 1: return s.MTMoviesBackground;
    case 2: return s.MTTVSeriesBackground;
    case 3: return s.MTMusicBackground;
    case 4: return s.MTDocsBackground;
    case 5: return s.MTOtherBackground;
    default: return QString();
    }
}

// This page has two columns and fourteen rows. As on the playback page, ActOnCell and Fill must
// agree on what stands in each cell. Toggles and steps are applied at once, while menus and
// editors only open here and return false.
class tDisplayPage final : public tSettingsOverlayPage
{
public:
    int PageNumber() const override { return 7; }
    bool ActOnCell(int Row, int Col) override
    {
        auto& s = Settings;
        tSettingsMenus& m = SettingsMenus();
        // One list serves both screensaver delays, for movies in row 11 and for music in row 14.
        // The values are seconds, as the "s" in Fill shows.
        const QList<int> delays = {30, 60, 90, 120, 180};
        if (Col == 0) {
            switch (Row) {
            case 1: OpenPlaybackMenu(m.Settings_PopupMenu_Languages.get(), RowSetLanguage, 1, 0, 125); return false;
            case 2:
                // The level moves up by one and returns from vtDebug to vtSilent. Testing with >=
                // also brings back a stored number above vtDebug. The step counts on the levels
                // being consecutive, with vtSilent the first and vtDebug the last.
                s.GUIVerboseLevel = tVerboseTypes(s.GUIVerboseLevel >= vtDebug ? int(vtSilent) : int(s.GUIVerboseLevel) + 1);
                return true;
            case 3:
                // This menu is looked up by name. Without a lookup function the menu is null, and
                // OpenPlaybackMenu then does nothing.
                OpenPlaybackMenu(SettingsNamedMenu() ? SettingsNamedMenu()(QStringLiteral("Settings_PopupMenu_CoverProfile")) : nullptr, RowSetCoverProfile,
                    3, 0, 110);
                return false;
            case 4: return SettingsToggle(s.ShowClock);
            // Movie covers are given the limits 2 and 4, the album covers in row 7 the limits 3
            // and 5.
            case 5: s.DVDRows = SettingsStepUp(s.DVDRows, 2, 4); return true;
            case 6: return SettingsToggle(s.WrapCovers);
            case 7: s.CDRows = SettingsStepUp(s.CDRows, 3, 5); return true;
            case 8: return SettingsToggle(s.ShowHelp);
            case 9: return SettingsBackgroundCell();
            case 10: SettingsOpenEditor(tSettingsEditorBox::DetailsDelay, RowSetDetailsDelay, QString::number(s.DetailsDelay), 30); return false;
            case 11: s.ScreenSaverDelay = SettingsCycle(delays, s.ScreenSaverDelay, 30); return true;
            case 12:
                SettingsOpenEditor(tSettingsEditorBox::ScreenSaverInterval, RowSetScreenSaverInterval, QString::number(s.ScreenSaverInterval), 30);
                return false;
            case 13: return SettingsToggle(s.ScreenSaverTitle);
            case 14: s.MusicScreenSaverDelay = SettingsCycle(delays, s.MusicScreenSaverDelay, 30); return true;
            default: return false;
            }
        }
        if (Col != 1)
            return false;
        switch (Row) {
        // The region also decides how the rating in row 12 reads: the stored number stays the
        // same, but Fill asks GetRating for its name in the new region.
        case 1: s.Region = SettingsNextRegion(s.Region, Regions); return true;
        case 2: return SettingsToggle(s.Force235AspectRatio);
        // The offset grows with the name: a skin name of 8 characters gives 25.0 * 8 = 200, while
        // the language and cover profile menus use the fixed offsets 125 and 110.
        case 3:
            // The skin menu stands 25 units per character of the skin's name left of the label's end.
            OpenPlaybackMenu(m.Settings_PopupMenu_TGXSkins.get(), RowSetTGXSkin, 3, 1, 25.0 * double(s.TGXSkin.size()));
            return false;
        case 4: SettingsOpenEditor(tSettingsEditorBox::DetailsDelay, RowSetIconBarTrans, QString::number(s.IconBarTrans), 30); return false;
        case 5: return SettingsToggle(s.ShowOverlays);
        case 6: s.SeasonButtons = SettingsStepUp(s.SeasonButtons, 1, 4); return true;
        case 7: return SettingsToggle(s.EnhancedTVSeriesView);
        case 8: return SettingsToggle(s.NestMovies);
        case 9: return SettingsToggle(s.UseMoviePosters);
        case 10: return SettingsToggle(s.KeepPCAwake);
        case 11: return SettingsToggle(s.ScreenSaverUnwatchedOnly);
        // The rating limit is the one setting of this page that is stepped downwards, with 0 and 8
        // as its limits.
        case 12: s.ScreenSaverMaxParRating = SettingsStepDown(s.ScreenSaverMaxParRating, 0, 8); return true;
        // The upper limit 2 here and in row 14 matches MusicModeText, which knows two modes. A
        // third mode needs a higher limit and a text of its own there, or it would be shown as the
        // cover wall.
        case 13: s.VisualizerMode = SettingsStepUp(s.VisualizerMode, 1, 2); return true;
        case 14: s.MusicScreenSaverMode = SettingsStepUp(s.MusicScreenSaverMode, 1, 2); return true;
        default: return false;
        }
    }
    QString Title() const override { return Translation->fM07_Menu_DisplaySettings; }
    // The model parameter has no name because this page hides no cells; a cell that does not apply
    // gets an empty text instead.
    void Fill(tSettingsPageCells& c, tSettingsOverlayModel&) const override
    {
        const auto t = Translation.get();
        const auto& s = Settings;
        c.Put(1, 0, t->fM07_Language + kPlaybackColon + s.Language + TranslatorCredit(s.Language), t->fM07_Language_Help);
        c.Put(1, 1, t->fM07_Region + kOneBlank + s.Region, t->fM07_Region_Help);
        c.Put(2, 0, t->fM07_GUIVerboseLevel + kPlaybackColon + VerboseText(s.GUIVerboseLevel), t->fM07_GUIVerboseLevel_Help);
        c.Put(2, 1, t->fM07_Force235AspectRatio + kOneBlank + GetEnabledText(s.Force235AspectRatio), t->fM07_Force235AspectRatio_Help);
        c.Put(3, 0, t->fM07_MovieCoverProfile + kPlaybackColon + s.CoverProfile, t->fM07_MovieCoverProfile_Help);
        c.Put(3, 1, t->fM07_TGXSkin + kPlaybackColon + s.TGXSkin, t->fM07_TGXSkin_Help);
        c.Put(4, 0, t->fM07_ShowClock + kPlaybackColon + GetEnabledText(s.ShowClock), t->fM07_ShowClock_Help);
        // The percent sign, like the "s" of the delays below, belongs to the text only. The
        // editors are opened with the bare number.
        c.Put(4, 1, t->fM07_IconBarTrans + kPlaybackColon + QString::number(s.IconBarTrans) + QLatin1Char('%'), t->fM07_IconBarTrans_Help);
        c.Put(5, 0, t->fM07_MovieCoverRows + kPlaybackColon + QString::number(s.DVDRows), t->fM07_MovieCoverRows_Help);
        c.Put(5, 1, t->fM07_ShowCoverOverlays + kPlaybackColon + GetEnabledText(s.ShowOverlays), t->fM07_ShowCoverOverlays_Help);
        c.Put(6, 0, t->fM07_WrapCovers + kPlaybackColon + GetEnabledText(s.WrapCovers), t->fM07_WrapCovers_Help);
        c.Put(6, 1, t->fM07_SeasonButtons + kPlaybackColon + GetSeasonButtonsText(s.SeasonButtons), t->fM07_SeasonButtons_Help);
        c.Put(7, 0, t->fM07_AlbumCoverRows + kPlaybackColon + QString::number(s.CDRows), t->fM07_AlbumCoverRows_Help);
        c.Put(7, 1, t->fM07_EnhancedTVSeriesView + kPlaybackColon + GetEnabledText(s.EnhancedTVSeriesView), t->fM07_EnhancedTVSeriesView_Help);
        c.Put(8, 0, t->fM07_BackgroundHelper + kPlaybackColon + GetEnabledText(s.ShowHelp), t->fM07_BackgroundHelper_Help);
        c.Put(8, 1, t->fM07_UseBoxSetsInMoviesView + kPlaybackColon + GetEnabledText(s.NestMovies), t->fM07_UseBoxSetsInMoviesView_Help);
        const QString background = MediaTypeBackground();
        if (background.isEmpty()) {
            c.Put(9, 0, t->fM07_AssignBackground, t->fM07_AssignBackground_Help);
        } else {
            QString shown = background;
            // An ampersand is doubled, as is usual in label texts where a single one marks a
            // shortcut key: "Film & TV.png" becomes "Film && TV.png". This is done on a copy for
            // display, so the stored path is not touched.
            shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
            c.Put(9, 0, t->fM07_ClearBackground + QStringLiteral(" (") + shown + QLatin1Char(')'), t->fM07_ClearBackground_Help);
        }
        // Without UseQHB the cell keeps its help but shows no text.
        c.Put(9, 1, s.UseQHB ? t->fM07_UseMoviePostersForCovers + kPlaybackColon + GetEnabledText(s.UseMoviePosters) : QString(),
            t->fM07_UseMoviePostersForCovers_Help);
        c.Put(10, 0, t->fM07_DetailsDelay + kPlaybackColon + QString::number(s.DetailsDelay) + QLatin1Char('s'), t->fM07_DetailsDelay_Help);
        c.Put(10, 1, t->fM07_KeepPCAwake + kOneBlank + GetEnabledText(s.KeepPCAwake), t->fM07_KeepPCAwake_Help);
        c.Put(11, 0, t->fM07_MovieSSStartDelay + kPlaybackColon + QString::number(s.ScreenSaverDelay) + QLatin1Char('s'), t->fM07_MovieSSStartDelay_Help);
        c.Put(11, 1, t->fM07_MovieSSUnwatchedOnly + kOneBlank + GetEnabledText(s.ScreenSaverUnwatchedOnly), t->fM07_MovieSSUnwatchedOnly_Help);
        c.Put(12, 0, t->fM07_MovieSSImageInterval + kOneBlank + QString::number(s.ScreenSaverInterval) + QLatin1Char('s'),
            t->fM07_MovieSSImageInterval_Help);
        // The number stands in brackets before its name, so a limit of 3 reads ": [3] " followed
        // by what GetRating returns for the region.
        c.Put(12, 1,
            t->fM07_MovieSSMaxParRating + QStringLiteral(": [") + QString::number(s.ScreenSaverMaxParRating) + QStringLiteral("] ") +
                GetRating(s.Region, s.ScreenSaverMaxParRating, false),
            t->fM07_MovieSSMaxParRating_Help);
        c.Put(13, 0, t->fM07_MovieSSShowTitles + kPlaybackColon + GetEnabledText(s.ScreenSaverTitle), t->fM07_MovieSSShowTitles_Help);
        c.Put(13, 1, t->fM07_NowPlayingVisualization + kPlaybackColon + MusicModeText(s.VisualizerMode), t->fM07_NowPlayingVisualization_Help);
        c.Put(14, 0, t->fM07_MusicSSStartDelay + kPlaybackColon + QString::number(s.MusicScreenSaverDelay) + QLatin1Char('s'),
            t->fM07_MusicSSStartDelay_Help);
        c.Put(14, 1, t->fM07_MusicSSMode + kPlaybackColon + MusicModeText(s.MusicScreenSaverMode), t->fM07_MusicSSMode_Help);
    }
};

} // namespace

// The page class is local to this file, so this function is the way for other code to get one. The
// caller owns the returned page.
std::unique_ptr<tSettingsOverlayPage> NewVideoPlaybackPage()
{
    return std::make_unique<tVideoPlaybackPage>();
}

std::unique_ptr<tSettingsOverlayPage> NewDisplayPage()
{
    return std::make_unique<tDisplayPage>();
}
