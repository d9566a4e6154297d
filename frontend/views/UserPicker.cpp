// The user picker: the choice of the current user, the PIN pad, and the preferences the
// chosen user brings.
#include "frontend/views/UserPicker.h"

#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_Languages.h"
#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_PromptsLogic.h"
#include "frontend/data/TGX_Services.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/UiColors.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

#include <QFile>
#include <QImage>

namespace {

// Makes one line of the picker on Rectangle_GetUser, so the result of CreateUserPicker must
// already be stored in form.UserPicker. The label ignores the mouse until ShowGetUser makes it
// clickable, and the caller places it and adds it to Users.
ui::TText* PickerLabel(TForm1& form, const QString& name, const QString& text, qreal size, QRgb colour)
{
    auto* l = new ui::TText(form.UserPicker.Rectangle_GetUser, name);
    l->SetFont(QStringLiteral("Segoe UI"), size);
    l->SetFontColor(QColor::fromRgba(colour));
    l->SetWordWrap(false);
    // With automatic sizing and no wrapping the width follows the text, which is what Centre
    // measures.
    l->SetAutoSize(true);
    l->SetText(text);
    l->SetHitTest(false);
    return l;
}

// Centres on x 960, the middle of the 1920 wide design; a label 400 wide starts at 760. The text
// must be set beforehand, or the width measured is not the final one.
void Centre(ui::TLabel* l, qreal y)
{
    l->SetPosition(960 - l->Width() / 2, y);
}

// A label may go while its own click runs: it is hidden and unnamed at once and deleted later.
void FreeLabels(tUserPickerControls& c)
{
    for (ui::TLabel* l : c.Users) {
        l->SetVisible(false);
        l->SetName(QString());
        l->deleteLater();
    }
    // Emptying the list means no pointer to a label awaiting deletion is kept, and a second call
    // finds nothing to do.
    c.Users.clear();
}

} // namespace

// Builds the hidden full-screen page and its heading. The heading has no text or position yet, and
// the Users list stays empty, until ShowGetUser fills them in.
tUserPickerControls CreateUserPicker(TForm1& form)
{
    tUserPickerControls c;
    c.Rectangle_GetUser = new ui::TRectangle(form.ScaledLayout, QStringLiteral("Rectangle_GetUser"));
    c.Rectangle_GetUser->SetBounds(0, 0, 1920, 1080);
    c.Rectangle_GetUser->SetFillColor(Qt::black);
    c.Rectangle_GetUser->SetStrokeNone();
    c.Rectangle_GetUser->SetVisible(false);
    c.GetUser_Lbl_Who = new ui::TLabel(c.Rectangle_GetUser, QStringLiteral("GetUser_Lbl_Who"));
    c.GetUser_Lbl_Who->SetFont(QStringLiteral("Segoe UI"), 72);
    c.GetUser_Lbl_Who->SetFontColor(Qt::white);
    c.GetUser_Lbl_Who->SetAutoSize(true);
    c.GetUser_Lbl_Who->SetVisible(false);
    return c;
}

// Redraws the whole page from the present state: SelUser and PIN for the PIN pad, ItemIndex and
// Row for the list of names. Callers change that state first and then call this. BadPIN matters
// only together with GetPIN.
void TForm1::ShowGetUser(bool GetPIN, bool BadPIN)
{
    try {
        tUserPickerControls& c = UserPicker;
        const auto tr = Translation.get();
        const QString background = ProgramDir() + QStringLiteral("Skins/TGX Default/Background_Default.png");
        // When the picture is missing the fill stays as it is, which is the black of
        // CreateUserPicker if no picture was ever loaded.
        if (QFile::exists(background)) {
            ui::TBrush b;
            b.Kind = ui::TBrushKind::Bitmap;
            b.Bitmap = QImage(background);
            c.Rectangle_GetUser->SetFill(b);
        }
        FreeLabels(c);
        TForm1* f = this;
        // Every clickable label shares one handler; UserNameClick tells them apart by name, so the
        // names given below are part of the logic.
        auto clickable = [f](ui::TLabel* l) {
            l->SetHitTest(true);
            l->OnClick = [f](ui::TControl* sender) { f->UserNameClick(sender); };
        };
        if (GetPIN) {
            c.GetUser_Lbl_Who->SetVisible(false);
            // SelUser may be -1 or outside the table; the prompt then appears with an empty name.
            const QString name = SelUser >= 0 && SelUser < MovieDB.UserDB.Users.size()
                ? MovieDB.UserDB.Users.at(SelUser).UserName
                : QString();
            QString prompt = tr->fEnterUsersPIN;
            prompt.replace(QStringLiteral("%s"), name);
            auto* l0 = PickerLabel(*this, QStringLiteral("GetUser_Lbl_PIN0"), prompt + QStringLiteral(":"), 60, 0xFFFFFFFF);
            Centre(l0, 450);
            // One asterisk stands for each character typed so far; after a wrong PIN the message
            // takes that place.
            const QString shown = BadPIN ? tr->fIncorrectPINExiting : QString(PIN.size(), QLatin1Char('*'));
            auto* l1 = PickerLabel(*this, QStringLiteral("GetUser_Lbl_PIN1"), shown, 60, 0xFFFFFFFF);
            Centre(l1, 600);
            c.Users << l0 << l1;
            // A table is used because the circled zero does not directly precede the circled one
            // in Unicode, so adding the digit to a base character would fail for 0.
            static const char16_t digits[] = u"⓪①②③④⑤⑥⑦⑧⑨";
            for (int d = 0; d <= 9; ++d) {
                const int n = d + 2;
                auto* l = PickerLabel(
                    *this, QStringLiteral("Num_") + QString::number(d), QString(QChar(digits[d])), 72, 0xFFFFFFFF);
                // The digits run in one row, 150 apart: 0 stands at x 250 and 9 at x 1600.
                l->SetPosition(150 * n - 50, 750);
                clickable(l);
                c.Users << l;
            }
            auto* back = PickerLabel(*this, QStringLiteral("Key_Back"), QStringLiteral("◄"), 72, 0xFFFFFFFF);
            // This gives x 860, and Enter below gets 1010, so the two keys stand either side of
            // the middle.
            back->SetPosition(150 * 12 - 940, 900);
            auto* enter = PickerLabel(*this, QStringLiteral("Key_Enter"), QStringLiteral("✓"), 72, 0xFFFFFFFF);
            enter->SetPosition(150 * 13 - 940, 900);
            clickable(back);
            clickable(enter);
            c.Users << back << enter;
        } else {
            c.GetUser_Lbl_Who->SetText(tr->fWhosWatching);
            Centre(c.GetUser_Lbl_Who, 250);
            c.GetUser_Lbl_Who->SetVisible(true);
            const QList<int> positions = PickerUserPositions(MovieDB.UserDB.Users);
            // Two numbers are in play: place is the line on screen, pos the index in the user
            // table. With positions 1 and 3, the second line stands at y 500, is named "UserID_3",
            // and is white when ItemIndex is 2, as ItemIndex counts places from 1.
            for (int place = 0; place < positions.size(); ++place) {
                const int pos = positions.at(place);
                auto* l = PickerLabel(*this, QStringLiteral("UserID_") + QString::number(pos),
                    MovieDB.UserDB.Users.at(pos).UserName, 60,
                    place + 1 == ItemIndex ? ui::claColors::White : ui::claColors::LightSkyBlue);
                Centre(l, 400 + 100 * place);
                // Names react to clicks just while a user is being chosen, so GetUser sets Row
                // before it calls this method.
                if (Row == RowGetUser)
                    clickable(l);
                c.Users << l;
            }
        }
        c.Rectangle_GetUser->SetVisible(true);
        c.Rectangle_GetUser->BringToFront();
        Pump();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("ShowGetUser"), e));
    }
}

// Translates a click into the matching key press, so mouse and keyboard take the same path. The
// Row tests drop a click that belongs to a page no longer active.
void TForm1::UserNameClick(QObject* Sender)
{
    try {
        const QString name = Sender ? Sender->objectName() : QString();
        const QStringList parts = name.split(QLatin1Char('_'));
        if (parts.size() < 2)
            return;
        if (parts.at(0) == QLatin1String("UserID") && Row == RowGetUser) {
            // Looks up the label's place rather than using the number in its name, since ItemIndex
            // counts lines on screen and the name holds the table index.
            for (int i = 0; i < UserPicker.Users.size(); ++i)
                if (UserPicker.Users.at(i)->Name() == name)
                    ItemIndex = i + 1;
            // Redraws with the clicked name highlighted before Return confirms it. This releases
            // the label that sent the click, so Sender is not used afterwards.
            ShowGetUser(false, false);
            PostKey(vk::VK_RETURN);
        } else if (parts.at(0) == QLatin1String("Num") && Row == RowGetPIN) {
            bool ok = false;
            const int d = parts.at(1).toInt(&ok);
            // The key code of a digit equals its character: "Num_7" posts '7'.
            if (ok && d >= 0 && d <= 9)
                PostKey(static_cast<quint16>('0' + d));
        } else if (name == QLatin1String("Key_Back") && Row == RowGetPIN) {
            PostKey(vk::VK_BACK);
        } else if (name == QLatin1String("Key_Enter") && Row == RowGetPIN) {
            PostKey(vk::VK_RETURN);
        }
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("UserNameClick"), e));
    }
}

// Settles who is using the program: ChooseUser proposes, the picker and PIN pad ask where needed,
// then the user's preferences are applied and saved. It blocks in pumping loops while it waits,
// and puts Row back afterwards.
void TForm1::GetUser(bool ForcePrompt)
{
    try {
        TempRow = Row;
        QList<tUserAccount>& users = MovieDB.UserDB.Users;
        const tUserChoice choice =
            ChooseUser(users, Settings.LastUserID, Settings.UserPromptOnStartup, ForcePrompt);
        if (!choice.Refusal.isEmpty())
            DebugLogWrite(QStringLiteral("[GetUser] ") + choice.Refusal, QString(), false);
        ItemIndex = choice.ItemIndex;
        SelUser = choice.SelUser;
        // With fewer than three entries the picker is passed over and the SelUser from ChooseUser
        // stands.
        if (users.size() >= 3) {
            Row = RowGetUser;
            if (choice.ShowPicker) {
                // With nobody to list, no name could ever be picked and the loop below would wait
                // until the program closes, so this case is logged instead.
                if (PickerUserPositions(users).isEmpty()) {
                    DebugLogWrite(QStringLiteral("[GetUser] No enabled user to choose from"), QString(), false);
                } else {
                    ShowGetUser(false, false);
                    // SelUser changes during Pump, when the posted keys are handled; Closing ends
                    // the wait if the program is shut down first.
                    while (SelUser == -1 && !Closing) {
                        SleepMs(10);
                        Pump();
                    }
                }
            }
        }
        ItemIndex = 0;
        // A choice outside the table selects nobody.
        if (SelUser >= users.size())
            SelUser = -1;
        if (SelUser >= 0 && !users.at(SelUser).PIN.isEmpty()) {
            // The typed PIN starts empty so that nothing left from an earlier entry counts. The
            // pad stays up until something handled during Pump moves Row away from RowGetPIN, or
            // the program closes.
            PIN.clear();
            Row = RowGetPIN;
            ShowGetUser(true, false);
            while (Row == RowGetPIN && !Closing) {
                SleepMs(10);
                Pump();
            }
            if (PIN != users.at(SelUser).PIN) {
                // The message stays for 1.5 s before the program is told to end.
                ShowGetUser(true, true);
                SleepMs(1500);
                SystemControl().TerminateApplication();
                // the program ends: nobody is chosen
                SelUser = -1;
                PIN.clear();
                Row = TempRow;
                // Leaving here skips the preferences and SaveConfig, so Settings.LastUserID is not
                // changed to the refused user.
                return;
            }
            PIN.clear();
            FreeLabels(UserPicker);
        }
        Row = TempRow;
        if (SelUser >= 0) {
            const tUserAccount& u = users.at(SelUser);
            UseQHB = true;
            Settings.LastUserID = SelUser;
            Admin = u.Admin;
            // Has to come before the lines below, which read the media type, disc type, delays and
            // row counts from Settings and would otherwise use the previous values.
            CopyPreferencesToSettings(u.Preferences, Settings);
            LoadLanguages(QString());
            UpdateWatchedStatus(0, false, false, false);
            Views().PreLoadCoverArt(false);
            ParResShowUnrated = u.CanSeeUnrated;
            ParResShowAdult = u.CanSeeAdult;
            ParResMaxRating = u.MaxParRating;
            ShowMediaType = Settings.DefaultMediaType;
            SortMethod = GetSortMethod(static_cast<tMediaType>(Settings.DefaultMediaType));
            AdvFilDiscTypes = Settings.DefaultDiscType;
            ShowWatched = Settings.DefaultShowWatched;
            // The setting is multiplied by 1000 for the timer: a DetailsDelay of 5 gives an
            // interval of 5000.
            TimerShowDetails->SetInterval(Settings.DetailsDelay * 1000);
            TimerSlideShow->SetInterval(Settings.ScreenSaverDelay * 1000);
            MainScreen().UpdateIcons();
            // Movie mode rebuilds the covers with the user's row count, returns the selection to 0
            // and sorts again; music mode just takes over its row count.
            if (TGXMode == Movie) {
                RowCount = Settings.DVDRows;
                Views().CreateDVDCovers();
                ItemIndex = 0;
                Views().SortMovies();
            } else if (TGXMode == Music) {
                RowCount = Settings.CDRows;
            }
        }
        // Reached with nobody chosen as well: the settings are saved and the page is hidden either
        // way.
        SaveConfig();
        FreeLabels(UserPicker);
        UserPicker.Rectangle_GetUser->SetVisible(false);
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("GetUser"), e));
    }
}
