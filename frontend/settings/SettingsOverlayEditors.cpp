/*
 * Gives the settings overlay its popup editors: a one-line text box drawn by hand, and a list that
 * turns keys into close and cancel callbacks. The box keeps its text and a flag that selects all
 * of it or nothing; typing and Backspace go through SetText, which repaints. As a changed text
 * drops the selection, SelectAll has to come after SetText. The editors are created hidden at 0, 0
 * and have to be placed before they are shown.
 */
#include "frontend/settings/SettingsOverlayEditors.h"

#include "platform/ui/UiFonts.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

void tSettingsEditBox::SetText(const QString& Text)
{
    // An equal text returns early and leaves the selection as it was.
    if (text_ == Text)
        return;
    text_ = Text;
    selected_ = false;
    update();
}

void tSettingsEditBox::SelectAll()
{
    selected_ = true;
    update();
}

bool tSettingsEditBox::FocusKeyDown(QKeyEvent* e)
{
    // The owner's handler sees each key first and can keep it from the editing below.
    if (OnKey && OnKey(e))
        return true;
    // The flag is read before it is cleared, as it decides between replacing and appending: with
    // "30" selected, typing 5 gives "5", otherwise "305".
    const bool selected = selected_;
    if (e->key() == Qt::Key_Backspace) {
        selected_ = false;
        if (selected)
            SetText(QString());
        else if (!text_.isEmpty())
            SetText(text_.chopped(1));
    } else if (e->text().size() == 1 && e->text().at(0).unicode() >= 32 && e->text().at(0).unicode() != 127) {
        // Cleared here as well, because SetText returns early when a selected "5" is replaced by a
        // typed "5".
        selected_ = false;
        SetText(selected ? e->text() : text_ + e->text());
    }
    update();
    return true;
}

void tSettingsEditBox::Paint(QPainter* painter)
{
    painter->save();
    painter->fillRect(LocalRect(), Qt::white);
    painter->setPen(QColor(0x80, 0x80, 0x80));
    painter->drawRect(LocalRect().adjusted(0, 0, -1, -1));
    const QFont font = ui::MakeFont(ui::TFontSettings{QStringLiteral("Arial"), 22});
    painter->setFont(font);
    painter->setPen(Qt::black);
    const QFontMetricsF fm(font);
    // Leaves 5 units free on each side.
    const qreal room = Width() - 10;
    // The end of a long text stays in view, as the caret is there.
    const QString shown = fm.elidedText(text_, Qt::ElideLeft, room);
    if (selected_ && !shown.isEmpty()) {
        painter->fillRect(QRectF(5, 4, fm.horizontalAdvance(shown), Height() - 8), QColor(0x33, 0x99, 0xFF));
        painter->setPen(Qt::white);
    }
    painter->drawText(LocalRect().adjusted(5, 0, -5, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
    painter->setPen(Qt::black);
    // The caret follows the text but is held inside the box: at width 90, room is 80 and x is at
    // most 86.
    const qreal x = 5 + std::min(room, fm.horizontalAdvance(shown)) + 1;
    painter->drawLine(QPointF(x, 5), QPointF(x, Height() - 5));
    painter->restore();
}

bool tSettingsIconList::FocusKeyDown(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (OnClosePopup)
            OnClosePopup();
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Backspace:
    case Qt::Key_Back:
        // Without a cancel handler, cancelling closes the popup like Enter.
        if (OnCancel)
            OnCancel();
        else if (OnClosePopup)
            OnClosePopup();
        return true;
    // The key counts as handled whatever the list box answers.
    default: ui::TListBox::FocusKeyDown(e); return true;
    }
}

tSettingsEditorControls CreateSettingsEditors(ui::TControl* Parent)
{
    tSettingsEditorControls c;
    // The order fixes each box's index in Edits, and index 3 gets the wide box.
    const char* const names[4] = {"Settings_Edit_ISOMountTimeout", "Settings_Edit_DetailsDelay", "Settings_Edit_ScreenSaverInterval",
        "Settings_Edit_PDVDOptions"};
    for (int i = 0; i < 4; ++i) {
        auto* e = new tSettingsEditBox(Parent, QString::fromLatin1(names[i]));
        // The digit boxes are narrow; the text box takes addresses and options.
        e->SetBounds(0, 0, i == 3 ? 560 : 90, 34);
        e->SetVisible(false);
        c.Edits[std::size_t(i)] = e;
    }
    c.Settings_ComboBox = new tSettingsIconList(Parent, QStringLiteral("Settings_ComboBox"));
    c.Settings_ComboBox->SetBounds(0, 0, 360, 240);
    c.Settings_ComboBox->SetFont(QStringLiteral("Arial"), 20);
    c.Settings_ComboBox->SetItemHeight(30);
    c.Settings_ComboBox->SetVisible(false);
    return c;
}
