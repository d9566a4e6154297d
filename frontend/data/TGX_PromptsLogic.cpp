/*
 * Holds the decisions behind the shell's prompts as functions that draw nothing and work from
 * their arguments. ChooseUser settles on an account or asks for the picker, whose label names
 * UserPositionOfLabel turns back into positions, and CopyPreferencesToSettings then fits a user's
 * stored preferences into the settings. The exit panel's layout and cursor rules depend on the
 * same user count, so callers should pass both the same value. The rest sizes a notice and packs a
 * date into a number.
 */
#include "frontend/data/TGX_PromptsLogic.h"

#include "frontend/data/TGX_Settings.h"

#include <limits>


int EnabledUserCount(const QList<tUserAccount>& Users)
{
    return static_cast<int>(PickerUserPositions(Users).size());
}

QList<int> PickerUserPositions(const QList<tUserAccount>& Users)
{
    QList<int> out;
    // Starting at 1 leaves out the first entry even when it is enabled.
    for (int i = 1; i < Users.size(); ++i)
        if (Users.at(i).Enabled)
            out.append(i);
    return out;
}

tUserChoice ChooseUser(const QList<tUserAccount>& Users, int LastUserID, bool UserPromptOnStartup, bool ForcePrompt)
{
    tUserChoice c;
    // With fewer than three entries there is nothing to pick from, so the last one is taken:
    // position 1 of two, position 0 of one.
    if (Users.size() < 3) {
        c.SelUser = static_cast<int>(Users.size()) - 1;
        c.ItemIndex = 1;
        return c;
    }
    int count = 0;
    int single = -1;
    for (int i = 1; i < Users.size(); ++i) {
        const tUserAccount& u = Users.at(i);
        if (!u.Enabled)
            continue;
        ++count;
        // SelUser is a position in the table, so using UserID for it relies on each account's
        // UserID being equal to its position.
        single = u.UserID;
        // ItemIndex counts enabled names, not table positions: if account 1 is disabled and 2 and
        // 3 are enabled, a LastUserID of 3 highlights name 2.
        if (u.UserID == LastUserID)
            c.ItemIndex = count;
    }
    // A remembered user that is no longer offered (the first entry, a disabled or a removed
    // account) is not taken: the choice goes on as without one.
    const bool remembered = LastUserID >= 1 && LastUserID < Users.size() && Users.at(LastUserID).Enabled;
    // A LastUserID of 0 gets in here but is never remembered, so it leaves a Refusal; a negative
    // one means no user was stored and is passed over silently.
    if (!UserPromptOnStartup && LastUserID >= 0 && !ForcePrompt) {
        if (remembered) {
            c.SelUser = LastUserID;
            return c;
        }
        c.Refusal = QStringLiteral("LastUserID %1 names no enabled user").arg(LastUserID);
    }
    // A sole enabled user is taken even under ForcePrompt, since a picker with one name offers no
    // choice. A Refusal set above stays in the result.
    if (count == 1 && single >= 1 && single < Users.size()) {
        c.SelUser = single;
        return c;
    }
    c.ShowPicker = true;
    return c;
}

int UserPositionOfLabel(const QString& LabelName)
{
    // "UserID_3" gives 3, "UserID_x" gives -1. The number is not compared with the user table, so
    // the caller has to check its range.
    const QStringList parts = LabelName.split(QLatin1Char('_'));
    if (parts.size() < 2 || parts.at(0) != QLatin1String("UserID"))
        return -1;
    bool ok = false;
    const int n = parts.at(1).toInt(&ok);
    return ok ? n : -1;
}

void CopyPreferencesToSettings(const tUserPreferences& P, tSettings& S)
{
    // A user record keeps what a front end stored for the user; one that no front end has
    // stored yet (a user the controller made: zero rows, zero seconds, no skin) would leave the
    // wall without rows and the screensaver without a delay. Such a value leaves the setting as
    // the configuration has it.
    constexpr std::int32_t kNoLimit = std::numeric_limits<std::int32_t>::max();
    // Both bounds are inclusive, and a value outside them is dropped, not clamped: 7 rows against
    // a limit of 5 keeps the configured count.
    auto takeWithin = [](std::int32_t& setting, std::int32_t value, std::int32_t low, std::int32_t high) {
        if (value >= low && value <= high)
            setting = value;
    };
    // Trimming serves only the test for blank; the name itself is stored as it came.
    auto takeName = [](QString& setting, const QString& value) {
        if (!value.trimmed().isEmpty())
            setting = value;
    };
    takeName(S.Language, P.Language);
    // Plain assignments like this one take the user's value unconditionally, defaults included.
    S.Region = P.Region;
    S.GUIVerboseLevel = P.GUIVerboseLevel;
    takeName(S.CoverProfile, P.CoverProfile);
    takeName(S.TGXSkin, P.TGXSkin);
    S.MTAllBackground = P.MTAllBackground;
    S.MTMoviesBackground = P.MTMoviesBackground;
    S.MTTVSeriesBackground = P.MTTVSeriesBackground;
    S.MTMusicBackground = P.MTMusicBackground;
    S.MTDocsBackground = P.MTDocsBackground;
    S.MTOtherBackground = P.MTOtherBackground;
    S.ShowClock = P.ShowClock;
    takeWithin(S.IconBarTrans, P.IconBarTrans, 0, 100);
    takeWithin(S.DVDRows, P.DVDRows, 2, 5);
    S.ShowOverlays = P.ShowOverlays;
    S.WrapCovers = P.WrapCovers;
    S.EnhancedTVSeriesView = P.EnhancedTVSeriesView;
    S.NestMovies = P.NestMovies;
    S.UseMoviePosters = P.UseMoviePosters;
    S.SeasonButtons = P.SeasonButtons;
    takeWithin(S.DetailsDelay, P.DetailsDelay, 1, kNoLimit);
    takeWithin(S.ScreenSaverDelay, P.ScreenSaverDelay, 1, kNoLimit);
    takeWithin(S.ScreenSaverInterval, P.ScreenSaverInterval, 1, kNoLimit);
    S.ScreenSaverTitle = P.ScreenSaverTitle;
    S.ScreenSaverUnwatchedOnly = P.ScreenSaverUnwatchedOnly;
    S.ScreenSaverMaxParRating = P.ScreenSaverMaxParRating;
    S.DefaultSort = P.DefaultSort;
    S.DefaultMoviesSort = P.DefaultMoviesSort;
    S.DefaultTVSeriesSort = P.DefaultTVSeriesSort;
    S.DefaultMusicSort = P.DefaultMusicSort;
    S.DefaultDocsSort = P.DefaultDocsSort;
    S.DefaultOtherSort = P.DefaultOtherSort;
    S.DefaultBoxSort = P.DefaultBoxSort;
    S.DefaultShowWatched = P.DefaultShowWatched;
    S.DefaultMediaType = P.DefaultMediaType;
    S.DefaultDiscType = P.DefaultDiscType;
    S.MusicGenreMappingEnabled = P.MusicGenreMappingEnabled;
    takeWithin(S.CDRows, P.CDRows, 3, 5);
    takeWithin(S.MusicScreenSaverDelay, P.MusicScreenSaverDelay, 1, kNoLimit);
    takeWithin(S.MusicScreenSaverMode, P.MusicScreenSaverMode, 1, 2);
    takeWithin(S.VisualizerMode, P.VisualizerMode, 1, 2);
}

tExitLayout ExitPanelLayout(int QHBUserCount)
{
    tExitLayout l;
    // The sixth button needs one more step of 104, hence 689 instead of 585. In the default layout
    // the first two positions are both 38, because the change-user button is not shown.
    if (QHBUserCount > 1) {
        l.UserButton = true;
        l.PanelWidth = 689;
        const int x[6] = {38, 142, 246, 350, 454, 558};
        std::copy(std::begin(x), std::end(x), l.X);
    }
    return l;
}

int ExitPanelMove(int ExitIndex, int QHBUserCount, bool Right)
{
    if (Right)
        return ExitIndex < 4 ? ExitIndex + 1 : ExitIndex;
    // Index -1 is the change-user button, which exists only with more than one user. From 0, Left
    // goes to -1 with two users and stays at 0 with one.
    const int lowest = QHBUserCount > 1 ? -1 : 0;
    return ExitIndex > lowest ? ExitIndex - 1 : ExitIndex;
}

tNoticeGeometry QHBIntroGeometry(const QString& Language)
{
    tNoticeGeometry g;
    // From the default top of 240 and height of 600, Deutsch ends at top 140 and height 900,
    // Français at 90 and 925, other languages at 140 and 750.
    g.Top -= 100;
    if (Language == QLatin1String("Deutsch") || Language == QStringLiteral("Español")) {
        g.Height += 300;
    } else if (Language == QStringLiteral("Français")) {
        g.Height += 325;
        g.Top -= 50;
    } else {
        g.Height += 150;
    }
    // Must follow the language branches, as it uses the final height: 900 puts the button at 800.
    g.ButtonTop = g.Height - 100;
    return g;
}

int DateStamp(int Year, int Month, int Day)
{
    // Month and day take two decimal places each, so comparing two stamps as numbers orders them
    // by date. Month 9 and day 30 add 930 to the year's part.
    return Year * 10000 + Month * 100 + Day;
}
