// The user tab's field table: loading, the dirty compare of every field, saving with the
// fall-backs, and stored values that are not among a list's items.
#include "controller/core/QHB_UserFields.h"
#include "tests/support/ControllerFixtures.h"

#include <gtest/gtest.h>

namespace {

// The items of every list of the tab, with two library categories.
QHash<QString, QStringList> AllItems()
{
    // One step can fill several controls, as the block and unblock categories do, so the steps are
    // flattened into one map by control name.
    QHash<QString, QStringList> items;
    for (const TUserOptionList& step : UserOptionLists({"Favourites", "Kids"}))
        for (const auto& [control, list] : step.Lists) items.insert(control, list);
    return items;
}

// Builds the values in the order of UserFields(), so one index serves both lists;
// AccountFromControls depends on that. Text, number and check box fields have no items and get an
// empty list.
QList<TUserControlValue> ControlsFor(const tUserAccount& a)
{
    const auto items = AllItems();
    QList<TUserControlValue> values;
    for (const TUserField& f : UserFields()) values.append(ControlValueFor(f, a, items.value(f.Control)));
    return values;
}

// An account where every field holds a value that its control can show, none of them the
// control's first item.
tUserAccount Sample()
{
    tUserAccount a = ControllerSamples::User(3);
    // The categories must be among those given in AllItems. Any other name would show as the
    // "none" item, and saving it back would change the account.
    a.BlockOutside = "Kids";
    a.BlockInside = "Favourites";
    a.UnblockInside = "Kids";
    a.Enabled = true;
    a.IgnoreMMWatched = true;
    tUserPreferences& p = a.Preferences;
    p.Language = QStringLiteral("Español");
    p.CoverProfile = "TGX (no BoxSet)";
    p.TGXSkin = "TGX Default";
    p.GUIVerboseLevel = vtDebug;
    p.DVDRows = 4;
    p.CDRows = 5;
    p.SeasonButtons = 3;
    p.IconBarTrans = 33;
    p.DetailsDelay = 7;
    p.ScreenSaverDelay = 90;
    p.ScreenSaverInterval = 4;
    p.ScreenSaverMaxParRating = 7;
    p.DefaultBoxSort = SortColNumDes;
    p.DefaultMediaType = mtCols;
    p.DefaultDiscType = 4;
    p.MusicScreenSaverDelay = 30;
    p.MusicScreenSaverMode = 2;
    p.VisualizerMode = 2;
    return a;
}

// A control value that stands for something else than what the control shows now.
TUserControlValue Changed(const TUserField& f, TUserControlValue v, const QStringList& items)
{
    // A check box is flipped, a text gets a "1" appended (33 becomes 331), and a list moves to its
    // next item, wrapping at the end. A list needs at least two items: with one the result is
    // unchanged, and with none the modulo divides by zero.
    switch (f.Kind) {
    case TUserFieldKind::CheckBox: v.Checked = !v.Checked; break;
    case TUserFieldKind::Text:
    case TUserFieldKind::Number: v.Text = v.Text + "1"; break;
    default:
        v.Index = (v.Index + 1) % int(items.size());
        v.Text = items[v.Index];
    }
    return v;
}

// Defined by exclusion, so a kind added to the enum counts as a list until it is named here.
bool IsList(const TUserField& f)
{
    return f.Kind != TUserFieldKind::Text && f.Kind != TUserFieldKind::Number && f.Kind != TUserFieldKind::CheckBox;
}

// The result also indexes the lists from ControlsFor. It is -1 for an unknown control, so callers
// that index without a check must pass a name from the table.
qsizetype FieldIndex(const QString& control)
{
    for (qsizetype i = 0; i < UserFields().size(); ++i)
        if (UserFields()[i].Control == control) return i;
    return -1;
}

} // namespace

// Works through the table instead of naming fields, so a new row is tested without further code.
// Each field is checked on load, compare and save, first untouched and then as the only change.
TEST(UserFields, EveryFieldLoadsSavesBackUnchangedAndAloneMarksAChange)
{
    const auto items = AllItems();
    const tUserAccount a = Sample();
    const QList<TUserControlValue> shown = ControlsFor(a);
    // The number of rows is fixed here on purpose of the check: adding or removing a field must
    // change it too.
    EXPECT_EQ(UserFields().size(), 46);
    // Saving untouched controls must give back the same account, otherwise just opening and saving
    // the tab would alter data.
    EXPECT_TRUE(SameRecords(AccountFromControls(a, shown), a));
    for (qsizetype i = 0; i < UserFields().size(); ++i) {
        const TUserField& f = UserFields()[i];
        SCOPED_TRACE(f.Control.toStdString());
        EXPECT_FALSE(ControlDiffers(f, shown[i], a, items.value(f.Control)));
        if (IsList(f)) {
            EXPECT_GE(shown[i].Index, 0);
        }
        // Changed would return the same item for such a list, and the checks below would fail
        // without cause.
        if (IsList(f) && items.value(f.Control).size() < 2) continue; // nothing else to choose
        // A change of this control alone is seen by the compare and stored by the save, and
        // no other field of the saved account moves.
        QList<TUserControlValue> edited = shown;
        edited[i] = Changed(f, shown[i], items.value(f.Control));
        EXPECT_TRUE(ControlDiffers(f, edited[i], a, items.value(f.Control)));
        // The first argument is the account as stored, and the control values are laid over it.
        const tUserAccount saved = AccountFromControls(a, edited);
        EXPECT_FALSE(SameRecords(saved, a));
        for (qsizetype j = 0; j < UserFields().size(); ++j)
            if (j != i) {
                // Holds the untouched controls against the saved account. Two rows that wrote to
                // the same member would show up here.
                EXPECT_FALSE(ControlDiffers(UserFields()[j], shown[j], saved, items.value(UserFields()[j].Control))) << UserFields()[j].Control.toStdString();
            }
        // The edited control must match the saved account, which shows that the new value arrived
        // in its own field.
        EXPECT_FALSE(ControlDiffers(f, edited[i], saved, items.value(f.Control)));
    }
}

// Ties control names to captions and kinds. The kind decides how a stored number becomes a list
// position, so taking ItemIndex for ItemIndexPlus1 would shift each choice by one.
TEST(UserFields, TheControlsOfTheIssueNamedFieldsAreMapped)
{
    struct Case
    {
        const char* control;
        const char* caption;
        TUserFieldKind kind;
    } cases[] = {
        {"UA_edt_MovieSSInterval", "Movie Screensaver Interval:", TUserFieldKind::Number},
        {"UA_chk_MovieSSTitles", "Movie Screensaver Show Titles", TUserFieldKind::CheckBox},
        {"UA_chk_MovieSSUnwatchedOnly", "Movie Screensaver Show Unwatched Only", TUserFieldKind::CheckBox},
        {"UA_cbb_DefBoxSetSort", "BoxSet Sort:", TUserFieldKind::ItemIndex},
        {"UA_chk_NestMovies", "Use Box Sets in \"Show Movies\" view", TUserFieldKind::CheckBox},
        {"UA_cbb_SeasonButtons", "Season Button Style:", TUserFieldKind::ItemIndexPlus1},
        {"UA_cbb_CDRows", "Album Cover Rows:", TUserFieldKind::RowNumber},
    };
    for (const Case& c : cases) {
        const TUserField* f = FindUserField(c.control);
        ASSERT_NE(f, nullptr) << c.control;
        EXPECT_EQ(f->Caption, c.caption);
        EXPECT_EQ(f->Kind, c.kind) << c.control;
    }
    // An unknown control gives a null pointer, so the result must be tested before use unless the
    // name is known to be in the table.
    EXPECT_EQ(FindUserField("UA_lst_Users"), nullptr);
}

// The stored style counts from 1 and the list from 0, so a stored 1 shows item 0 and is saved as 1
// again.
TEST(UserFields, SeasonButtonsOneShowsTheFirstStyleAndSavesOne)
{
    const auto items = AllItems();
    tUserAccount a = Sample();
    a.Preferences.SeasonButtons = 1;
    const TUserField& f = *FindUserField("UA_cbb_SeasonButtons");
    const TUserControlValue v = ControlValueFor(f, a, items.value(f.Control));
    EXPECT_EQ(v.Index, 0);
    EXPECT_EQ(v.Text, "Banners & Colored Buttons");
    tUserAccount other = a;
    // The save starts from an account holding 4, so the expected 1 can come only from the control.
    other.Preferences.SeasonButtons = 4;
    EXPECT_EQ(AccountFromControls(other, ControlsFor(a)).Preferences.SeasonButtons, 1);
}

// The sample holds other non-zero values than the fall-backs, such as 33 against 10 and 90 against
// 120. A save that kept the old number would therefore fail, and the compare, which reads a bad
// text as 0, must see a difference.
TEST(UserFields, NumbersThatAreNoNumbersGetTheirFallBacks)
{
    const struct
    {
        const char* control;
        qint32 fallback;
    } cases[] = {{"UA_edt_IconBarTransparency", 10}, {"UA_edt_DetailsDelay", 5}, {"UA_edt_ScreenSaverDelay", 120},
        {"UA_edt_MovieSSInterval", 3}, {"UA_edt_MusicSSDelay", 120}};
    const tUserAccount a = Sample();
    for (const auto& c : cases) {
        const qsizetype i = FieldIndex(c.control);
        ASSERT_GE(i, 0);
        // "12x" is not read as 12, because the whole text has to be a number, and the last text is
        // too large for 32 bits.
        for (const char* text : {"", "abc", "12x", " ", "99999999999"}) {
            SCOPED_TRACE(std::string(c.control) + " '" + text + "'");
            QList<TUserControlValue> values = ControlsFor(a);
            values[i].Text = text;
            EXPECT_EQ(UserFields()[i].GetNumber(AccountFromControls(a, values)), c.fallback);
            // The compare reads such a text as 0: a stored non-zero value differs.
            EXPECT_TRUE(ControlDiffers(UserFields()[i], values[i], a, AllItems().value(UserFields()[i].Control)));
        }
    }
    EXPECT_EQ(NumberOrFallback("42", 7), 42);
}

// An index of -1 means that no item is selected. The compare treats it as no change and the save
// keeps the stored value, so values unknown to the lists survive an edit of another field.
TEST(UserFields, StoredValuesOutsideTheListsShowNoSelectionAndAreKept)
{
    const auto items = AllItems();
    tUserAccount a = Sample();
    a.MaxParRating = 12;
    // Styles count from 1, so 0 has no item and must not turn into a selection.
    a.Preferences.SeasonButtons = 0;
    a.Preferences.DVDRows = 7;
    a.Preferences.DefaultSort = tSort(20);
    a.Preferences.Language = "Klingon";
    a.Preferences.Region = "";
    // Names a category that is not among the two offered. Unlike the fields above, it is not kept.
    a.BlockInside = "Deleted category";
    const QList<TUserControlValue> shown = ControlsFor(a);
    for (const char* control : {"UA_cbb_MaxParRating", "UA_cbb_SeasonButtons", "UA_cbb_DVDRows", "UA_cbb_DefaultSort", "UA_cbb_Language", "UA_cbb_Region"}) {
        const qsizetype i = FieldIndex(control);
        EXPECT_EQ(shown[i].Index, -1) << control;
        // If no selection counted as a difference, the tab would report a change as soon as such
        // an account is shown.
        EXPECT_FALSE(ControlDiffers(UserFields()[i], shown[i], a, AllItems().value(UserFields()[i].Control))) << control;
    }
    // The category lists fall back to their "none" item, which the save then stores.
    const qsizetype blockInside = FieldIndex("UA_cbb_BlockInside");
    EXPECT_EQ(shown[blockInside].Index, 0);
    EXPECT_EQ(shown[blockInside].Text, "<No Category Blocking>");

    // Saving changes one field and keeps every value the lists could not show.
    QList<TUserControlValue> edited = shown;
    // The only edit made by hand; the other values go into the save just as they were loaded.
    edited[FieldIndex("UA_edt_UserName")].Text = "Renamed";
    const tUserAccount saved = AccountFromControls(a, edited);
    EXPECT_EQ(saved.UserName, "Renamed");
    EXPECT_EQ(saved.MaxParRating, 12);
    EXPECT_EQ(saved.Preferences.SeasonButtons, 0);
    EXPECT_EQ(saved.Preferences.DVDRows, 7);
    EXPECT_EQ(saved.Preferences.DefaultSort, tSort(20));
    EXPECT_EQ(saved.Preferences.Language, "Klingon");
    EXPECT_EQ(saved.Preferences.Region, "");
    EXPECT_EQ(saved.BlockInside, "<No Category Blocking>");
    // An empty category text (a new account) is the "none" item: no change to save.
    a.BlockOutside.clear();
    EXPECT_EQ(ControlsFor(a)[FieldIndex("UA_cbb_BlockOutside")].Text, "<No Category Restricting>");
    EXPECT_FALSE(ControlDiffers(UserFields()[FieldIndex("UA_cbb_BlockOutside")], ControlsFor(a)[FieldIndex("UA_cbb_BlockOutside")], a,
        AllItems().value("UA_cbb_BlockOutside")));
}

TEST(UserFields, TheOptionListsInOrderWithTheirDebugLines)
{
    const QList<TUserOptionList> steps = UserOptionLists({"Favourites", "Kids"});
    QStringList lines;
    for (const auto& s : steps) lines.append(s.DebugLine);
    // Compares the whole sequence, so moving a step or changing its text, including the two
    // leading spaces, fails here.
    EXPECT_EQ(lines, (QStringList{"  Populating Languages", "  Populating Regions", "  Populating Verbose Levels", "  Populating Cover Profiles", "  Populating Skins", "  Populating Max Parental Ratings", "  Populating Screensaver Max Parental Rating", "  Populating Block/Unblock Categories", "  Populating DVD Rows", "  Populating Season Buttons", "  Populating Default Sort", "  Populating Movie Sort", "  Populating TV Sort", "  Populating Music Sort", "  Populating Documentary Sort", "  Populating Other Sort", "  Populating Collections Sort", "  Populating Media Types", "  Populating Disc Types", "  Populating CD Rows", "  Populating Music Screensaver Modes", "  Populating Music Visualizer Mode"}));
    const auto items = AllItems();
    // The "none" item comes first, ahead of the categories in the order given, which is why the
    // fall-back for a missing category is index 0.
    EXPECT_EQ(items.value("UA_cbb_UnblockInside"), (QStringList{"<No Category Unblocking>", "Favourites", "Kids"}));
    EXPECT_EQ(items.value("UA_cbb_Language"), (QStringList{"Deutsch", "English", QStringLiteral("Español"), QStringLiteral("Français")}));
    EXPECT_EQ(items.value("UA_cbb_MaxParRating").last(), "8 - XXX");
    EXPECT_EQ(items.value("UA_cbb_DefBoxSetSort").size(), 14);
    EXPECT_EQ(items.value("UA_cbb_DiscType").at(3), "HD HDVD Only");
    // Every list control of the table is filled by one step.
    for (const TUserField& f : UserFields())
        if (IsList(f)) {
            // A list control without a step would have nothing to select, so a new list field
            // needs its entry in UserOptionLists as well.
            EXPECT_TRUE(items.contains(f.Control)) << f.Control.toStdString();
        }
}

TEST(UserFields, TabRules)
{
    // Deleting account 1 is offered only while it is the only account besides the default user.
    EXPECT_FALSE(DeleteUserOffered(0, 3));
    // The first argument is the account and the second the number of accounts. With two, account 1
    // is the last one besides the default user and may go; with three it may not, while account 2
    // may.
    EXPECT_TRUE(DeleteUserOffered(1, 2));
    EXPECT_FALSE(DeleteUserOffered(1, 3));
    EXPECT_TRUE(DeleteUserOffered(2, 3));
    EXPECT_FALSE(AccountFlagsEditable(1));
    EXPECT_TRUE(AccountFlagsEditable(2));

    // The first argument is the update box and the second the ignore box. A ticked box disables
    // the other and stays enabled itself, so that it can be unticked again.
    const TWatchedBoxes ignore = ExclusiveWatchedBoxes(false, true);
    EXPECT_FALSE(ignore.UpdateChecked);
    EXPECT_FALSE(ignore.UpdateEnabled);
    EXPECT_TRUE(ignore.IgnoreEnabled);
    const TWatchedBoxes update = ExclusiveWatchedBoxes(true, false);
    EXPECT_FALSE(update.IgnoreEnabled);
    EXPECT_TRUE(update.UpdateEnabled);
    const TWatchedBoxes neither = ExclusiveWatchedBoxes(false, false);
    EXPECT_TRUE(neither.UpdateEnabled && neither.IgnoreEnabled);
    // Both boxes ticked is a state that the tab does not allow; update wins and ignore is cleared.
    const TWatchedBoxes both = ExclusiveWatchedBoxes(true, true);
    EXPECT_TRUE(both.UpdateChecked);
    EXPECT_FALSE(both.IgnoreChecked);
}
