#include "widgets/TGX_MessageBoxes.h"

#include "platform/WindowRegistry.h"
#include "shared/TGX_VirtualKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

QMessageBox::Icon IconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

QStyle::StandardPixmap PixmapOf(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Warning: return QStyle::SP_MessageBoxWarning;
    case QMessageBox::Critical: return QStyle::SP_MessageBoxCritical;
    case QMessageBox::Question: return QStyle::SP_MessageBoxQuestion;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

// The room a box may take: the available part of the screen it comes up on.
QRect ScreenRoom(const QWidget* w)
{
    const QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1920, 1080);
}

// Text with a break chance (a zero-width space) after each folder separator of the words (runs
// without a blank) wider than Width in Font; the rest stays as it is.
QString BreakableText(const QString& Text, const QFont& Font, int Width)
{
    const QFontMetrics fm(Font);
    QStringList words = Text.split(QLatin1Char(' '));
    for (QString& word : words) {
        if (fm.horizontalAdvance(QString(word).remove(QLatin1Char('\r'))) <= Width) continue;
        QString out;
        for (const QChar c : word) {
            out += c;
            if (c == QLatin1Char('/') || c == QLatin1Char('\\')) out += QChar(0x200B);
        }
        word = out;
    }
    return words.join(QLatin1Char(' '));
}

// A message box as wide as its longest line (up to nine tenths of the screen), so that a line
// (a long file path above all) is neither cut nor wrapped while the screen has room; only
// longer lines wrap. The stock box caps its width at a few hundred pixels.
class TSizedMessageBox final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);
        FitToText();
    }
    bool event(QEvent* e) override
    {
        // Once fitted, a new layout keeps the fitted size: the stock box would size itself
        // down again, and the two would take turns.
        if (fitted_ && e->type() == QEvent::LayoutRequest) {
            const bool done = QDialog::event(e);
            FitToText();
            return done;
        }
        return QMessageBox::event(e);
    }

private:
    void FitToText()
    {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!label || fitting_ || !isVisible()) return;
        fitting_ = true;
        const QRect room = ScreenRoom(this);
        const int chrome = width() - label->width(); // the icon, the margins
        const int labelWidth = MessageTextWidth(text(), label->font(), room.width() * 9 / 10 - chrome);
        fitted_ = true;
        if (labelWidth > label->width()) {
            // A line wider than the room with no blank to wrap at (a long path) may wrap after
            // its folder separators rather than be cut.
            label->setText(BreakableText(text(), label->font(), labelWidth));
            label->setWordWrap(true);
            label->setMinimumWidth(labelWidth);
            label->setMaximumWidth(labelWidth);
            const int boxWidth = chrome + labelWidth;
            // As high as the wider text needs (fewer lines than at the stock width).
            const int needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(boxWidth) : -1;
            const int boxHeight = qMin(room.height(), needed > 0 ? needed : height());
            setFixedSize(boxWidth, boxHeight);
            move(room.x() + (room.width() - boxWidth) / 2, room.y() + (room.height() - boxHeight) / 2);
        }
        fitting_ = false;
    }
    bool fitting_ = false;
    bool fitted_ = false;
};

} // namespace

int MessageTextWidth(const QString& Text, const QFont& Font, int Room)
{
    const QFontMetrics fm(Font);
    int widest = 0;
    for (QString line : Text.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        widest = qMax(widest, fm.horizontalAdvance(line));
    }
    return qMin(widest + fm.averageCharWidth(), Room);
}

// Every box shown registers a window endpoint of class "TMessageForm" under its caption, so
// that a script (or a test) can read it, type into it and press one of its buttons by caption.
void RegisterBoxEndpoint(TWindowEndpoint& endpoint, QDialog& dialog, const QString& text)
{
    endpoint.OnDescribe = [&dialog, text] {
        const auto escaped = [](QString t) { return t.replace(QLatin1Char('\n'), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\r")); };
        QString out = QStringLiteral("Text\t") + escaped(text) + QLatin1Char('\n');
        // A choice list shows its items and the one chosen.
        for (const QComboBox* c : dialog.findChildren<QComboBox*>()) {
            for (int i = 0; i < c->count(); ++i) out += QStringLiteral("Item\t") + escaped(c->itemText(i)) + QLatin1Char('\n');
            out += QStringLiteral("Chosen\t") + escaped(c->currentText()) + QLatin1Char('\n');
        }
        for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) out += QStringLiteral("Button\t") + b->text().remove(QLatin1Char('&')) + QLatin1Char('\n');
        return out.toUtf8();
    };
    endpoint.OnClickControl = [&dialog](const QString& caption) {
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
            if (b->text().remove(QLatin1Char('&')) == caption) {
                b->click();
                return;
            }
    };
    // A key goes to the control that has the focus, as typed (press, then release).
    endpoint.OnKey = [&dialog](int VirtualKey, int Modifiers) {
        const int key = VirtualKeyToQtKey(quint16(VirtualKey));
        if (key == 0) return;
        Qt::KeyboardModifiers mods;
        if (Modifiers & kKeyShift) mods |= Qt::ShiftModifier;
        if (Modifiers & kKeyCtrl) mods |= Qt::ControlModifier;
        if (Modifiers & kKeyAlt) mods |= Qt::AltModifier;
        const QString typed = VirtualKeyText(quint16(VirtualKey), (Modifiers & kKeyShift) != 0);
        QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QKeyEvent press(QEvent::KeyPress, key, mods, typed);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, typed);
        QApplication::sendEvent(target, &release);
    };
    endpoint.OnGrab = [&dialog] { return dialog.grab().toImage(); };
    endpoint.OnClose = [&dialog] { dialog.reject(); };
    endpoint.Listen();
}

int MessageDlgCustomButtons(const QString& Caption, const QString& Text, TMsgDlgType Type, int DefaultButton, const QStringList& Captions, QWidget* Parent)
{
    QDialog dialog(Parent ? Parent : QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("MessageDlgCustomButtons"));
    dialog.setWindowTitle(Caption);
    dialog.setFixedSize(800, 400);
    const QMessageBox::Icon icon = IconOf(Type);
    int left = 30;
    if (icon != QMessageBox::NoIcon) {
        auto* picture = new QLabel(&dialog);
        picture->setPixmap(dialog.style()->standardIcon(PixmapOf(icon)).pixmap(32, 32));
        picture->setGeometry(20, 30, 32, 32);
        left = 64;
    }
    auto* label = new QLabel(Text, &dialog);
    label->setObjectName(QStringLiteral("Message"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    label->setText(BreakableText(Text, label->font(), 700));
    label->setGeometry(left, 30, 700, 250);
    // A text longer than its 250 pixels moves the buttons down and makes the dialog taller.
    const int textHeight = label->heightForWidth(700);
    const int extra = qMax(0, qMin(textHeight - 250, ScreenRoom(Parent).height() - 400 - 60));
    if (extra > 0) {
        dialog.setFixedSize(800, 400 + extra);
        label->setFixedHeight(250 + extra);
    }
    int result = -1;
    for (int i = 0; i < Captions.size(); ++i) {
        auto* button = new QPushButton(Captions[i], &dialog);
        button->setObjectName(QStringLiteral("Button%1").arg(i));
        button->setGeometry(150 + 300 * i, 280 + extra, 200, button->sizeHint().height());
        button->setDefault(i == DefaultButton);
        button->setAutoDefault(i == DefaultButton);
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &result, i] {
            result = i;
            dialog.accept();
        });
    }
    TWindowEndpoint endpoint(kMessageFormClass, Caption);
    RegisterBoxEndpoint(endpoint, dialog, Text);
    dialog.exec();
    return result;
}

int TDesktopPrompt::Show(const QString& text, TMsgDlgType type, unsigned buttons) { return ShowCaptioned(caption_, text, type, buttons); }

int TDesktopPrompt::ShowCaptioned(const QString& caption, const QString& text, TMsgDlgType type, unsigned buttons)
{
    struct tButton
    {
        unsigned Flag;
        QMessageBox::StandardButton Button;
        int Result;
    };
    const tButton all[] = {{mbYes, QMessageBox::Yes, mrYes}, {mbNo, QMessageBox::No, mrNo}, {mbOK, QMessageBox::Ok, mrOk},
        {mbCancel, QMessageBox::Cancel, mrCancel}, {mbAbort, QMessageBox::Abort, mrAbort}, {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore}};
    TSizedMessageBox box(IconOf(type), caption, text, QMessageBox::NoButton, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    for (const tButton& b : all)
        if (buttons & b.Flag) box.addButton(b.Button);
    if (box.buttons().isEmpty()) box.addButton(QMessageBox::Ok);
    TWindowEndpoint endpoint(kMessageFormClass, box.windowTitle());
    RegisterBoxEndpoint(endpoint, box, text);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const tButton& b : all)
        if (b.Button == clicked) return b.Result;
    return (buttons & mbCancel) ? mrCancel : mrNone;
}

int TDesktopPrompt::ShowChoice(const QString& caption, const QString& text, TMsgDlgType type, const QStringList& buttons, int defaultButton)
{
    return MessageDlgCustomButtons(caption, text, type, defaultButton, buttons);
}
