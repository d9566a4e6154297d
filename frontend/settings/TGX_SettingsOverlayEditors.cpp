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
#include <QCoreApplication>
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
    // After a key the box shows the model's text; a box the key closed gives the keys back to
    // the overlay, which repaints.
    auto follow = [this](tSettingsEditorBox Box, tSettingsEditBox* Edit) {
        if (SettingsEditors[Box].Visible) {
            Edit->SetText(SettingsEditors[Box].Text);
            return;
        }
        ApplyEditors();
        Show();
    };
    for (int i = 0; i < 3; ++i) {
        const auto box = tSettingsEditorBox(i);
        tSettingsEditBox* edit = c.Edits[std::size_t(i)];
        edit->OnKey = [box, edit, store, follow](QKeyEvent* e) {
            quint16 key = 0;
            QChar ch(0);
            EditorKeyOf(e, key, ch);
            SettingsEditors[box].Text = edit->Text();
            SettingsEditors[box].Selected = edit->Selected();
            if (key == vk::VK_RETURN) {
                store(QStringLiteral("SE_ISOMountTimeout"), [box] { SettingsDigitBoxEnter(box); });
                return true;
            }
            const bool consumed = SettingsDigitBoxKey(box, key, ch);
            follow(box, edit);
            return consumed;
        };
    }
    tSettingsEditBox* text = c.Edits[3];
    text->OnKey = [text, store, follow](QKeyEvent* e) {
        quint16 key = 0;
        QChar ch(0);
        EditorKeyOf(e, key, ch);
        const auto box = tSettingsEditorBox::PDVDOptions;
        SettingsEditors[box].Text = text->Text();
        SettingsEditors[box].Selected = text->Selected();
        if (key == vk::VK_RETURN) {
            store(QStringLiteral("SE_PDVDOptionsKeyDown"), [] { SettingsTextBoxEnter(); });
            return true;
        }
        const bool consumed = SettingsTextBoxKey(key);
        follow(box, text);
        return consumed;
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
    // Back and Clear leave the list without choosing.
    combo->OnCancel = [this] {
        SettingsCancelEditor(tSettingsEditorBox::ComboBox);
        ApplyEditors();
        Show();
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

namespace {

// Back in a choice menu goes back one step (a sub-menu to its menu, the menu to the overlay);
// Clear (Escape) leaves the whole menu, sub-menus and all. The remote's Back arrives as
// Backspace, which a menu itself ignores; a menu's own Escape closes one level only.
class tMenuBackKey final : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::KeyPress || passing_)
            return false;
        const int key = static_cast<QKeyEvent*>(Event)->key();
        const bool back = key == Qt::Key_Backspace || key == Qt::Key_Back;
        if (!back && key != Qt::Key_Escape)
            return false;
        passing_ = true;
        for (QObject* m = Watched; m; m = back ? nullptr : m->parent()) {
            auto* menu = qobject_cast<QMenu*>(m);
            if (!menu)
                break;
            if (menu->isVisible()) {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(menu, &escape);
            }
        }
        passing_ = false;
        return true;
    }

private:
    bool passing_ = false;
};

void WatchBackKey(QMenu* Menu)
{
    static tMenuBackKey* filter = new tMenuBackKey(QCoreApplication::instance());
    Menu->removeEventFilter(filter);
    Menu->installEventFilter(filter);
    for (QAction* a : Menu->actions())
        if (QMenu* sub = a->menu(); sub && sub != Menu)
            WatchBackKey(sub);
}

// The item of Menu that holds the setting's current value (an item of a sub-menu counts for
// the sub-menu's entry, whose sub-menu then opens on it); nullptr when none does.
QAction* CurrentItem(QMenu* Menu, tRowTypes RowType)
{
    QAction* found = nullptr;
    int index = 0;
    for (QAction* a : Menu->actions()) {
        if (a->isSeparator())
            continue;
        if (QMenu* sub = a->menu(); sub && sub != Menu) {
            if (QAction* inner = CurrentItem(sub, RowType)) {
                sub->setActiveAction(inner);
                found = found ? found : a;
            }
        } else if (!found && SettingsMenuItemIsCurrent(RowType, index, a->text(), a->data().toString())) {
            found = a;
        }
        ++index;
    }
    return found;
}

} // namespace

void tSettingsOverlayScreen::PopupMenu(QMenu* Menu, tRowTypes RowType, int LabelRow, int LabelCol, double D, bool FromLeft)
{
    // A menu without items (no virtual drive found) does not open: nothing would close it.
    if (!Menu || Menu->actions().isEmpty())
        return;
    Row = RowType;
    const QScreen* screen = Host_ ? Host_->Form()->screen() : QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(1920, 1080);
    const QPoint at = MenuPoint(LabelRow, LabelCol, D, FromLeft, size.width(), size.height());
    SettingsMenuScale(Menu, size.height());
    WatchBackKey(Menu);
    // The menu opens on the setting's current value (else on its first item), highlighted as
    // soon as the menu is up: a selection inside this process, never a key event of the system.
    QTimer::singleShot(0, Menu, [Menu, RowType] {
        try {
            QAction* current = CurrentItem(Menu, RowType);
            if (!current)
                for (QAction* a : Menu->actions())
                    if (a->isEnabled() && !a->isSeparator()) {
                        current = a;
                        break;
                    }
            if (current)
                Menu->setActiveAction(current);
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
