// The overlay's editors and choice menus: the edit boxes and the icon list drawn from their
// model (TGX_SettingsEditors.h) on the label of the cell that opened them, their keys, and the
// popup menus opened at the cell's label.
#include "frontend/settings/TGX_SettingsOverlayScreen.h"

#include "frontend/data/TGX_KeyPost.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/settings/SettingsOverlay.h"
#include "frontend/settings/SettingsOverlayEditors.h"
#include "frontend/settings/TGX_SettingsEditors.h"
#include "platform/Exceptions.h"
#include "platform/Prompt.h"
#include "platform/ui/UiForm.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiRectangle.h"
#include "shared/TGX_VirtualKeys.h"

#include <QAction>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>

namespace {

// The key as the editors' handlers know it: its virtual key and the character it types.
void EditorKeyOf(QKeyEvent* e, quint16& Key, QChar& Char)
{
    const bool posted = e->nativeScanCode() == kSyntheticKeyScanCode;
    Key = posted ? quint16(e->nativeVirtualKey()) : QtKeyToVirtualKey(e->key(), e->modifiers());
    const QString text = e->text();
    Char = text.size() == 1 && text.at(0).unicode() >= 32 ? text.at(0) : QChar(0);
    if (Char != QChar(0) && Key != vk::VK_RETURN)
        Key = 0; // a typed character counts as the character alone
}

} // namespace

ui::TLabel* tSettingsOverlayScreen::CellLabel(int Row, int Col) const
{
    if (!Controls_ || Col < 0 || Col > 4)
        return nullptr;
    const QString name = QStringLiteral("Set_Lbl_Row_%1%2").arg(Row, 2, 10, QLatin1Char('0')).arg(QChar(u'A' + Col));
    return qobject_cast<ui::TLabel*>(Controls_->ByName.value(name));
}

void tSettingsOverlayScreen::CreateEditors()
{
    if (!Controls_ || !Controls_->Rectangle_Settings_Background)
        return;
    Editors_ = std::make_unique<tSettingsEditorControls>(CreateSettingsEditors(Controls_->Rectangle_Settings_Background));
    // An Enter that stored the value repaints; a failure is reported with the box's name and
    // the box stays open with its row type.
    auto store = [this](const QString& Name, const std::function<void()>& Enter) {
        try {
            Enter();
            ApplyEditors();
            Show();
        } catch (const std::exception& e) {
            ShowMessage(FormatFault(Name, e));
        }
    };
    tSettingsEditorControls& c = *Editors_;
    for (int i = 0; i < 3; ++i) {
        const auto box = tSettingsEditorBox(i);
        tSettingsEditBox* edit = c.Edits[std::size_t(i)];
        edit->OnKey = [this, box, edit, store](QKeyEvent* e) {
            quint16 key = 0;
            QChar ch(0);
            EditorKeyOf(e, key, ch);
            SettingsEditors[box].Text = edit->Text();
            if (key == vk::VK_RETURN) {
                store(QStringLiteral("SE_ISOMountTimeout"), [box] { SettingsDigitBoxEnter(box); });
                return true;
            }
            const bool consumed = SettingsDigitBoxKey(box, key, ch);
            if (!SettingsEditors[box].Visible) {
                // Back or Escape left a box whose number was refused: the overlay has the keys.
                ApplyEditors();
                Show();
            }
            return consumed;
        };
    }
    tSettingsEditBox* text = c.Edits[3];
    text->OnKey = [text, store](QKeyEvent* e) {
        quint16 key = 0;
        QChar ch(0);
        EditorKeyOf(e, key, ch);
        if (key != vk::VK_RETURN)
            return false;
        SettingsEditors[tSettingsEditorBox::PDVDOptions].Text = text->Text();
        store(QStringLiteral("SE_PDVDOptionsKeyDown"), [] { SettingsTextBoxEnter(); });
        return true;
    };
    tSettingsIconList* combo = c.Settings_ComboBox;
    combo->OnClosePopup = [this, combo] {
        try {
            SettingsEditors[tSettingsEditorBox::ComboBox].ItemIndex = combo->ItemIndex();
            SettingsComboClosed();
            ApplyEditors();
            Show();
        } catch (const std::exception& e) {
            ShowMessage(FormatFault(QStringLiteral("Settings_ComboBoxClosePopup"), e));
        }
    };
}

void tSettingsOverlayScreen::ApplyEditors()
{
    tSettingsEditorControls* c = Editors_.get();
    if (!c || !Host_)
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
    ui::TForm* form = Host_->Form();
    if (focus)
        form->SetFocused(focus);
    else if (form->Focused() && (form->Focused() == c->Settings_ComboBox || std::find(c->Edits.begin(), c->Edits.end(), form->Focused()) != c->Edits.end()))
        form->SetFocused(nullptr);
}

QPoint tSettingsOverlayScreen::MenuPoint(int LabelRow, int LabelCol, double D, bool FromLeft, int Width, int Height) const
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

void tSettingsOverlayScreen::PopupMenu(QMenu* Menu, tRowTypes RowType, int LabelRow, int LabelCol, double D, bool FromLeft)
{
    if (!Menu)
        return;
    Row = RowType;
    const QScreen* screen = Host_ ? Host_->Form()->screen() : QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(1920, 1080);
    const QPoint at = MenuPoint(LabelRow, LabelCol, D, FromLeft, size.width(), size.height());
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
