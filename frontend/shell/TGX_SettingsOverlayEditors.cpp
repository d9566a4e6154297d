#include "frontend/shell/TGX_SettingsOverlayEditors.h"

#include "frontend/data/TGX_KeyPost.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/settings/TGX_SettingsEditors.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/shell/TGX_SettingsOverlayScreen.h"
#include "frontend/settings/SettingsOverlay.h"
#include "frontend/settings/SettingsOverlayEditors.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/ui/UiLabel.h"
#include "shared/TGX_VirtualKeys.h"

#include <QGuiApplication>
#include <QAction>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>

namespace {

tSettingsEditorControls* Controls()
{
    return Form1 ? Form1->SettingsOverlayEditors.get() : nullptr;
}

ui::TLabel* CellLabel(int Row, int Col)
{
    if (!Form1 || !Form1->SettingsOverlay || Col < 0 || Col > 4)
        return nullptr;
    const QString name = QStringLiteral("Set_Lbl_Row_%1%2").arg(Row, 2, 10, QLatin1Char('0')).arg(QChar(u'A' + Col));
    return qobject_cast<ui::TLabel*>(Form1->SettingsOverlay->ByName.value(name));
}

// The key as the key handlers know it: its virtual key and the character it types.
void KeyOf(QKeyEvent* e, quint16& Key, QChar& Char)
{
    const bool posted = e->nativeScanCode() == kSyntheticKeyScanCode;
    Key = posted ? quint16(e->nativeVirtualKey()) : QtKeyToVirtualKey(e->key(), e->modifiers());
    const QString text = e->text();
    Char = text.size() == 1 && text.at(0).unicode() >= 32 ? text.at(0) : QChar(0);
    if (Char != QChar(0) && Key != vk::VK_RETURN)
        Key = 0; // a typed character counts as the character alone
}

// An Enter that stored the value repaints; a failure is reported with the box's name and the
// box stays open with its row type.
void Store(const QString& Name, const std::function<void()>& Enter)
{
    try {
        Enter();
        ApplySettingsEditors();
        ShowSettingsOverlay();
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(Name, e));
    }
}

} // namespace

void CreateSettingsOverlayEditors(TForm1& Form)
{
    if (!Form.SettingsOverlay || !Form.SettingsOverlay->Rectangle_Settings_Background)
        return;
    Form.SettingsOverlayEditors =
        std::make_shared<tSettingsEditorControls>(CreateSettingsEditors(Form.SettingsOverlay->Rectangle_Settings_Background));
    tSettingsEditorControls& c = *Form.SettingsOverlayEditors;
    for (int i = 0; i < 3; ++i) {
        const auto box = tSettingsEditorBox(i);
        tSettingsEditBox* edit = c.Edits[std::size_t(i)];
        edit->OnKey = [box, edit](QKeyEvent* e) {
            quint16 key = 0;
            QChar ch(0);
            KeyOf(e, key, ch);
            SettingsEditors[box].Text = edit->Text();
            if (key == vk::VK_RETURN) {
                Store(QStringLiteral("SE_ISOMountTimeout"), [box] { SettingsDigitBoxEnter(box); });
                return true;
            }
            const bool consumed = SettingsDigitBoxKey(box, key, ch);
            if (!SettingsEditors[box].Visible) {
                // Back or Escape left a box whose number was refused: the overlay has the keys.
                ApplySettingsEditors();
                ShowSettingsOverlay();
            }
            return consumed;
        };
    }
    tSettingsEditBox* text = c.Edits[3];
    text->OnKey = [text](QKeyEvent* e) {
        quint16 key = 0;
        QChar ch(0);
        KeyOf(e, key, ch);
        if (key != vk::VK_RETURN)
            return false;
        SettingsEditors[tSettingsEditorBox::PDVDOptions].Text = text->Text();
        Store(QStringLiteral("SE_PDVDOptionsKeyDown"), [] { SettingsTextBoxEnter(); });
        return true;
    };
    tSettingsIconList* combo = c.Settings_ComboBox;
    combo->OnClosePopup = [combo] {
        try {
            SettingsEditors[tSettingsEditorBox::ComboBox].ItemIndex = combo->ItemIndex();
            SettingsComboClosed();
            ApplySettingsEditors();
            ShowSettingsOverlay();
        } catch (const std::exception& e) {
            ShowMessage(FormatFault(QStringLiteral("Settings_ComboBoxClosePopup"), e));
        }
    };
}

void ApplySettingsEditors()
{
    tSettingsEditorControls* c = Controls();
    if (!c)
        return;
    ui::TControl* focus = nullptr;
    for (int i = 0; i < kSettingsEditorBoxes; ++i) {
        const tSettingsEditorItem& m = SettingsEditors.Box[std::size_t(i)];
        ui::TControl* control = i < 4 ? static_cast<ui::TControl*>(c->Edits[std::size_t(i)]) : c->Settings_ComboBox;
        if (m.Visible) {
            if (ui::TLabel* label = CellLabel(m.AnchorRow, m.AnchorCol)) {
                // The boxes stand over the label's right end; the icon list right of its left edge.
                const qreal x = i < 4 ? label->X() + label->Width() - m.Offset : label->X() + m.Offset;
                control->SetPosition(std::max<qreal>(0, x), label->Y() + (i < 4 ? -1 : 5));
            }
            if (i < 4) {
                // A box that opens has its value selected, as a focused edit box has.
                const bool opening = !control->isVisible();
                c->Edits[std::size_t(i)]->SetText(m.Text);
                if (opening)
                    c->Edits[std::size_t(i)]->SelectAll();
            } else {
                c->Settings_ComboBox->SetItems(m.Items);
                c->Settings_ComboBox->SetItemIndex(m.ItemIndex);
            }
            control->BringToFront();
            focus = control;
        }
        control->SetVisible(m.Visible);
    }
    if (focus)
        Form1->SetFocused(focus);
    else if (Form1->Focused() && (Form1->Focused() == c->Settings_ComboBox || std::find(c->Edits.begin(), c->Edits.end(), Form1->Focused()) != c->Edits.end()))
        Form1->SetFocused(nullptr);
}

QPoint SettingsMenuPoint(int LabelRow, int LabelCol, double D, bool FromLeft, int Width, int Height)
{
    qreal left = 0, top = 0, width = 0;
    if (ui::TLabel* label = CellLabel(LabelRow, LabelCol)) {
        left = label->X();
        top = label->Y();
        width = label->Width();
    }
    const double x = FromLeft ? (left + D) * Width / 1920.0 : (left + width) * Width / 1920.0 - D;
    // The menu opens under the label it edits, which stays readable.
    return QPoint(int(std::lround(x)), int(std::lround((top + kSettingsMenuBelowLabel) * Height / 1080.0)));
}

void SettingsMenuScale(QMenu* Menu, int ScreenHeight)
{
    if (!Menu)
        return;
    // Menus read from the sofa: the text of a settings cell scaled to the screen, never the
    // desktop's small menu font, with room around each item.
    const int pixels = std::max(12, int(std::lround(kSettingsMenuFontSize * ScreenHeight / 1080.0)));
    QFont font = Menu->font();
    font.setPixelSize(pixels);
    Menu->setFont(font);
    const int pad = std::max(2, pixels / 3);
    Menu->setStyleSheet(QStringLiteral("QMenu { font-size: %1px; } QMenu::item { padding: %2px %3px %2px %3px; }"
                                       "QMenu::item:selected { background-color: #2F4F4F; color: white; border: 2px solid white; }")
                            .arg(pixels)
                            .arg(pad)
                            .arg(pixels));
    for (QAction* a : Menu->actions())
        if (QMenu* sub = a->menu(); sub && sub != Menu)
            SettingsMenuScale(sub, ScreenHeight);
}

void SettingsPopupMenu(QMenu* Menu, tRowTypes RowType, int LabelRow, int LabelCol, double D, bool FromLeft)
{
    if (!Menu)
        return;
    Row = RowType;
    const QScreen* screen = Form1 ? Form1->screen() : QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(1920, 1080);
    const QPoint at = SettingsMenuPoint(LabelRow, LabelCol, D, FromLeft, size.width(), size.height());
    SettingsMenuScale(Menu, size.height());
    // The first item is highlighted as soon as the menu is up: a selection inside this
    // process, never a key event of the system.
    QTimer::singleShot(0, Menu, [Menu] {
        try {
            for (QAction* a : Menu->actions())
                if (a->isEnabled() && !a->isSeparator()) {
                    Menu->setActiveAction(a);
                    break;
                }
        } catch (const std::exception& e) {
            ShowMessage(FormatFault(QStringLiteral("Settings_PopupMenu_xPopup"), e));
        }
    });
    // A menu closed without a choice gives the keys back to the overlay.
    QObject::connect(
        Menu, &QMenu::aboutToHide, Menu, [RowType] {
            if (Row == RowType)
                Row = RowSettings;
        },
        Qt::SingleShotConnection);
    Menu->popup(at);
}
