/*
 * Converts between a user account and the states of the controls that edit it, driven by a
 * constant table whose rows carry function pointers to one account field. ControlValueFor loads a
 * state, ControlDiffers tests it against the stored account, and AccountFromControls writes the
 * states into a copy of that account. The row's kind picks the conversion and the accessor pair,
 * so a new kind needs a case in all three. States are matched to rows by position and many lists
 * store an item's index, so the order of rows and items must stay stable.
 */
#include "controller/core/QHB_UserFields.h"

namespace {

using K = TUserFieldKind;

// Accessors of one account field: numbers (Booleans and enumerations as integers) or texts.
#define NUMBER_FIELD(member, type) \
    [](const tUserAccount& a) -> qint32 { return qint32(a.member); }, [](tUserAccount& a, qint32 v) { a.member = type(v); }, nullptr, nullptr
// Fills the four accessor slots in the order GetNumber, SetNumber, GetText, SetText. A text row
// leaves the number pair null and a number row the text pair, so code must look at Kind before it
// calls an accessor.
#define TEXT_FIELD(member) \
    nullptr, nullptr, [](const tUserAccount& a) -> QString { return a.member; }, [](tUserAccount& a, const QString& v) { a.member = v; }

// Each row is initialised by position, so the values must follow the member order of TUserField.
// Kind has to fit the macro: Text and ItemText need TEXT_FIELD, the other kinds NUMBER_FIELD,
// otherwise a null accessor would be called. Moving a row also moves the position at which
// AccountFromControls expects its value.
QList<TUserField> buildFields()
{
    const QString q = QStringLiteral("\"");
    return {
        {"UA_chk_UserEnabled", "Enable User", K::CheckBox, 1, 0, false, NUMBER_FIELD(Enabled, bool)},
        {"UA_edt_UserName", "UserName:", K::Text, 1, 0, false, TEXT_FIELD(UserName)},
        {"UA_edt_PIN", "PIN (blank to disable):", K::Text, 1, 0, false, TEXT_FIELD(PIN)},
        {"UA_chk_Admin", "QHB Admin", K::CheckBox, 1, 0, false, NUMBER_FIELD(Admin, bool)},
        {"UA_cbb_MaxParRating", "Max Parental Rating:", K::ItemIndex, 2, 0, false, NUMBER_FIELD(MaxParRating, qint32)},
        {"UA_chk_CanSeeAdult", "Show Adult Titles", K::CheckBox, 2, 0, false, NUMBER_FIELD(CanSeeAdult, bool)},
        {"UA_chk_CanSeeUnrated", "Show Unrated Titles", K::CheckBox, 2, 0, false, NUMBER_FIELD(CanSeeUnrated, bool)},
        {"UA_cbb_BlockOutside", "Block Titles Outside:", K::ItemText, 3, 0, true, TEXT_FIELD(BlockOutside)},
        {"UA_cbb_BlockInside", "Block Titles Inside:", K::ItemText, 3, 0, true, TEXT_FIELD(BlockInside)},
        {"UA_cbb_UnblockInside", "Unblock Titles Inside:", K::ItemText, 3, 0, true, TEXT_FIELD(UnblockInside)},
        {"UA_cbb_MovieSSMaxRating", "Movie Screensaver Max Parental Rating:", K::ItemIndex, 3, 0, false, NUMBER_FIELD(Preferences.ScreenSaverMaxParRating, qint32)},
        {"UA_chk_UpdateWatched", "Updates My Movies Watched", K::CheckBox, 4, 0, false, NUMBER_FIELD(UpdateMMWatched, bool)},
        {"UA_chk_IgnoreMMWatched", "Ignores My Movies Watched", K::CheckBox, 4, 0, false, NUMBER_FIELD(IgnoreMMWatched, bool)},
        {"UA_cbb_Language", "Language:", K::ItemText, 5, 0, false, TEXT_FIELD(Preferences.Language)},
        {"UA_cbb_Region", "Region:", K::ItemText, 5, 0, false, TEXT_FIELD(Preferences.Region)},
        {"UA_cbb_CoverProfile", "Cover Profile:", K::ItemText, 5, 0, false, TEXT_FIELD(Preferences.CoverProfile)},
        {"UA_cbb_TGXSkin", "TGX Skin:", K::ItemText, 5, 0, false, TEXT_FIELD(Preferences.TGXSkin)},
        {"UA_cbb_DVDRows", "Movie Cover Rows:", K::RowNumber, 5, 0, false, NUMBER_FIELD(Preferences.DVDRows, qint32)},
        {"UA_chk_WrapCovers", "Wrap Covers", K::CheckBox, 5, 0, false, NUMBER_FIELD(Preferences.WrapCovers, bool)},
        {"UA_chk_ShowOverlays", "Show Overlays", K::CheckBox, 5, 0, false, NUMBER_FIELD(Preferences.ShowOverlays, bool)},
        {"UA_edt_IconBarTransparency", "IconBar Transparency %:", K::Number, 5, 10, false, NUMBER_FIELD(Preferences.IconBarTrans, qint32)},
        {"UA_cbb_GUIVerboseLevel", "GUI Verbose Level:", K::ItemIndex, 5, 0, false, NUMBER_FIELD(Preferences.GUIVerboseLevel, tVerboseTypes)},
        {"UA_edt_DetailsDelay", "Details Pop-up Delay:", K::Number, 6, 5, false, NUMBER_FIELD(Preferences.DetailsDelay, qint32)},
        {"UA_edt_ScreenSaverDelay", "Movie Screensaver Delay:", K::Number, 6, 120, false, NUMBER_FIELD(Preferences.ScreenSaverDelay, qint32)},
        {"UA_edt_MovieSSInterval", "Movie Screensaver Interval:", K::Number, 6, 3, false, NUMBER_FIELD(Preferences.ScreenSaverInterval, qint32)},
        {"UA_chk_MovieSSTitles", "Movie Screensaver Show Titles", K::CheckBox, 6, 0, false, NUMBER_FIELD(Preferences.ScreenSaverTitle, bool)},
        {"UA_chk_MovieSSUnwatchedOnly", "Movie Screensaver Show Unwatched Only", K::CheckBox, 6, 0, false, NUMBER_FIELD(Preferences.ScreenSaverUnwatchedOnly, bool)},
        {"UA_chk_ShowClock", "Show Clock", K::CheckBox, 7, 0, false, NUMBER_FIELD(Preferences.ShowClock, bool)},
        {"UA_chk_TVSeriesView", "Enhanced TV Series View", K::CheckBox, 7, 0, false, NUMBER_FIELD(Preferences.EnhancedTVSeriesView, bool)},
        {"UA_cbb_SeasonButtons", "Season Button Style:", K::ItemIndexPlus1, 7, 0, false, NUMBER_FIELD(Preferences.SeasonButtons, qint32)},
        {"UA_chk_NestMovies", "Use Box Sets in " + q + "Show Movies" + q + " view", K::CheckBox, 7, 0, false, NUMBER_FIELD(Preferences.NestMovies, bool)},
        {"UA_chk_UseMoviePosters", "Use Movie Posters instead of DVD Covers", K::CheckBox, 7, 0, false, NUMBER_FIELD(Preferences.UseMoviePosters, bool)},
        {"UA_cbb_DefaultSort", "All Titles Sort:", K::ItemIndex, 8, 0, false, NUMBER_FIELD(Preferences.DefaultSort, tSort)},
        {"UA_cbb_DefMovieSort", "Movie Sort:", K::ItemIndex, 8, 0, false, NUMBER_FIELD(Preferences.DefaultMoviesSort, tSort)},
        {"UA_cbb_DefTVSort", "TV Series Sort:", K::ItemIndex, 8, 0, false, NUMBER_FIELD(Preferences.DefaultTVSeriesSort, tSort)},
        {"UA_cbb_DefMusicSort", "Music Sort:", K::ItemIndex, 8, 0, false, NUMBER_FIELD(Preferences.DefaultMusicSort, tSort)},
        {"UA_cbb_DefDocSort", "Documentaries Sort:", K::ItemIndex, 8, 0, false, NUMBER_FIELD(Preferences.DefaultDocsSort, tSort)},
        {"UA_cbb_DefOtherSort", "Other Sort:", K::ItemIndex, 8, 0, false, NUMBER_FIELD(Preferences.DefaultOtherSort, tSort)},
        {"UA_cbb_DefBoxSetSort", "BoxSet Sort:", K::ItemIndex, 8, 0, false, NUMBER_FIELD(Preferences.DefaultBoxSort, tSort)},
        {"UA_chk_ShowWatched", "Show Watched", K::CheckBox, 8, 0, false, NUMBER_FIELD(Preferences.DefaultShowWatched, bool)},
        {"UA_cbb_MediaType", "MediaType:", K::ItemIndex, 8, 0, false, NUMBER_FIELD(Preferences.DefaultMediaType, tMediaType)},
        {"UA_cbb_DiscType", "Disc Type:", K::ItemIndex, 8, 0, false, NUMBER_FIELD(Preferences.DefaultDiscType, qint32)},
        {"UA_cbb_CDRows", "Album Cover Rows:", K::RowNumber, 9, 0, false, NUMBER_FIELD(Preferences.CDRows, qint32)},
        {"UA_edt_MusicSSDelay", "Screensaver Delay:", K::Number, 9, 120, false, NUMBER_FIELD(Preferences.MusicScreenSaverDelay, qint32)},
        {"UA_cbb_MusicSSMode", "Screensaver Mode:", K::ItemIndexPlus1, 9, 0, false, NUMBER_FIELD(Preferences.MusicScreenSaverMode, qint32)},
        {"UA_cbb_VisualizerMode", "Visualizer Mode:", K::ItemIndexPlus1, 9, 0, false, NUMBER_FIELD(Preferences.VisualizerMode, qint32)},
    };
}

#undef NUMBER_FIELD
#undef TEXT_FIELD

// The list index that stands for a stored number, or -1 when the number has no item.
int indexFor(const TUserField& f, qint32 stored, int count)
{
    // Widened to 64 bits so that subtracting 1 from the lowest qint32 cannot overflow. A stored
    // SeasonButtons of 1 gives index 0, while a stored 0 gives -1 and so no selection.
    const qint64 index = f.Kind == K::ItemIndexPlus1 ? qint64(stored) - 1 : qint64(stored);
    return index >= 0 && index < count ? int(index) : -1;
}

} // namespace

const QList<TUserField>& UserFields()
{
    // Built once, on the first call, and constant from then on. The pointers handed out by
    // FindUserField therefore stay valid until the program shuts down.
    static const QList<TUserField> fields = buildFields();
    return fields;
}

const TUserField* FindUserField(const QString& Control)
{
    // UserFields() returns a reference, so the address taken here points into the static table and
    // not into a temporary copy. The name must match exactly, including case.
    for (const TUserField& f : UserFields())
        if (f.Control == Control) return &f;
    return nullptr;
}

qint32 NumberOrFallback(const QString& Text, qint32 Fallback)
{
    bool ok = false;
    // Base 10 is fixed, so "010" reads as 10 and "0x10" is refused. An empty text or one beyond
    // the 32-bit range, such as "3000000000", clears ok and yields Fallback.
    const qint32 v = Text.toInt(&ok, 10);
    return ok ? v : Fallback;
}

// Sets only the parts that the kind uses and leaves the others at their defaults, so two states of
// the same control can be compared with operator==. The list kinds first find an index, and their
// text is derived from it after the switch.
TUserControlValue ControlValueFor(const TUserField& Field, const tUserAccount& Account, const QStringList& Items)
{
    TUserControlValue v;
    switch (Field.Kind) {
    case K::CheckBox: v.Checked = Field.GetNumber(Account) != 0; break;
    case K::Text: v.Text = Field.GetText(Account); break;
    case K::Number: v.Text = QString::number(Field.GetNumber(Account)); break;
    case K::ItemText:
        // An exact text match, -1 when the item is missing. Renaming an item in UserOptionLists
        // therefore leaves accounts that stored the old text without a selection.
        v.Index = int(Items.indexOf(Field.GetText(Account)));
        // Only the three category rows set this flag. An empty list keeps -1, so the item lookup
        // below never reads from an empty list.
        if (v.Index < 0 && Field.FirstItemWhenMissing && !Items.isEmpty()) v.Index = 0;
        break;
    // Matched by the number's text and not its position: a stored 3 among "2", "3", "4" gives
    // index 1, and a stored 7 gives -1.
    case K::RowNumber: v.Index = int(Items.indexOf(QString::number(Field.GetNumber(Account)))); break;
    case K::ItemIndex:
    case K::ItemIndexPlus1: v.Index = indexFor(Field, Field.GetNumber(Account), int(Items.size())); break;
    }
    // Index is either -1 or a valid position in Items here, because indexOf, indexFor and the
    // fall-back to item 0 yield nothing else.
    if (Field.Kind != K::Text && Field.Kind != K::Number && Field.Kind != K::CheckBox)
        v.Text = v.Index >= 0 ? Items[v.Index] : QString();
    return v;
}

bool ControlDiffers(const TUserField& Field, const TUserControlValue& Value, const tUserAccount& Account, const QStringList& Items)
{
    // Item 0 was put there by ControlValueFor in place of the missing text, so it is no edit by
    // the user. Without this test an account with an empty BlockOutside would count as changed as
    // soon as it is shown, since "<No Category Restricting>" is not the empty text.
    if (Field.FirstItemWhenMissing && Value.Index == 0 && !Items.contains(Field.GetText(Account))) return false;
    switch (Field.Kind) {
    case K::CheckBox: return Value.Checked != (Field.GetNumber(Account) != 0);
    case K::Text: return Value.Text != Field.GetText(Account);
    // Text that is no number counts as 0 here, whereas AccountFromControls stores the row's
    // fall-back. An emptied details delay over a stored 5 is thus reported as a difference,
    // although storing it gives 5 again.
    case K::Number: return NumberOrFallback(Value.Text, 0) != Field.GetNumber(Account);
    // The index is tested first in the list kinds because an unselected list has an empty text,
    // which would otherwise differ from the stored value that merely has no item.
    case K::ItemText: return Value.Index >= 0 && Value.Text != Field.GetText(Account);
    case K::RowNumber: return Value.Index >= 0 && Value.Text != QString::number(Field.GetNumber(Account));
    case K::ItemIndex: return Value.Index >= 0 && Value.Index != Field.GetNumber(Account);
    // Undoes the offset of indexFor: index 0 stands for a stored 1. The sum is made in 64 bits so
    // that it cannot overflow.
    case K::ItemIndexPlus1: return Value.Index >= 0 && qint64(Value.Index) + 1 != Field.GetNumber(Account);
    }
    return false;
}

// Works on a copy and leaves Stored untouched, so the caller can still compare the two or drop the
// result.
tUserAccount AccountFromControls(const tUserAccount& Stored, const QList<TUserControlValue>& Values)
{
    // Starting from the stored account is what preserves fields without a row, such as UserID and
    // Preferences.MusicGenreMappingEnabled.
    tUserAccount a = Stored;
    const QList<TUserField>& fields = UserFields();
    // Stops at the shorter of the two lists, so rows without a value keep what is stored. The
    // values must come in table order, as nothing here checks which control a value belongs to.
    for (qsizetype i = 0; i < fields.size() && i < Values.size(); ++i) {
        const TUserField& f = fields[i];
        const TUserControlValue& v = Values[i];
        switch (f.Kind) {
        case K::CheckBox: f.SetNumber(a, v.Checked ? 1 : 0); break;
        case K::Text: f.SetText(a, v.Text); break;
        // "abc" in the screensaver delay edit stores that row's fall-back of 120, and in the icon
        // bar transparency edit 10.
        case K::Number: f.SetNumber(a, NumberOrFallback(v.Text, f.Fallback)); break;
        case K::ItemText:
            // A category list that shows item 0 for a missing text has index 0, so that item's
            // text is written to the account here.
            if (v.Index >= 0) f.SetText(a, v.Text);
            break;
        case K::RowNumber:
            // The row lists hold numbers only; an item that is not one keeps the stored value.
            if (v.Index >= 0) f.SetNumber(a, NumberOrFallback(v.Text, f.GetNumber(a)));
            break;
        case K::ItemIndex:
            // For enumeration fields the setter casts this index to the enumeration, so the items
            // must stand in the order of its values.
            if (v.Index >= 0) f.SetNumber(a, v.Index);
            break;
        case K::ItemIndexPlus1:
            if (v.Index >= 0) f.SetNumber(a, v.Index + 1);
            break;
        }
    }
    return a;
}

// Returns the lists as data, one entry per filling step. The control names must equal those in
// buildFields, since the name is what ties a list to its row.
QList<TUserOptionList> UserOptionLists(const QStringList& Categories)
{
    // The position is the stored rating and must equal the number at the start of the text: 5
    // selects "5 - PG-13". Inserting an item in the middle would shift the meaning of ratings
    // already stored.
    const QStringList ratings = {"0 - Unrated", "1 - G", "2 - G", "3 - PG", "4 - PG-13", "5 - PG-13", "6 - R", "7 - NC-17", "8 - XXX"};
    // Shared by seven sort lists whose index is cast to tSort, so a change of order here changes
    // all of them.
    const QStringList sorts = {"Title - Asc", "Title - Des", "Stars - Asc", "Stars - Des", "Runtime - Asc", "Runtime - Des",
        "Prod Year - Asc", "Prod Year - Des", "Release Date - Asc", "Release Date - Des", "Added - Asc", "Added - Des",
        "Collection Num - Asc", "Collection Num - Des"};
    // Both lists that use these items are ItemIndexPlus1 rows, so "CD Cover Wall" is stored as 1
    // and "Lights Out" as 2.
    const QStringList musicModes = {"CD Cover Wall", "Lights Out"};
    // Wraps the common case of a step that fills a single list. The category step is written out
    // below because it fills three under one debug line.
    const auto one = [](const char* debug, const char* control, const QStringList& items) {
        return TUserOptionList{QString::fromUtf8(debug), {{QString::fromUtf8(control), items}}};
    };
    return {
        one("  Populating Languages", "UA_cbb_Language", {"Deutsch", "English", QStringLiteral("Español"), QStringLiteral("Français")}),
        one("  Populating Regions", "UA_cbb_Region",
            {"Australia", "Austria", "Belgium", "Brazil", "Canada", "Denmark", "Finland", "France", "Germany", "Netherlands",
                "New Zealand", "Norway", "Sweden", "Switzerland", "United States", "United Kingdom"}),
        one("  Populating Verbose Levels", "UA_cbb_GUIVerboseLevel", {"Silent", "Quiet", "Verbose", "Debug"}),
        one("  Populating Cover Profiles", "UA_cbb_CoverProfile", {"TGX", "TGX (no BoxSet)"}),
        one("  Populating Skins", "UA_cbb_TGXSkin", {"TGX Default"}),
        one("  Populating Max Parental Ratings", "UA_cbb_MaxParRating", ratings),
        one("  Populating Screensaver Max Parental Rating", "UA_cbb_MovieSSMaxRating", ratings),
        TUserOptionList{QStringLiteral("  Populating Block/Unblock Categories"),
            {{QStringLiteral("UA_cbb_BlockOutside"), QStringList{"<No Category Restricting>"} + Categories},
                {QStringLiteral("UA_cbb_BlockInside"), QStringList{"<No Category Blocking>"} + Categories},
                {QStringLiteral("UA_cbb_UnblockInside"), QStringList{"<No Category Unblocking>"} + Categories}}},
        one("  Populating DVD Rows", "UA_cbb_DVDRows", {"2", "3", "4"}),
        one("  Populating Season Buttons", "UA_cbb_SeasonButtons",
            {"Banners & Colored Buttons", "Banners & Blue Buttons", "Colored Buttons Only", "Blue Buttons Only"}),
        one("  Populating Default Sort", "UA_cbb_DefaultSort", sorts),
        one("  Populating Movie Sort", "UA_cbb_DefMovieSort", sorts),
        one("  Populating TV Sort", "UA_cbb_DefTVSort", sorts),
        one("  Populating Music Sort", "UA_cbb_DefMusicSort", sorts),
        one("  Populating Documentary Sort", "UA_cbb_DefDocSort", sorts),
        one("  Populating Other Sort", "UA_cbb_DefOtherSort", sorts),
        one("  Populating Collections Sort", "UA_cbb_DefBoxSetSort", sorts),
        one("  Populating Media Types", "UA_cbb_MediaType",
            {"All Media Types", "Movies", "TV Series", "Music", "Documentaries", "Other Media Types", "Collections"}),
        one("  Populating Disc Types", "UA_cbb_DiscType", {"All Disc Types", "4K UltraHD Only", "Blu-ray Only", "HD HDVD Only", "DVD Only"}),
        one("  Populating CD Rows", "UA_cbb_CDRows", {"3", "4", "5"}),
        one("  Populating Music Screensaver Modes", "UA_cbb_MusicSSMode", musicModes),
        one("  Populating Music Visualizer Mode", "UA_cbb_VisualizerMode", musicModes),
    };
}

bool DeleteUserOffered(int SelectedIndex, int AccountCount)
{
    // Account 1 can go only while it is the last one: (1, 2) is true, (1, 3) false. With later
    // accounts present its removal would move account 2 up into position 1, where
    // AccountFlagsEditable locks the flags.
    return SelectedIndex >= 2 || (SelectedIndex == 1 && AccountCount == 2);
}

bool AccountFlagsEditable(int SelectedIndex)
{
    // Accounts 0 and 1 are created by AddUser as enabled administrators, and their two flags stay
    // locked. The result is also false when no account is shown.
    return SelectedIndex >= 2;
}

// Call it with the current state of both boxes after either changes, and apply all four results
// together.
TWatchedBoxes ExclusiveWatchedBoxes(bool UpdateChecked, bool IgnoreChecked)
{
    TWatchedBoxes b;
    b.UpdateChecked = UpdateChecked;
    // "Updates" wins: with both inputs true the result is "Updates" checked and "Ignores"
    // unchecked and disabled.
    b.IgnoreChecked = IgnoreChecked && !UpdateChecked;
    // The enabled states follow from the corrected checks and not from the inputs. At most one box
    // is disabled, and never the checked one, so the user can always undo the choice.
    b.IgnoreEnabled = !b.UpdateChecked;
    b.UpdateEnabled = !b.IgnoreChecked;
    return b;
}
