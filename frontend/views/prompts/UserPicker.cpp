// The user picker: its panel, the users to choose from, the PIN pad, its keys and clicks.
#include "frontend/views/prompts/UserPicker.h"

#include "frontend/data/TGX_Config.h"
#include "frontend/data/TGX_Languages.h"
#include "frontend/data/TGX_MovieDB.h"
#include "frontend/data/TGX_Services.h"
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_Watched.h"
#include "frontend/data/TGX_KeyLogic.h"
#include "frontend/data/TGX_KeyState.h"
#include "frontend/data/TGX_PromptsLogic.h"
#include "frontend/data/TGX_Services.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/Pump.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiColors.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_Translations.h"
#include "shared/TGX_VirtualKeys.h"

#include <QFile>
#include <QImage>

// Draws either the list of users or a PIN pad on a full-screen panel and turns clicks and keys
// into a choice. Show rebuilds the labels from the shared ItemIndex, SelUser, PIN and Row, and
// each label's name says what it stands for. NameClick decodes that name and posts the matching
// key, so the mouse takes the same way as the keyboard. RowKey moves the selection or shortens the
// PIN, and sets Row to RowPause when the user is done. Create must come before Show, which draws
// on its panel.
ui::TText* tUserPickerScreen::PickerLabel(const QString& name, const QString& text, qreal size, QRgb colour)
{
    auto* l = new ui::TText(Controls_.Rectangle_GetUser, name);
    l->SetFont(QStringLiteral("Segoe UI"), size);
    l->SetFontColor(QColor::fromRgba(colour));
    l->SetWordWrap(false);
    l->SetAutoSize(true);
    l->SetText(text);
    l->SetHitTest(false);
    return l;
}

namespace {

// Uses the label's current width, so the text must be set first: a label 300 wide goes to x = 960
// - 150 = 810.
void Centre(ui::TLabel* l, qreal y)
{
    l->SetPosition(960 - l->Width() / 2, y);
}

} // namespace

// The heading made here lives as long as the panel and is not in Users, so FreeLabels leaves it
// alone and Show has to hide it for the PIN pad.
void tUserPickerScreen::Create(tScreenHost& Host)
{
    Host_ = &Host;
    tUserPickerControls& c = Controls_;
    c.Rectangle_GetUser = new ui::TRectangle(Host.Layout(), QStringLiteral("Rectangle_GetUser"));
    c.Rectangle_GetUser->SetBounds(0, 0, 1920, 1080);
    c.Rectangle_GetUser->SetFillColor(Qt::black);
    c.Rectangle_GetUser->SetStrokeNone();
    c.Rectangle_GetUser->SetVisible(false);
    c.GetUser_Lbl_Who = new ui::TLabel(c.Rectangle_GetUser, QStringLiteral("GetUser_Lbl_Who"));
    c.GetUser_Lbl_Who->SetFont(QStringLiteral("Segoe UI"), 72);
    c.GetUser_Lbl_Who->SetFontColor(Qt::white);
    c.GetUser_Lbl_Who->SetAutoSize(true);
    c.GetUser_Lbl_Who->SetVisible(false);
}

// A label may go while its own click runs: it is hidden and unnamed at once and deleted later.
void tUserPickerScreen::FreeLabels()
{
    for (ui::TLabel* l : Controls_.Users) {
        l->SetVisible(false);
        // Show may create a label of the same name before the deletion takes place, and the old
        // one must not be found in its stead.
        l->SetName(QString());
        l->deleteLater();
    }
    // Emptying the list keeps no pointer to a label about to be deleted and makes a second call
    // harmless.
    Controls_.Users.clear();
}

void tUserPickerScreen::Hide()
{
    FreeLabels();
    if (Controls_.Rectangle_GetUser)
        Controls_.Rectangle_GetUser->SetVisible(false);
}

// Redraws everything on each call, so callers change the shared state first and then call this.
// BadPIN matters only together with GetPIN.
void tUserPickerScreen::Show(bool GetPIN, bool BadPIN)
{
    try {
        tUserPickerControls& c = Controls_;
        const auto tr = Translation.get();
        const QString background = ProgramDir() + QStringLiteral("Skins/TGX Default/Background_Default.png");
        // Without the picture the panel keeps the fill it already has, at first the black from
        // Create.
        if (QFile::exists(background)) {
            ui::TBrush b;
            b.Kind = ui::TBrushKind::Bitmap;
            b.Bitmap = QImage(background);
            c.Rectangle_GetUser->SetFill(b);
        }
        FreeLabels();
        auto clickable = [this](ui::TLabel* l) {
            l->SetHitTest(true);
            l->OnClick = [this](ui::TControl* sender) { NameClick(sender); };
        };
        if (GetPIN) {
            c.GetUser_Lbl_Who->SetVisible(false);
            // A SelUser outside the list gives an empty name instead of a failed access.
            const QString name = SelUser >= 0 && SelUser < MovieDB.UserDB.Users.size()
                ? MovieDB.UserDB.Users.at(SelUser).UserName
                : QString();
            QString prompt = tr->fEnterUsersPIN;
            prompt.replace(QStringLiteral("%s"), name);
            auto* l0 = PickerLabel(QStringLiteral("GetUser_Lbl_PIN0"), prompt + QStringLiteral(":"), 60, 0xFFFFFFFF);
            Centre(l0, 450);
            // The refusal takes the place of the stars; otherwise each character of PIN shows as
            // one star, so three digits give "***".
            const QString shown = BadPIN ? tr->fIncorrectPINExiting : QString(PIN.size(), QLatin1Char('*'));
            auto* l1 = PickerLabel(QStringLiteral("GetUser_Lbl_PIN1"), shown, 60, 0xFFFFFFFF);
            Centre(l1, 600);
            c.Users << l0 << l1;
            static const char16_t digits[] = u"⓪①②③④⑤⑥⑦⑧⑨";
            for (int d = 0; d <= 9; ++d) {
                // The offset of 2 puts digit 0 at 150 * 2 - 50 = 250 and digit 9 at 150 * 11 - 50
                // = 1600. The digit itself, not n, goes into the name that NameClick reads.
                const int n = d + 2;
                auto* l = PickerLabel(
                    QStringLiteral("Num_") + QString::number(d), QString(QChar(digits[d])), 72, 0xFFFFFFFF);
                l->SetPosition(150 * n - 50, 750);
                clickable(l);
                c.Users << l;
            }
            auto* back = PickerLabel(QStringLiteral("Key_Back"), QStringLiteral("◄"), 72, 0xFFFFFFFF);
            // The two keys stand 150 apart on the row below the digits, at x = 860 and x = 1010.
            back->SetPosition(150 * 12 - 940, 900);
            auto* enter = PickerLabel(QStringLiteral("Key_Enter"), QStringLiteral("✓"), 72, 0xFFFFFFFF);
            enter->SetPosition(150 * 13 - 940, 900);
            clickable(back);
            clickable(enter);
            c.Users << back << enter;
        } else {
            c.GetUser_Lbl_Who->SetText(tr->fWhosWatching);
            Centre(c.GetUser_Lbl_Who, 250);
            c.GetUser_Lbl_Who->SetVisible(true);
            // A place in the list and a position in the user database can differ. With positions 0
            // and 2, the second label is named UserID_2, stands at y = 500 and is white when
            // ItemIndex, which counts from 1, is 2.
            const QList<int> positions = PickerUserPositions(MovieDB.UserDB.Users);
            for (int place = 0; place < positions.size(); ++place) {
                const int pos = positions.at(place);
                auto* l = PickerLabel(QStringLiteral("UserID_") + QString::number(pos),
                    MovieDB.UserDB.Users.at(pos).UserName, 60,
                    place + 1 == ItemIndex ? ui::claColors::White : ui::claColors::LightSkyBlue);
                Centre(l, 400 + 100 * place);
                // Names drawn while another row is active are for display only and take no clicks.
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

void tUserPickerScreen::NameClick(QObject* Sender)
{
    try {
        // The name is copied at once because the Show call below strips it from the clicked label.
        const QString name = Sender ? Sender->objectName() : QString();
        const QStringList parts = name.split(QLatin1Char('_'));
        if (parts.size() < 2)
            return;
        if (parts.at(0) == QLatin1String("UserID") && Row == RowGetUser) {
            // The place is found by name, as ItemIndex counts labels while the name carries the
            // database position.
            for (int i = 0; i < Controls_.Users.size(); ++i)
                if (Controls_.Users.at(i)->Name() == name)
                    ItemIndex = i + 1;
            // Redrawn first so the clicked name turns white, then Return chooses it through
            // RowKey.
            Show(false, false);
            Host_->PostKey(vk::VK_RETURN);
        } else if (parts.at(0) == QLatin1String("Num") && Row == RowGetPIN) {
            bool ok = false;
            const int d = parts.at(1).toInt(&ok);
            if (ok && d >= 0 && d <= 9)
                Host_->PostKey(static_cast<quint16>('0' + d));
        } else if (name == QLatin1String("Key_Back") && Row == RowGetPIN) {
            Host_->PostKey(vk::VK_BACK);
        } else if (name == QLatin1String("Key_Enter") && Row == RowGetPIN) {
            Host_->PostKey(vk::VK_RETURN);
        }
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("UserNameClick"), e));
    }
}

// On the PIN pad only Back and Enter act here, and other keys are left alone. The list stops at
// both ends without wrapping.
void tUserPickerScreen::RowKey(const QString& Key)
{
    if (Row == RowGetPIN) {
        if (Key == QLatin1String("Back")) {
            if (!PIN.isEmpty())
                PIN.chop(1);
            // Redrawing with BadPIN false also replaces a refusal by the stars, even when PIN was
            // already empty.
            Show(true, false);
        } else if (Key == QLatin1String("EnterOK")) {
            // Ends the entry without judging it: PIN keeps what was typed.
            Row = RowPause;
        }
        return;
    }
    const QList<ui::TLabel*>& users = Controls_.Users;
    if (Key == QLatin1String("Up")) {
        if (ItemIndex > 1)
            --ItemIndex;
        Show(false, false);
    } else if (Key == QLatin1String("Down")) {
        if (ItemIndex < users.size())
            ++ItemIndex;
        Show(false, false);
    } else if (Key == QLatin1String("EnterOK")) {
        // With an empty list, or an ItemIndex outside it, Enter does nothing and Row stays as it
        // is.
        if (ItemIndex >= 1 && ItemIndex <= users.size()) {
            Row = RowPause;
            // Taken from the label's name, because ItemIndex - 1 is only the place on the screen.
            SelUser = UserPositionOfLabel(users.at(ItemIndex - 1)->Name());
        }
    } else if (Key == QLatin1String("Back") && MusicScreenSaverRunning) {
        MusicScreens().HideMusicScreenSaver();
    }
}
