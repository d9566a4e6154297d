#include "platform/ui/PromptDialog.h"

#include "platform/ui/PromptPathChooser.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>

namespace {

// The screen the box comes up on: the one of the window in front, else the primary one.
int ScreenHeight()
{
    if (QWidget* w = QApplication::activeWindow(); w && w->screen())
        return w->screen()->geometry().height();
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 1080;
}

// A message box as wide as its longest line (up to nine tenths of the screen), so that a line
// is neither cut nor wrapped while the screen has room; only longer lines wrap. The stock box
// caps its width far below a television's, and cuts a long file path.
class TSizedMessageBox final : public QMessageBox
{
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
        if (!label || fitting_ || !isVisible())
            return;
        fitting_ = true;
        const QFontMetrics fm(label->font());
        int widest = 0;
        for (QString line : text().split(QLatin1Char('\n'))) {
            line.remove(QLatin1Char('\r'));
            widest = qMax(widest, fm.horizontalAdvance(line));
        }
        const QRect room = screen() ? screen()->availableGeometry() : QRect(0, 0, 1920, 1080);
        const int chrome = width() - label->width(); // the icon, the margins
        const int labelWidth = qMin(widest + fm.averageCharWidth(), room.width() * 9 / 10 - chrome);
        fitted_ = true;
        if (labelWidth > label->width()) {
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

QString TenFootDialogStyle(int ScreenHeight)
{
    const int text = qMax(13, qRound(kDialogTextAt1080 * ScreenHeight / 1080.0));
    const int line = qMax(2, text / 8);
    return QStringLiteral("QMessageBox, QMessageBox QLabel, QMessageBox QPushButton { font-size: %1px; }"
                          " QMessageBox QPushButton { min-width: %2px; padding: %3px %4px; border: %5px solid #5A6E8C;"
                          " border-radius: %3px; background: #1A3366; color: white; }"
                          " QMessageBox QPushButton:focus { border: %5px solid #FFD700; background: #2E5AA8; }")
        .arg(text)
        .arg(text * 5)
        .arg(text / 3)
        .arg(text)
        .arg(line);
}

namespace {

class DialogPrompt : public IPrompt
{
public:
    int Show(const QString& text, TMsgDlgType type, unsigned buttons) override
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            qWarning("%s", qPrintable(text));
            return (buttons & mbYes) ? mrYes : mrOk;
        }
        TSizedMessageBox box;
        box.setObjectName(QStringLiteral("MessageBox"));
        box.setStyleSheet(TenFootDialogStyle(ScreenHeight()));
        box.setText(text);
        box.setIcon(type == TMsgDlgType::mtError      ? QMessageBox::Critical
                : type == TMsgDlgType::mtWarning      ? QMessageBox::Warning
                : type == TMsgDlgType::mtConfirmation ? QMessageBox::Question
                                                      : QMessageBox::Information);
        struct B
        {
            unsigned bit;
            QMessageBox::StandardButton std;
            int result;
        };
        const B map[] = {{mbYes, QMessageBox::Yes, mrYes}, {mbNo, QMessageBox::No, mrNo}, {mbOK, QMessageBox::Ok, mrOk},
            {mbCancel, QMessageBox::Cancel, mrCancel}, {mbAbort, QMessageBox::Abort, mrAbort},
            {mbRetry, QMessageBox::Retry, mrRetry}, {mbIgnore, QMessageBox::Ignore, mrIgnore}};
        QMessageBox::StandardButtons sb;
        for (const B& b : map)
            if (buttons & b.bit) sb |= b.std;
        if (!sb) sb = QMessageBox::Ok;
        box.setStandardButtons(sb);
        const int r = box.exec();
        for (const B& b : map)
            if (r == b.std) return b.result;
        return mrCancel;
    }
    QString ChooseFolder(const QString& Title, const QString& AcceptText, const QString& StartDir) override
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return IPrompt::ChooseFolder(Title, AcceptText, StartDir);
        return ChoosePathInDialog(tPathChoice::Folder, Title, AcceptText, QString(), StartDir);
    }
    QString ChooseFile(const QString& Title, const QString& Filter, const QString& StartDir) override
    {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return IPrompt::ChooseFile(Title, Filter, StartDir);
        return ChoosePathInDialog(tPathChoice::File, Title, QStringLiteral("Open"), Filter, StartDir);
    }
};

} // namespace

std::unique_ptr<IPrompt> CreateLinuxPrompt()
{
    return std::make_unique<DialogPrompt>();
}
