// The overlay's editors without a screen: digit boxes (keys, targets, limits, overflow), the
// text box by row type (links 8 to 11 included), the icon list, the menus' item handlers (the
// current value changes nothing), the link rule, GetFileList, and the controller page's editor
// and test rows.
#include "frontend/data/TGX_MainVars.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/settings/TGX_SettingsActions.h"
#include "frontend/settings/TGX_SettingsEditors.h"
#include "frontend/settings/TGX_SettingsOverlay.h"
#include "frontend/views/overlays/GenreMappingWindow.h"
#include "frontend/settings/SettingsOverlayEditors.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/ui/UiLabel.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the settings editors against global state, with no window. Settings, SettingsEditors, Row
// and the cursor MenuCat/MenuRow/MenuCol are process-wide, so each test starts and ends with them
// put back. A typical test opens a box with SettingsOpenEditor, sends keys or sets the item's
// Text, presses Enter, then looks at three things: the stored field, Settings.Changed, and Row,
// which names the open editor's row type and is RowSettings when none is open.
struct EditorsFixture : ::testing::Test
{
    // As a fixture member it is constructed before SetUp and destroyed after TearDown, so it
    // covers the whole of each test.
    ScopedScriptedPrompts prompts;

    // The fakes are installed before they are reset, and the cursor is put on row 1, column 0 of
    // page 0. Tests whose result depends on the cell move the cursor themselves.
    void SetUp() override
    {
        InstallFakeServices();
        Fakes().Reset();
        Settings = tSettings();
        SettingsEditors = tSettingsEditors{};
        Row = RowSettings;
        MenuCat = 0;
        MenuRow = 1;
        MenuCol = 0;
    }
    void TearDown() override
    {
        Settings = tSettings();
        SettingsEditors = tSettingsEditors{};
        Row = RowSettings;
        // A test may leave a lambda here that captures its local list by reference. Unless it is
        // dropped, a later draw would write to a list that no longer exists.
        SettingsDrawNow() = nullptr;
        Fakes().Reset();
    }
    // Types Text into the box as keys (digits pass, everything else is discarded), then Enter.
    static void Type(tSettingsEditorBox Box, const QString& Text)
    {
        // A false from the key handler means the box lets the character through, and only then is
        // it appended. The handler doesn't add it itself, so this line stands in for the control's
        // own typing.
        for (QChar c : Text)
            if (!SettingsDigitBoxKey(Box, 0, c))
                SettingsEditors[Box].Text += c;
    }
};

TEST_F(EditorsFixture, DigitBoxesTakeOnlyDigitsAndEnterStores)
{
    const auto box = tSettingsEditorBox::ISOMountTimeout;
    MenuCat = 5;
    SettingsOpenEditor(box, RowSetISOMTO, QString(), 30);
    EXPECT_EQ(Row, RowSetISOMTO);
    // Letters and a paste chord are discarded.
    EXPECT_TRUE(SettingsDigitBoxKey(box, 0, QLatin1Char('a')));
    // A chord arrives as a virtual key code with a null character, so it is refused by its code or
    // by its lack of a digit, not by a visible letter.
    EXPECT_TRUE(SettingsDigitBoxKey(box, 'V', QChar(0)));
    // False lets the digit pass but puts nothing into Text. The next two lines depend on that:
    // from "x7" the x is dropped and the 7 appended, giving "7", where a handler that also
    // appended would have left "77".
    EXPECT_FALSE(SettingsDigitBoxKey(box, 0, QLatin1Char('7')));
    Type(box, QStringLiteral("x7"));
    EXPECT_EQ(SettingsEditors[box].Text, QStringLiteral("7"));
    // Enter is reported as handled. It stores 7, marks the settings changed, hides the box and
    // hands the cursor back to the menu.
    EXPECT_TRUE(SettingsDigitBoxKey(box, vk::VK_RETURN, QChar(0)));
    EXPECT_EQ(Settings.ISOMountTimeout, 7);
    EXPECT_TRUE(Settings.Changed);
    EXPECT_EQ(Row, RowSettings);
    EXPECT_FALSE(SettingsEditors[box].Visible);
}

// No key trap in any box: Back erases the last character and leaves an empty box; Clear and
// every arrow leave at once; leaving stores nothing.
TEST_F(EditorsFixture, BackErasesAndLeavesClearAndTheArrowsLeaveEveryBox)
{
    // One editor box paired with a row type it serves. PDVDOptions is listed twice because the
    // same text box edits both the time-out and the host name, and only the row type tells them
    // apart.
    struct Box
    {
        tSettingsEditorBox box;
        tRowTypes row;
    };
    const Box boxes[] = {{tSettingsEditorBox::ISOMountTimeout, RowSetISOMTO}, {tSettingsEditorBox::DetailsDelay, RowSetDetailsDelay},
        {tSettingsEditorBox::ScreenSaverInterval, RowSetScreenSaverInterval}, {tSettingsEditorBox::PDVDOptions, RowSetQHBTimeout},
        {tSettingsEditorBox::PDVDOptions, RowSetQHBIP}};
    // The text box has a key handler of its own that takes neither a box nor a character, so the
    // lambda picks the handler and lets one loop drive both kinds.
    const auto key = [](const Box& b, quint16 k) {
        return b.box == tSettingsEditorBox::PDVDOptions ? SettingsTextBoxKey(k) : SettingsDigitBoxKey(b.box, k, QChar(0));
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(int(b.row));
        // A copy by value, taken before the box opens, to compare the fields with at the end of
        // the pass.
        const tSettings before = Settings;
        // Back: the value the box opened with is selected and goes at once; a typed text goes
        // one character a press; on the empty box Back leaves.
        SettingsOpenEditor(b.box, b.row, QStringLiteral("45"), 30);
        // The opening text counts as selected, so one Back removes both characters of "45". From
        // then on nothing is selected and the text set below goes singly: "45", "4", empty, and a
        // fourth press closes the box.
        EXPECT_TRUE(key(b, vk::VK_BACK));
        EXPECT_EQ(SettingsEditors[b.box].Text, QString());
        SettingsEditors[b.box].Text = QStringLiteral("45"); // typed
        EXPECT_TRUE(key(b, vk::VK_BACK));
        EXPECT_EQ(SettingsEditors[b.box].Text, QStringLiteral("4"));
        EXPECT_TRUE(key(b, vk::VK_BACK));
        EXPECT_EQ(SettingsEditors[b.box].Text, QString());
        EXPECT_TRUE(SettingsEditors[b.box].Visible);
        EXPECT_EQ(Row, b.row);
        // Back on an empty box is the way out for a remote with no other key at hand, so the box
        // must close here and not swallow the press.
        EXPECT_TRUE(key(b, vk::VK_BACK));
        EXPECT_FALSE(SettingsEditors[b.box].Visible);
        EXPECT_EQ(Row, RowSettings);
        // Clear and the four arrows leave with the text as typed, unstored.
        for (const quint16 k : {quint16(vk::VK_ESCAPE), quint16(vk::VK_UP), quint16(vk::VK_DOWN), quint16(vk::VK_LEFT), quint16(vk::VK_RIGHT)}) {
            // Each of these keys closes the box, so it has to be opened again for the next one.
            SettingsOpenEditor(b.box, b.row, QStringLiteral("77"), 30);
            EXPECT_TRUE(key(b, k)) << k;
            EXPECT_FALSE(SettingsEditors[b.box].Visible) << k;
            EXPECT_EQ(Row, RowSettings) << k;
        }
        // All five fields are compared for each box, so a value stored into another row's setting
        // would be noticed too.
        EXPECT_EQ(Settings.ISOMountTimeout, before.ISOMountTimeout);
        EXPECT_EQ(Settings.DetailsDelay, before.DetailsDelay);
        EXPECT_EQ(Settings.ScreenSaverInterval, before.ScreenSaverInterval);
        EXPECT_EQ(Settings.QHBTimeout, before.QHBTimeout);
        EXPECT_EQ(Settings.QHBNameOrIP, before.QHBNameOrIP);
        EXPECT_FALSE(Settings.Changed);
    }
    // The text box takes every other key itself (typed characters).
    SettingsOpenEditor(tSettingsEditorBox::PDVDOptions, RowSetQHBIP, QString(), 0);
    // Key code 0 stands for a plain character. False hands it on to the text control, and the box
    // stays open.
    EXPECT_FALSE(SettingsTextBoxKey(0));
    EXPECT_TRUE(SettingsEditors[tSettingsEditorBox::PDVDOptions].Visible);
}

TEST_F(EditorsFixture, DigitBoxTargetsAndLimits)
{
    // One number typed into one box for one row type. The field pointer leads into the global
    // Settings and stays valid through the loop, because assigning tSettings() overwrites the
    // object in place.
    struct Case
    {
        tRowTypes row;
        tSettingsEditorBox box;
        std::int32_t* field;
        std::int32_t before;
        QString typed;
        std::int32_t after;
        bool changed;
    };
    auto& s = Settings;
    // The row type, not the box, chooses the target and its limits: the ISOMountTimeout box writes
    // RedFoxDelay when opened for RowSetRFPD. An empty text counts as 0, which the mount time-out
    // accepts. The watched threshold is held to 75 to 100, so 50 becomes 75 and 101 becomes 100.
    // The icon bar stops at 100, and the two delays at the bottom start from 1, so "0000" gives 1.
    // Changed follows the value after limiting: 100 over 100 is no change.
    const Case cases[] = {
        {RowSetISOMTO, tSettingsEditorBox::ISOMountTimeout, &s.ISOMountTimeout, 30, "0", 0, true},
        {RowSetISOMTO, tSettingsEditorBox::ISOMountTimeout, &s.ISOMountTimeout, 30, "", 0, true},
        {RowSetRFPD, tSettingsEditorBox::ISOMountTimeout, &s.RedFoxDelay, 0, "12", 12, true},
        {RowSetWatchedThresh, tSettingsEditorBox::DetailsDelay, &s.AutomarkWatchedThreshold, 85, "50", 75, true},
        {RowSetWatchedThresh, tSettingsEditorBox::DetailsDelay, &s.AutomarkWatchedThreshold, 85, "101", 100, true},
        {RowSetIconBarTrans, tSettingsEditorBox::DetailsDelay, &s.IconBarTrans, 10, "250", 100, true},
        {RowSetIconBarTrans, tSettingsEditorBox::DetailsDelay, &s.IconBarTrans, 100, "100", 100, false},
        {RowSetDetailsDelay, tSettingsEditorBox::DetailsDelay, &s.DetailsDelay, 5, "0", 1, true},
        {RowSetScreenSaverInterval, tSettingsEditorBox::ScreenSaverInterval, &s.ScreenSaverInterval, 3, "3", 3, false},
        {RowSetScreenSaverInterval, tSettingsEditorBox::ScreenSaverInterval, &s.ScreenSaverInterval, 3, "0000", 1, true},
    };
    for (const Case& c : cases) {
        // The reset has to come before the starting value is written, or it would wipe it. It also
        // clears Changed from the case before.
        Settings = tSettings();
        *c.field = c.before;
        SettingsOpenEditor(c.box, c.row, QString(), 40);
        // Empties the box whatever it opened with, so that Enter sees exactly the digits of this
        // case.
        SettingsEditors[c.box].Text.clear();
        Type(c.box, c.typed);
        SettingsDigitBoxEnter(c.box);
        EXPECT_EQ(*c.field, c.after) << c.typed.toStdString();
        EXPECT_EQ(Settings.Changed, c.changed) << c.typed.toStdString();
        EXPECT_EQ(Row, RowSettings);
    }
}

TEST_F(EditorsFixture, ElevenDigitsRaiseAndKeepTheBoxOpen)
{
    const auto box = tSettingsEditorBox::ISOMountTimeout;
    SettingsOpenEditor(box, RowSetISOMTO, QString(), 30);
    // Eleven digits, above the 32-bit maximum of 2147483647. The number is chosen so that dropping
    // its last digit leaves exactly that maximum, the largest value that can still be stored.
    SettingsEditors[box].Text = QStringLiteral("21474836470");
    // Setting Text directly doesn't end the selection. With the opening text still counted as
    // selected, the Back below would erase the whole number and not just its last digit.
    SettingsEditors[box].Selected = false; // typed
    try {
        SettingsDigitBoxEnter(box);
        // Reached only if Enter accepts the number; the conversion has to throw before this line.
        FAIL() << "no conversion error";
    } catch (const EConvertError& e) {
        // The message quotes what was typed, nothing put in front of it.
        EXPECT_EQ(FormatFault(QStringLiteral("SE_ISOMountTimeout"), e),
            QStringLiteral("[SE_ISOMountTimeout] EConvertError: '21474836470' is not a valid integer value"));
    }
    // The conversion fails before anything is stored or closed, so the setting keeps its 30 and
    // the user can correct the text in the open box.
    EXPECT_EQ(Settings.ISOMountTimeout, 30);
    EXPECT_FALSE(Settings.Changed);
    EXPECT_EQ(Row, RowSetISOMTO);
    EXPECT_TRUE(SettingsEditors[box].Visible);
    // Back shortens the number, and the shorter one is stored.
    EXPECT_TRUE(SettingsDigitBoxKey(box, vk::VK_BACK, QChar(0)));
    EXPECT_TRUE(SettingsEditors[box].Visible);
    EXPECT_TRUE(SettingsDigitBoxKey(box, vk::VK_RETURN, QChar(0)));
    EXPECT_EQ(Settings.ISOMountTimeout, 2147483647);
    EXPECT_EQ(Row, RowSettings);
    // After a refusal Clear, Down, Up and Left leave the box, nothing stored.
    for (const quint16 key : {quint16(vk::VK_ESCAPE), quint16(vk::VK_DOWN), quint16(vk::VK_UP), quint16(vk::VK_LEFT)}) {
        // The successful store above set the flag, so it is cleared to show that leaving the box
        // doesn't set it again.
        Settings.Changed = false;
        // 4294967296 is 2 to the power of 32. Cut down to 32 bits it would turn into 0, a value
        // this row accepts, so the refusal shows that the number is checked and not truncated.
        SettingsOpenEditor(box, RowSetISOMTO, QStringLiteral("4294967296"), 30);
        EXPECT_THROW(SettingsDigitBoxEnter(box), EConvertError);
        EXPECT_TRUE(SettingsDigitBoxKey(box, key, QChar(0)));
        EXPECT_FALSE(SettingsEditors[box].Visible) << key;
        EXPECT_EQ(Row, RowSettings);
        EXPECT_EQ(Settings.ISOMountTimeout, 2147483647);
        EXPECT_FALSE(Settings.Changed);
    }
}

TEST_F(EditorsFixture, TextBoxStoresByRowType)
{
    // For the link rows the row type says only address or parameters, and menuRow says which link:
    // addresses sit on rows 7, 9, 11 and 13 for links 8 to 11, parameters on the row below each.
    struct Case
    {
        tRowTypes row;
        int menuRow;
        // Reads the target when called, after Enter, so the text seen is the stored one and not a
        // copy made while the table was built.
        std::function<QString()> field;
    };
    auto& l = Settings.Links;
    const Case cases[] = {
        {RowSetQHBIP, 2, [] { return Settings.QHBNameOrIP; }},
        {RowSetOptions, 9, [] { return Settings.PDVD.OtherOptions; }},
        {RowSetLinkURL, 7, [&l] { return l.Link08.fPath; }},
        {RowSetLinkURL, 9, [&l] { return l.Link09.fPath; }},
        {RowSetLinkURL, 11, [&l] { return l.Link10.fPath; }},
        {RowSetLinkURL, 13, [&l] { return l.Link11.fPath; }},
        {RowSetLinkSearchParams, 8, [&l] { return l.Link08.fParams; }},
        {RowSetLinkSearchParams, 10, [&l] { return l.Link09.fParams; }},
        {RowSetLinkSearchParams, 12, [&l] { return l.Link10.fParams; }},
        {RowSetLinkSearchParams, 14, [&l] { return l.Link11.fParams; }},
    };
    // Holds an equals sign, a semicolon and a blank, and is 10006 characters long. The text has to
    // arrive whole, neither split at a separator nor cut at a length limit.
    const QString text = QStringLiteral("a=b;c ") + QString(10000, QLatin1Char('x'));
    for (const Case& c : cases) {
        Settings = tSettings();
        // Has to be set before Enter, since the call that stores the text takes no argument and
        // finds the link through the cursor.
        MenuRow = c.menuRow;
        SettingsOpenEditor(tSettingsEditorBox::PDVDOptions, c.row, QString(), 0);
        SettingsEditors[tSettingsEditorBox::PDVDOptions].Text = text;
        SettingsTextBoxEnter();
        EXPECT_EQ(c.field(), text) << c.menuRow;
        EXPECT_TRUE(Settings.Changed);
        EXPECT_EQ(Row, RowSettings);
        // The same text again changes nothing.
        Settings.Changed = false;
        // Opened with the value already stored and confirmed untouched, so Enter must compare
        // before it marks the settings changed.
        SettingsOpenEditor(tSettingsEditorBox::PDVDOptions, c.row, text, 0);
        SettingsTextBoxEnter();
        EXPECT_FALSE(Settings.Changed) << c.menuRow;
    }
}

TEST_F(EditorsFixture, ControllerTimeoutMustBeAWholeNumber)
{
    // Letters, a number too large for 32 bits, and a fraction. This box lets such characters in
    // while typing, so the check happens only on Enter.
    for (const QString& bad : {QStringLiteral("abc"), QStringLiteral("99999999999"), QStringLiteral("1.5")}) {
        SettingsOpenEditor(tSettingsEditorBox::PDVDOptions, RowSetQHBTimeout, bad, 0);
        try {
            SettingsTextBoxEnter();
            // Records the failure without leaving the test, so the other bad texts are still
            // tried.
            ADD_FAILURE() << bad.toStdString();
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + bad + "' is not a valid integer value");
        }
        EXPECT_EQ(Settings.QHBTimeout, 1);
        // After the refusal the row type is unchanged, which keeps the box open on the rejected
        // text.
        EXPECT_EQ(Row, RowSetQHBTimeout);
    }
    // An emptied box leaves the time-out as it was.
    SettingsOpenEditor(tSettingsEditorBox::PDVDOptions, RowSetQHBTimeout, QString(), 0);
    // Unlike the digit boxes, where an empty text counts as 0, an empty time-out here is neither
    // an error nor a new value.
    EXPECT_NO_THROW(SettingsTextBoxEnter());
    EXPECT_EQ(Settings.QHBTimeout, 1);
    EXPECT_FALSE(Settings.Changed);
    EXPECT_EQ(Row, RowSettings);
    // The minus sign is accepted as part of a whole number, and the value is stored as typed,
    // without limits.
    SettingsOpenEditor(tSettingsEditorBox::PDVDOptions, RowSetQHBTimeout, QStringLiteral("-5"), 0);
    SettingsTextBoxEnter();
    EXPECT_EQ(Settings.QHBTimeout, -5);
    EXPECT_TRUE(Settings.Changed);
}

// Each choice menu opens on the setting's current value: the item that holds it is the one
// SettingsMenuItemIsCurrent names (the none entry for a remote button set to none).
TEST_F(EditorsFixture, MenusKnowTheirCurrentItem)
{
    Settings.Player4EncMedia = W10MTV;
    Settings.Player4DVDEpisodes = VLC;
    Settings.PDVD.LaunchProgram = tPDVDLP::PowerCinema;
    // Lower case on purpose: the menu shows "K:\", so the comparison has to ignore case and look
    // at the letter alone.
    Settings.VCDDriveLetter = QStringLiteral("k");
    Settings.Language = QStringLiteral("Deutsch");
    Settings.TGXSkin = QStringLiteral("Night");
    Settings.CoverProfile = QStringLiteral("Posters");
    Settings.ButtonLaunch = QStringLiteral("Green");
    // The none entry has to be found for the literal word, for the translated word set on the next
    // line, and for the music button, whose setting is left as it starts.
    Settings.ButtonClose = QStringLiteral("None");
    Settings.ButtonMovie = Translation->fNone;
    Settings.Links.Link02.fType = tLinkTypes::ltApp;
    Settings.Links.Link02.fId = QStringLiteral("steam");
    Settings.Links.Link08.fType = tLinkTypes::ltCustom_URL;
    // One menu entry as it is shown. The tag is filled only for link entries, which are known by
    // preset id or type name and not by their caption.
    struct Case
    {
        tRowTypes row;
        int menuRow, menuCol, index;
        QString text, tag;
        bool current;
    };
    // Row type and cursor cell together choose the setting that is compared. For players, row 4
    // column 0 is the encoded media player and row 1 column 1 the one for DVD episodes. For links,
    // row 2 column 0 is link 2, while row 4 holds link 8 in column 0 and link 9 in column 1. That
    // is why the same custom menu marks "Custom URL" in one column and the none entry in the
    // other.
    const Case cases[] = {
        {RowSetPlayer, 4, 0, 8, "Win10 Movies && TV", "", true},
        {RowSetPlayer, 4, 0, 0, "PowerDVD", "", false},
        {RowSetPlayer2, 1, 1, 5, "VideoLAN/VLC", "", true},
        {RowSetPDVDLP, 8, 1, 2, "PowerCinema", "", true},
        {RowSetPDVDLP, 8, 1, 0, "PowerDVD", "", false},
        {RowSetDrive, 6, 0, 1, "K:\\", "", true},
        {RowSetDrive, 6, 0, 0, "J:\\", "", false},
        {RowSetLanguage, 1, 0, 1, "Deutsch", "", true},
        {RowSetLanguage, 1, 0, 0, "English", "", false},
        {RowSetTGXSkin, 3, 1, 0, "Night", "", true},
        {RowSetCoverProfile, 3, 0, 3, "Posters", "", true},
        {RowSetMCELaunch, 2, 0, 3, "Green", "", true},
        {RowSetMCELaunch, 2, 0, 0, Translation->fNone, "", false},
        {RowSetMCEClose, 5, 0, 0, Translation->fNone, "", true},
        {RowSetMCEMovie, 3, 0, 0, Translation->fNone, "", true},
        {RowSetMCEMusic, 4, 0, 0, Translation->fNone, "", true}, // an empty setting
        {RowSetLinkType, 2, 0, 4, "Steam", "steam", true},
        {RowSetLinkType, 2, 0, 0, Translation->fNone, "ltNone", false},
        {RowSetLinkTypeCustom, 4, 0, 2, "Custom URL", "ltCustom_URL", true},
        {RowSetLinkTypeCustom, 4, 1, 0, Translation->fNone, "ltNone", true}, // link 9 is none
    };
    for (const Case& c : cases) {
        // The check takes no cell as an argument, so the cursor has to be in place before the
        // call.
        MenuRow = c.menuRow;
        MenuCol = c.menuCol;
        EXPECT_EQ(SettingsMenuItemIsCurrent(c.row, c.index, c.text, c.tag), c.current) << c.text.toStdString() << " " << int(c.row);
    }
}

// Back and Clear leave the icon list without choosing.
TEST(SettingsIconList, BackAndClearLeaveWithoutChoosing)
{
    ui::TControl overlay(nullptr, QStringLiteral("Rectangle_Settings_Background"));
    tSettingsIconList* list = CreateSettingsEditors(&overlay).Settings_ComboBox;
    QStringList seen;
    // Both callbacks write to one list, so the final comparison shows which of them ran for each
    // key, in order, and that no key ran both.
    list->OnClosePopup = [&seen] { seen << "chosen"; };
    list->OnCancel = [&seen] { seen << "cancelled"; };
    for (const Qt::Key k : {Qt::Key_Backspace, Qt::Key_Escape, Qt::Key_Return}) {
        QKeyEvent key(QEvent::KeyPress, k, Qt::NoModifier);
        // The event goes straight to the list's handler, so neither a window nor keyboard focus is
        // needed. True means the list used the key up.
        EXPECT_TRUE(list->FocusKeyDown(&key));
    }
    EXPECT_EQ(seen, QStringList({"cancelled", "cancelled", "chosen"}));
}

TEST_F(EditorsFixture, ControllerPageOpensItsEditorsLeftOfTheLabelEnd)
{
    Settings.QHBNameOrIP = QStringLiteral("server");
    Settings.QHBTimeout = 15;
    MenuRow = 2;
    // Opening an editor isn't a change yet, so the page answers false even though the box is now
    // showing.
    EXPECT_FALSE(NewSettingsOverlayPage(0)->ActOnCell(2, 0));
    // A reference to the shared item, not a copy, so the checks after the second opening read the
    // new text and offset through it.
    const tSettingsEditorItem& box = SettingsEditors[tSettingsEditorBox::PDVDOptions];
    EXPECT_EQ(Row, RowSetQHBIP);
    EXPECT_TRUE(box.Visible);
    EXPECT_EQ(box.Text, QStringLiteral("server"));
    // The offset grows by 11.85 for each character of the value: "server" has six, giving 71.1,
    // and "15" further down has two, giving 23.7.
    EXPECT_DOUBLE_EQ(box.Offset, 6 * 11.85);
    EXPECT_EQ(box.AnchorRow, 2);
    // Puts the row type back by hand, as leaving the first editor would, before the second one is
    // opened.
    Row = RowSettings;
    MenuRow = 3;
    NewSettingsOverlayPage(0)->ActOnCell(3, 0);
    EXPECT_EQ(Row, RowSetQHBTimeout);
    EXPECT_EQ(box.Text, QStringLiteral("15"));
    EXPECT_DOUBLE_EQ(box.Offset, 2 * 11.85);
    EXPECT_FALSE(Settings.Changed);
}

TEST_F(EditorsFixture, TestRowsDrawTheTestingTextBeforeTheTest)
{
    // Fills the overlay's model first, because the draw callback below reads cells 4 and 5 from
    // it. The page is a temporary that lives until the end of this statement.
    ShowSettingsModel(SettingsOverlayModel, NewSettingsOverlayPage(0).get());
    QStringList seen;
    // Notes the text of both test rows at the moment of drawing. Draws and service calls go into
    // the same list, so their order can be checked.
    SettingsDrawNow() = [&seen] { seen << SettingsOverlayModel.Cell(4, 0)->Text + "|" + SettingsOverlayModel.Cell(5, 0)->Text; };
    Fakes().SyncUserDB = [&seen](bool test) { seen << QStringLiteral("SyncUserDB:%1").arg(test); };
    MenuRow = 4;
    EXPECT_FALSE(NewSettingsOverlayPage(0)->ActOnCell(4, 0));
    const QString testing = Translation->fTestingPleaseWait;
    // Stops the test if an entry is missing, since the next lines index into the list. Two entries
    // mean one draw and one call, with the waiting text already in the row when it was drawn.
    ASSERT_EQ(seen.size(), 2);
    EXPECT_TRUE(seen[0].startsWith(testing + "|"));
    EXPECT_EQ(seen[1], QStringLiteral("SyncUserDB:1"));

    // The share test: the row shows the waiting text, then runs the artwork cache's share test.
    seen.clear();
    Fakes().QHBShareConnectivityTest = [&seen] { seen << QStringLiteral("QHBShareConnectivityTest"); };
    MenuRow = 5;
    EXPECT_FALSE(NewSettingsOverlayPage(0)->ActOnCell(5, 0));
    ASSERT_EQ(seen.size(), 2);
    // The share test's row is the second half of the joined text, hence the end is compared here
    // and the start for the database test.
    EXPECT_TRUE(seen[0].endsWith("|" + testing));
    EXPECT_EQ(seen[1], QStringLiteral("QHBShareConnectivityTest"));
    EXPECT_FALSE(Settings.Changed);
}

TEST_F(EditorsFixture, IconListStoresTheChosenIcon)
{
    auto& combo = SettingsEditors[tSettingsEditorBox::ComboBox];
    MenuRow = 10; // link 9's icon row
    combo.Visible = true;
    combo.Items = {QStringLiteral("a.png"), QStringLiteral("b.png")};
    // Index 1 picks "b.png", the second entry. The link that receives it follows from the cursor
    // row set above.
    combo.ItemIndex = 1;
    SettingsComboClosed();
    EXPECT_EQ(Settings.Links.Link09.fIcon, QStringLiteral("b.png"));
    EXPECT_TRUE(Settings.Changed);
    // A new icon also asks for the artwork to be loaded again, which Changed alone doesn't say.
    EXPECT_TRUE(Settings.ReloadArt);
    EXPECT_FALSE(combo.Visible);
    // The same icon, or an empty list, stores nothing.
    Settings.Changed = Settings.ReloadArt = false;
    SettingsComboClosed();
    combo.Items.clear();
    // -1 means no selection, so there is no item whose name could be stored.
    combo.ItemIndex = -1;
    SettingsComboClosed();
    EXPECT_FALSE(Settings.Changed);
    EXPECT_FALSE(Settings.ReloadArt);
    EXPECT_EQ(Row, RowSettings);
}

// A long icon list shows only the rows that fit its box (eight of 30 pixels in 240) and scrolls
// them with the selection, so it never draws past the box over the overlay's bottom.
TEST(SettingsIconList, ALongListShowsTheRowsThatFitAndFollowsTheSelection)
{
    ui::TControl overlay(nullptr, QStringLiteral("Rectangle_Settings_Background"));
    overlay.SetBounds(0, 0, 1920, 1080);
    tSettingsIconList* list = CreateSettingsEditors(&overlay).Settings_ComboBox;
    list->SetVisible(true);
    QStringList items;
    // Two-digit numbers with a leading zero give every entry its own name, LinkIcon_00.png to
    // LinkIcon_29.png, so a shown row can be told from its neighbours.
    for (int i = 0; i < 30; ++i)
        items << QStringLiteral("LinkIcon_%1.png").arg(i, 2, 10, QLatin1Char('0'));
    list->SetItems(items);
    // Collects the texts of the visible rows and, on each call, also checks that every one of them
    // lies within the list's height. Names come in the order of the child items, which the
    // comparisons expect to be the order of the list.
    const auto shown = [list] {
        QStringList names;
        for (QGraphicsItem* item : list->childItems())
            if (auto* row = dynamic_cast<ui::TText*>(item); row && row->isVisible()) {
                EXPECT_GE(row->Y(), 0);
                EXPECT_LE(row->Y() + row->Height(), list->Height());
                names << row->Text();
            }
        return names;
    };
    const auto down = [list](int Times) {
        for (int i = 0; i < Times; ++i) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            list->FocusKeyDown(&key);
        }
    };
    // The presses add up from case to case. The selection goes to 0, 7, 8, 20 and then 29, where
    // the last twenty presses stop at the final item. Eight rows fit, so index 7 still shows from
    // 0, index 8 shows from 1, and index 29 from 22.
    const struct
    {
        int downs;
        int first;
    } cases[] = {{0, 0}, {7, 0}, {1, 1}, {12, 13}, {20, 22}};
    list->SetItemIndex(0);
    for (const auto& c : cases) {
        down(c.downs);
        SCOPED_TRACE(list->ItemIndex());
        EXPECT_EQ(shown(), items.mid(c.first, 8));
    }
    EXPECT_EQ(list->ItemIndex(), 29);
    // Up from the end: the selected row stays the last one shown.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    // The selection moves to 28 and the shown rows become 21 to 28, although 28 was already
    // visible in 22 to 29.
    list->FocusKeyDown(&up);
    EXPECT_EQ(shown(), items.mid(21, 8));
    // A short list shows every row.
    list->SetItems(items.mid(0, 3));
    // The list was scrolled far down before it got only three items, so the first row shown has to
    // return to 0.
    list->SetItemIndex(2);
    EXPECT_EQ(shown(), items.mid(0, 3));
}

TEST_F(EditorsFixture, PlayerItemsByCursorCell)
{
    // One menu pick at a cursor cell. The index is also the number of the player in tPlayers,
    // which is how the expected value is formed below.
    struct Case
    {
        int row, col, index;
        std::function<tPlayers()> field;
        bool changed;
    };
    // The row chooses the kind of media and column 1 its episodes: row 1 is DVDs, row 2 Blu-rays,
    // row 3 UHD and row 4 encoded media.
    const Case cases[] = {
        {1, 0, 5, [] { return Settings.Player4DVDs; }, true},
        {1, 1, 1, [] { return Settings.Player4DVDEpisodes; }, true},
        {2, 0, 2, [] { return Settings.Player4BluRays; }, true},
        {2, 1, 7, [] { return Settings.Player4BluRayEpisodes; }, true},
        {3, 0, 4, [] { return Settings.Player4UHD; }, true},
        {4, 0, 5, [] { return Settings.Player4EncMedia; }, true},
        {1, 0, 0, [] { return Settings.Player4DVDs; }, false}, // the current player
        {1, 0, 8, [] { return Settings.Player4DVDs; }, false}, // not in the disc menu
        {4, 0, 8, [] { return Settings.Player4EncMedia; }, false},
    };
    for (const Case& c : cases) {
        Settings = tSettings();
        MenuCat = 6;
        MenuRow = c.row;
        MenuCol = c.col;
        // Read after the reset and before the pick, so a refused index can be checked to leave the
        // player as it was.
        const tPlayers before = c.field();
        EXPECT_EQ(SettingsChoosePlayer(c.index), c.changed) << c.row << c.col << c.index;
        EXPECT_EQ(c.field(), c.changed ? tPlayers(c.index) : before);
    }
}

TEST_F(EditorsFixture, ItemHandlersChangeOnlyANewValue)
{
    EXPECT_FALSE(SettingsChoosePDVDLP(QStringLiteral("PowerDVDCinema")));
    EXPECT_TRUE(SettingsChoosePDVDLP(QStringLiteral("PowerCinema")));
    EXPECT_EQ(Settings.PDVD.LaunchProgram, PowerCinema);
    // PowerCinema is stored by now, so false here means that a name matching no program is
    // refused, not that it is the current one.
    EXPECT_FALSE(SettingsChoosePDVDLP(QStringLiteral("Nothing")));
    // The calls build on one another without a reset: the first K is new, the second is already
    // stored and reports no change.
    EXPECT_TRUE(SettingsChooseDrive(QStringLiteral("K")));
    EXPECT_EQ(Settings.VCDDriveLetter, QStringLiteral("K"));
    EXPECT_FALSE(SettingsChooseDrive(QStringLiteral("K")));
    EXPECT_FALSE(SettingsChooseCoverProfile(Settings.CoverProfile));
    EXPECT_TRUE(SettingsChooseCoverProfile(QStringLiteral("Glass")));
    EXPECT_FALSE(SettingsChooseSkin(Settings.TGXSkin));
    EXPECT_TRUE(SettingsChooseSkin(QStringLiteral("Dark")));
    EXPECT_TRUE(SettingsChooseMCEButton(tMCEButtonRole::Launch, QStringLiteral("Green")));
    EXPECT_FALSE(SettingsChooseMCEButton(tMCEButtonRole::Launch, QStringLiteral("Green")));
    EXPECT_TRUE(SettingsChooseMCEButton(tMCEButtonRole::Close, Translation->fNone)); // stored as shown
    EXPECT_EQ(Settings.ButtonClose, Translation->fNone);
    EXPECT_TRUE(SettingsChooseMCEButton(tMCEButtonRole::Movie, QStringLiteral("Blue")));
    EXPECT_TRUE(SettingsChooseMCEButton(tMCEButtonRole::Music, QStringLiteral("Red")));
    // Joining the three fields checks in one go that each role wrote to its own button: Blue for
    // movie, Red for music, Green for launch.
    EXPECT_EQ(Settings.ButtonMovie + Settings.ButtonMusic + Settings.ButtonLaunch, QStringLiteral("BlueRedGreen"));
    EXPECT_FALSE(SettingsChooseLanguage(Settings.Language));
}

TEST_F(EditorsFixture, LinkRuleOverTheTypes)
{
    // The presets offered by the link menu. They are given two per type so that a switch within
    // one type can be tried, and app2 has no icon or path.
    LinkOptions.fLinks = {
        {QStringLiteral("app1"), tLinkTypes::ltApp, QStringLiteral("App 1"), QStringLiteral("a.png"), QStringLiteral("/usr/bin/a"), {}},
        {QStringLiteral("app2"), tLinkTypes::ltApp, QStringLiteral("App 2"), {}, {}, {}},
        {QStringLiteral("shw1"), tLinkTypes::ltShw, QStringLiteral("Show 1"), {}, QStringLiteral("https://one"), {}},
        {QStringLiteral("shw2"), tLinkTypes::ltShw, QStringLiteral("Show 2"), {}, QStringLiteral("https://two"), {}},
    };
    struct Case
    {
        tLink before;
        QString tag;
        bool changed;
        tLinkTypes type;
        QString id;
    };
    const tLink none;
    tLink app1 = LinkOptions.fLinks[0];
    tLink shw1 = LinkOptions.fLinks[2];
    tLink custom;
    custom.fType = tLinkTypes::ltCustom_URL;
    custom.fPath = QStringLiteral("https://my.site/");
    // A pick counts as new when the type or the preset id differs, so shw1 to shw2 is a change
    // although both are ltShw. Tags that name a type, such as "ltNone", leave the id empty. A tag
    // that matches no preset leaves the link as it was.
    const Case cases[] = {
        {none, "ltNone", false, tLinkTypes::ltNone, ""},
        {none, "app1", true, tLinkTypes::ltApp, "app1"},
        {app1, "app1", false, tLinkTypes::ltApp, "app1"},
        {app1, "app2", true, tLinkTypes::ltApp, "app2"},
        {shw1, "shw2", true, tLinkTypes::ltShw, "shw2"}, // one "Show URLs" preset for another
        {shw1, "shw1", false, tLinkTypes::ltShw, "shw1"},
        {custom, "ltCustom_URL", false, tLinkTypes::ltCustom_URL, ""}, // keeps the address
        {custom, "ltCustom_App", true, tLinkTypes::ltCustom_App, ""},
        {app1, "ltNone", true, tLinkTypes::ltNone, ""},
        {app1, "missing", false, tLinkTypes::ltApp, "app1"},
    };
    for (const Case& c : cases) {
        Settings = tSettings();
        MenuCat = 9;
        MenuRow = 4; // link 8
        MenuCol = 0;
        Settings.Links.Link08 = c.before;
        EXPECT_EQ(SettingsChooseLink(c.tag), c.changed) << c.tag.toStdString();
        EXPECT_EQ(Settings.ReloadArt, c.changed);
        EXPECT_EQ(Settings.Links.Link08.fType, c.type) << c.tag.toStdString();
        EXPECT_EQ(Settings.Links.Link08.fId, c.id);
    }
    // Reads what the last case of the table left behind: "missing" was refused, so link 8 still
    // holds app1 with its path. Another case added at the end would change this.
    EXPECT_EQ(Settings.Links.Link08.fPath, QStringLiteral("/usr/bin/a"));
    Settings.Links.Link08 = none;
    // Starting from no link, a custom type fills in a sample text for the user to replace. Going
    // on from custom program to custom URL replaces that sample and sets sample parameters too.
    SettingsChooseLink(QStringLiteral("ltCustom_App"));
    EXPECT_EQ(Settings.Links.Link08.fPath, QStringLiteral("Select EXE to run"));
    SettingsChooseLink(QStringLiteral("ltCustom_URL"));
    EXPECT_EQ(Settings.Links.Link08.fPath, QStringLiteral("https://www.example.com/movies"));
    EXPECT_EQ(Settings.Links.Link08.fParams, QStringLiteral("example"));
    // A cell without a target changes nothing.
    MenuRow = 6;
    EXPECT_FALSE(SettingsChooseLink(QStringLiteral("app1")));
    // The fixture doesn't reset LinkOptions, so the presets are removed here to keep them out of
    // later tests.
    LinkOptions.fLinks.clear();
}

TEST(SettingsFileList, FindsTheSameFilesWithAndWithoutTheSeparator)
{
    QTemporaryDir dir;
    // The names cover an ending in capitals, one that doesn't match the pattern, and a blank
    // inside a name.
    for (const char* f : {"one.png", "two.PNG", "three.jpg", "with blank.png", "Alpha.png"}) {
        QFile file(dir.filePath(QString::fromLatin1(f)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A folder whose name matches the pattern, to show that only files are listed.
    QDir().mkpath(dir.filePath("folder.png"));
    QStringList a, b, missing;
    GetFileList(a, dir.path(), QStringLiteral("*.png"));
    GetFileList(b, dir.path() + QLatin1Char('/'), QStringLiteral("*.png"));
    // In name order without regard to case.
    EXPECT_EQ(a, QStringList({"Alpha.png", "one.png", "two.PNG", "with blank.png"}));
    EXPECT_EQ(a, b);
    // An entry put in beforehand shows that a folder that doesn't exist neither raises an error
    // nor empties the caller's list.
    missing << QStringLiteral("kept");
    GetFileList(missing, dir.filePath("nothing"), QStringLiteral("*.png"));
    EXPECT_EQ(missing, QStringList({"kept"}));
}

} // namespace

namespace {

TEST_F(EditorsFixture, GenreMappingCellOpensANewWindowEachTime)
{
    // Counts the visible genre windows among the application's top-level widgets. The condition
    // adds 1 or 0 for each.
    auto windows = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<TForm_GenreMapping*>(w) != nullptr && w->isVisible();
        return n;
    };
    // Windows may be open already, so the test compares the difference and not the total.
    const int before = windows();
    MenuCat = 2;
    MenuRow = 14;
    MenuCol = 0;
    EXPECT_FALSE(NewSettingsOverlayPage(2)->ActOnCell(14, 0));
    EXPECT_FALSE(NewSettingsOverlayPage(2)->ActOnCell(14, 0));
    EXPECT_EQ(windows(), before + 2);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr); // not modal
    // Closes the genre windows again so that they don't stay open for later tests. The loop walks
    // the list returned by Qt, not a live view of the open windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<TForm_GenreMapping*>(w))
            w->close();
    EXPECT_FALSE(Settings.Changed);
}

} // namespace
