/*
 * Keeps the state of the in-place editors and stores what they and the choice menus yield, without
 * touching a widget. Opening an editor puts its row type in Row and its value in SettingsEditors;
 * keys then pass through the digit-box or text-box handler until Enter or a leaving key closes it.
 * Enter picks the target field by Row, and for links by MenuRow as well, so neither may change
 * while a box is open. The editors set Settings.Changed themselves, whereas the menu handlers only
 * return whether something changed.
 */
#include "frontend/settings/TGX_SettingsEditors.h"

#include "frontend/data/TGX_Languages.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/Exceptions.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>
#include <limits>

namespace {

// The text as a 32-bit integer; anything else (an empty text too) raises the conversion
// error the boxes report, quoting the text as typed.
std::int32_t WholeNumber(const QString& Text)
{
    bool ok = false;
    // Read as 64 bits and then checked against the 32-bit range, so 3000000000 is refused instead
    // of wrapping to a negative number. Spaces around the number are accepted, but not within it.
    const qlonglong v = Text.trimmed().toLongLong(&ok);
    if (!ok || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw EConvertError(QLatin1Char('\'') + Text + QStringLiteral("' is not a valid integer value"));
    return std::int32_t(v);
}

bool IsArrow(quint16 Key)
{
    return Key == vk::VK_LEFT || Key == vk::VK_RIGHT || Key == vk::VK_UP || Key == vk::VK_DOWN;
}

// The player setting behind the cursor's cell, or nullptr for a cell without one. Storing a choice
// and marking the current menu item both use it, so the two cannot disagree.
tPlayers* PlayerField()
{
    if (MenuCol == 0) {
        switch (MenuRow) {
        case 1: return &Settings.Player4DVDs;
        case 2: return &Settings.Player4BluRays;
        case 3: return &Settings.Player4UHD;
        case 4: return &Settings.Player4EncMedia;
        default: return nullptr;
        }
    }
    if (MenuCol == 1) {
        if (MenuRow == 1)
            return &Settings.Player4DVDEpisodes;
        if (MenuRow == 2)
            return &Settings.Player4BluRayEpisodes;
    }
    return nullptr;
}

// A button setting names no button when it is empty, "None" or the translated none text.
bool NoButton(const QString& Name)
{
    // Translation is read at each call, so besides the literal "None" only the none text of the
    // current language counts.
    return Name.isEmpty() || Name == QLatin1String("None") || Name == Translation->fNone;
}

void Close(tSettingsEditorBox Box)
{
    // Text stays in the hidden item; the next opening overwrites it.
    SettingsEditors[Box].Visible = false;
    Row = RowSettings;
}

bool StoreText(QString& Field, const QString& Text)
{
    // The comparison respects case, so a change of case alone is stored and reported.
    if (Field == Text)
        return false;
    Field = Text;
    return true;
}

tLink* LinkOfSubRow(int Row)
{
    // Each custom link owns two rows. The odd one holds its path; the even one its parameters or
    // its icon, depending on the link. Callers check the parity themselves, because both rows lead
    // to the same link here.
    switch (Row) {
    case 7:
    case 8: return &Settings.Links.Link08;
    case 9:
    case 10: return &Settings.Links.Link09;
    case 11:
    case 12: return &Settings.Links.Link10;
    case 13:
    case 14: return &Settings.Links.Link11;
    default: return nullptr;
    }
}

} // namespace

QString SettingsEditorName(tSettingsEditorBox Box)
{
    switch (Box) {
    case tSettingsEditorBox::ISOMountTimeout: return QStringLiteral("Settings_Edit_ISOMountTimeout");
    case tSettingsEditorBox::DetailsDelay: return QStringLiteral("Settings_Edit_DetailsDelay");
    case tSettingsEditorBox::ScreenSaverInterval: return QStringLiteral("Settings_Edit_ScreenSaverInterval");
    case tSettingsEditorBox::PDVDOptions: return QStringLiteral("Settings_Edit_PDVDOptions");
    case tSettingsEditorBox::ComboBox: return QStringLiteral("Settings_ComboBox");
    }
    return QString();
}

double SettingsCharOffset(const QString& Value)
{
    // A value of four characters gives 47.4 units.
    return 11.85 * double(Value.size());
}

void SettingsOpenEditor(tSettingsEditorBox Box, tRowTypes RowType, const QString& Value, double Offset)
{
    Row = RowType;
    tSettingsEditorItem& e = SettingsEditors[Box];
    e.Visible = true;
    e.Text = Value;
    // The cell is copied, so the editor keeps its place even if the cursor moves. Items and
    // ItemIndex are left alone; the combo box's list has to be filled separately.
    e.AnchorRow = MenuRow;
    e.AnchorCol = MenuCol;
    e.Offset = Offset;
    e.Selected = true;
}

void SettingsCloseEditors()
{
    // Unlike Close, this leaves Row as it is.
    for (tSettingsEditorItem& e : SettingsEditors.Box)
        e.Visible = false;
}

void SettingsCancelEditor(tSettingsEditorBox Box)
{
    Close(Box);
}

bool SettingsEditorCommonKey(tSettingsEditorBox Box, quint16 Key)
{
    tSettingsEditorItem& e = SettingsEditors[Box];
    if (Key == vk::VK_BACK || Key == vk::VK_BROWSER_BACK) {
        // The empty test comes first, so a box opened on an empty value closes at the first Back.
        // Opened on "120", the first Back clears it all and the second leaves. Once Selected is
        // false, "120" shrinks to "12", "1" and nothing before a further Back leaves.
        if (e.Text.isEmpty())
            Close(Box);
        else if (e.Selected)
            e.Text.clear();
        else
            e.Text.chop(1);
        e.Selected = false;
        return true;
    }
    if (Key == vk::VK_ESCAPE || IsArrow(Key)) {
        Close(Box);
        return true;
    }
    return false;
}

bool SettingsDigitBoxKey(tSettingsEditorBox Box, quint16 Key, QChar Char)
{
    // A conversion error from Enter passes straight through to the caller.
    if (Key == vk::VK_RETURN) {
        SettingsDigitBoxEnter(Box);
        return true;
    }
    // The shared keys have to be handled before the digit test below, which would swallow Back,
    // Escape and the arrows without effect.
    if (SettingsEditorCommonKey(Box, Key))
        return true;
    // Only digits are typed: letters and pasting keys are discarded.
    return !(Key == 0 && Char >= QLatin1Char('0') && Char <= QLatin1Char('9'));
}

bool SettingsTextBoxKey(quint16 Key)
{
    if (Key == vk::VK_RETURN) {
        SettingsTextBoxEnter();
        return true;
    }
    return SettingsEditorCommonKey(tSettingsEditorBox::PDVDOptions, Key);
}

void SettingsDigitBoxEnter(tSettingsEditorBox Box)
{
    const QString text = SettingsEditors[Box].Text;
    // Converted before the field is chosen, so a failure leaves both the settings and the open box
    // alone. An empty text counts as 0 and is then limited like any other number: the watched
    // threshold becomes 75.
    const std::int32_t typed = text.isEmpty() ? 0 : WholeNumber(text);
    std::int32_t* field = nullptr;
    // The full 32-bit range means no limit; a case narrows it where its setting has bounds.
    std::int32_t low = std::numeric_limits<std::int32_t>::min(), high = std::numeric_limits<std::int32_t>::max();
    // Row decides, not Box, because one box can serve several settings.
    switch (Row) {
    case RowSetISOMTO: field = &Settings.ISOMountTimeout; break;
    case RowSetRFPD: field = &Settings.RedFoxDelay; break;
    case RowSetWatchedThresh:
        field = &Settings.AutomarkWatchedThreshold;
        low = 75;
        high = 100;
        break;
    case RowSetIconBarTrans:
        field = &Settings.IconBarTrans;
        low = 0;
        high = 100;
        break;
    case RowSetDetailsDelay:
        field = &Settings.DetailsDelay;
        low = 1;
        break;
    case RowSetScreenSaverInterval:
        field = &Settings.ScreenSaverInterval;
        low = 1;
        break;
    default: break;
    }
    // For the watched threshold, 50 is stored as 75 and 150 as 100. A Row without a case stores
    // nothing, but the box still closes.
    if (field) {
        if (typed != *field)
            Settings.Changed = true;
        *field = std::clamp(typed, low, high);
    }
    Close(Box);
}

void SettingsTextBoxEnter()
{
    const QString text = SettingsEditors[tSettingsEditorBox::PDVDOptions].Text;
    bool changed = false;
    switch (Row) {
    case RowSetQHBIP: changed = StoreText(Settings.QHBNameOrIP, text); break;
    case RowSetQHBTimeout: {
        if (text.trimmed().isEmpty())
            break; // emptied: the time-out stays as it was
        // When this throws, Close is not reached and the box stays open with the text in it.
        const std::int32_t v = WholeNumber(text);
        changed = v != Settings.QHBTimeout;
        Settings.QHBTimeout = v;
        break;
    }
    case RowSetOptions: changed = StoreText(Settings.PDVD.OtherOptions, text); break;
    case RowSetLinkURL:
        // URLs belong to the odd rows: row 9 writes the path of Link09. Search parameters belong
        // to the even ones: row 10 writes that link's fParams.
        if (MenuRow % 2 == 1)
            if (tLink* l = LinkOfSubRow(MenuRow))
                changed = StoreText(l->fPath, text);
        break;
    case RowSetLinkSearchParams:
        if (MenuRow % 2 == 0)
            if (tLink* l = LinkOfSubRow(MenuRow))
                changed = StoreText(l->fParams, text);
        break;
    default: break;
    }
    if (changed)
        Settings.Changed = true;
    Close(tSettingsEditorBox::PDVDOptions);
}

void SettingsComboClosed()
{
    tSettingsEditorItem& combo = SettingsEditors[tSettingsEditorBox::ComboBox];
    // Icons sit on even rows; on an odd row there is no link, and the list closes without storing.
    tLink* link = MenuRow % 2 == 0 ? LinkOfSubRow(MenuRow) : nullptr;
    // ItemIndex is -1 while nothing is chosen, and an index past the end of the list is ignored
    // too.
    if (link && combo.ItemIndex >= 0 && combo.ItemIndex < combo.Items.size()) {
        const QString icon = combo.Items.at(combo.ItemIndex);
        if (icon != link->fIcon) {
            link->fIcon = icon;
            Settings.Changed = true;
            Settings.ReloadArt = true;
        }
    }
    Row = RowSettings;
    combo.Visible = false;
}

bool SettingsChoosePlayer(int Index)
{
    tPlayers* field = PlayerField();
    // Row 4 of the first column is the encoded-media cell. The limit depends on it and is checked
    // before the cast to tPlayers, which keeps the cast in range.
    const bool encoded = MenuRow == 4 && MenuCol == 0;
    // The disc menu lists the first eight players, the encoded-media menu all nine.
    if (!field || Index < 0 || Index > (encoded ? int(W10MTV) : int(TMT)) || int(*field) == Index)
        return false;
    *field = tPlayers(Index);
    return true;
}

bool SettingsMenuItemIsCurrent(tRowTypes RowType, int Index, const QString& Text, const QString& Tag)
{
    const auto& s = Settings;
    switch (RowType) {
    case RowSetPlayer:
    case RowSetPlayer2: {
        const tPlayers* field = PlayerField();
        return field && int(*field) == Index;
    }
    case RowSetPDVDLP: return Text == PDVDLPName(s.PDVD.LaunchProgram);
    // Only the first letter is compared, because SettingsChooseDrive stores no more than that: "E"
    // matches an item starting with "e:". The empty test is needed since every text starts with an
    // empty one.
    case RowSetDrive: return !s.VCDDriveLetter.isEmpty() && Text.startsWith(s.VCDDriveLetter.left(1), Qt::CaseInsensitive);
    case RowSetCoverProfile: return Text == s.CoverProfile;
    case RowSetLanguage: return Text == s.Language;
    case RowSetTGXSkin: return Text == s.TGXSkin;
    case RowSetMCELaunch:
    case RowSetMCEMovie:
    case RowSetMCEMusic:
    case RowSetMCEClose: {
        // The last branch can only be the close button, as the case labels admit just these four
        // row types.
        const QString& name = RowType == RowSetMCELaunch ? s.ButtonLaunch
            : RowType == RowSetMCEMovie                  ? s.ButtonMovie
            : RowType == RowSetMCEMusic                  ? s.ButtonMusic
                                                         : s.ButtonClose;
        // The none entry is the first of each button menu.
        return NoButton(name) ? Index == 0 : Text == name;
    }
    case RowSetLinkType:
    case RowSetLinkTypeCustom: {
        const tLink* link = SettingsLinkMenuTarget();
        // An item without a tag is never marked as current.
        if (!link || Tag.isEmpty())
            return false;
        switch (link->fType) {
        case tLinkTypes::ltNone: return Tag == QLatin1String("ltNone");
        case tLinkTypes::ltCustom_App: return Tag == QLatin1String("ltCustom_App");
        case tLinkTypes::ltCustom_URL: return Tag == QLatin1String("ltCustom_URL");
        default: return !link->fId.isEmpty() && Tag == link->fId;
        }
    }
    default: return false;
    }
}

bool SettingsChoosePDVDLP(const QString& Name)
{
    // Goes from the shown name back to the enum value by comparing PDVDLPName of each; a name that
    // matches none changes nothing. The value is stored, not the text.
    for (int i = 0; i < EnumCount<tPDVDLP>(); ++i)
        if (PDVDLPName(tPDVDLP(i)) == Name) {
            if (Settings.PDVD.LaunchProgram == tPDVDLP(i))
                return false;
            Settings.PDVD.LaunchProgram = tPDVDLP(i);
            return true;
        }
    return false;
}

bool SettingsChooseDrive(const QString& Letter)
{
    // "E:" is stored as "E".
    return StoreText(Settings.VCDDriveLetter, Letter.left(1));
}

bool SettingsChooseCoverProfile(const QString& Name)
{
    return StoreText(Settings.CoverProfile, Name);
}

bool SettingsChooseLanguage(const QString& Name)
{
    // The languages are loaded again only after a real change; choosing the current one does no
    // work.
    if (!StoreText(Settings.Language, Name))
        return false;
    LoadLanguages(QString()); // the overlay repaints in the new language
    return true;
}

bool SettingsChooseSkin(const QString& Name)
{
    return StoreText(Settings.TGXSkin, Name);
}

bool SettingsChooseMCEButton(tMCEButtonRole Role, const QString& Name)
{
    switch (Role) {
    case tMCEButtonRole::Launch: return StoreText(Settings.ButtonLaunch, Name);
    case tMCEButtonRole::Movie: return StoreText(Settings.ButtonMovie, Name);
    case tMCEButtonRole::Music: return StoreText(Settings.ButtonMusic, Name);
    case tMCEButtonRole::Close: return StoreText(Settings.ButtonClose, Name);
    }
    return false;
}

tLink* SettingsLinkMenuTarget()
{
    // The first column's rows 2 to 5 give Link02, Link04, Link08 and Link10; the second column's
    // rows 1 to 5 give Link01, Link03, Link06, Link09 and Link11. Link05 and Link07 cannot be
    // reached from here. This numbering differs from LinkOfSubRow: Link08 is row 4 here, but rows
    // 7 and 8 there.
    auto& l = Settings.Links;
    if (MenuCol == 0) {
        switch (MenuRow) {
        case 2: return &l.Link02;
        case 3: return &l.Link04;
        case 4: return &l.Link08;
        case 5: return &l.Link10;
        default: return nullptr;
        }
    }
    if (MenuCol == 1) {
        switch (MenuRow) {
        case 1: return &l.Link01;
        case 2: return &l.Link03;
        case 3: return &l.Link06;
        case 4: return &l.Link09;
        case 5: return &l.Link11;
        default: return nullptr;
        }
    }
    return nullptr;
}

tLink* SettingsCustomLinkOfRow(int Row)
{
    return LinkOfSubRow(Row);
}

bool SettingsChooseLink(const QString& Tag)
{
    // The new link is built completely before the target is looked at, so a refused choice leaves
    // the slot untouched.
    tLink source;
    if (Tag == QLatin1String("ltNone")) {
        source.fType = tLinkTypes::ltNone;
    } else if (Tag == QLatin1String("ltCustom_App")) {
        source.fType = tLinkTypes::ltCustom_App;
        // A placeholder shown in the path's place until a program is chosen.
        source.fPath = QStringLiteral("Select EXE to run");
    } else if (Tag == QLatin1String("ltCustom_URL")) {
        source.fType = tLinkTypes::ltCustom_URL;
        source.fPath = QStringLiteral("https://www.example.com/movies");
        source.fParams = QStringLiteral("example");
    } else {
        const auto it = std::find_if(LinkOptions.fLinks.cbegin(), LinkOptions.fLinks.cend(), [&](const tLink& l) { return l.fId == Tag; });
        if (it == LinkOptions.fLinks.cend())
            return false;
        // A copy, so later edits of the slot do not reach the catalogue.
        source = *it;
    }
    tLink* target = SettingsLinkMenuTarget();
    if (!target)
        return false;
    // A different type replaces the whole slot: going from a custom URL to a custom app drops the
    // address and parameters entered. Only an equal type needs a closer look.
    if (source.fType == target->fType) {
        switch (source.fType) {
        // A custom link chosen again keeps what the user entered; none stays none.
        case tLinkTypes::ltNone:
        case tLinkTypes::ltCustom_URL:
        case tLinkTypes::ltCustom_App: return false;
        // Presets (the "Show URLs" ones included) are the same only with the same id.
        default:
            if (source.fId == target->fId)
                return false;
            break;
        }
    }
    *target = source;
    // The icon may differ with the new link. Changed is left to the caller, which learns of it
    // from the result.
    Settings.ReloadArt = true;
    return true;
}

void GetFileList(QStringList& Files, QString Path, const QString& Mask)
{
    if (!Path.endsWith(QLatin1Char('/')) && !Path.endsWith(QLatin1Char('\\')))
        Path += QLatin1Char('/');
    // In name order without regard to case, as the Windows file system lists them; the order
    // of a Linux directory is its own and differs from machine to machine.
    QStringList names;
    // No subfolder flag is given, so only files directly in Path are found.
    QDirIterator it(Path, {Mask}, QDir::Files);
    while (it.hasNext()) {
        it.next();
        names.append(it.fileName());
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        // Names that differ only in case, such as "Icon.png" and "icon.png", fall back to the
        // exact comparison, which puts the capital first. Without it their order would be left
        // open, as std::sort does not keep equal items in place.
        return c != 0 ? c < 0 : a < b;
    });
    // Only the new names were sorted; entries already in Files keep their places ahead of them.
    Files.append(names);
}
