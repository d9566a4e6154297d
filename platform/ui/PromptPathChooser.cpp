/*
 * Builds and runs a modal dialog in which the user picks a folder or a file by keys, mouse or
 * typing. The path line holds the state that counts: walking the list or clicking an entry only
 * writes a path there, and Take reads it back to open a folder, accept the choice or report that
 * nothing was found. Key presses reach HandleKey through the event filter on the path line or
 * through the dialog's own key handler. Open must be given a folder in the form Clean produces,
 * because Take tells the shown folder from another by comparing strings.
 */
#include "platform/ui/PromptPathChooser.h"

#include "platform/ui/PromptDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Makes the path absolute, taking a relative one from the process's working directory, and drops
// "." and ".." parts and a trailing slash: "/a/b/../c/" becomes "/a/c".
QString Clean(const QString& Path)
{
    return QDir::cleanPath(QDir(Path).absolutePath());
}

// The path line's text for a folder: the folder with one trailing "/".
QString WithSlash(const QString& Folder)
{
    // The root already ends with a slash and must not become "//".
    return Folder.endsWith(QLatin1Char('/')) ? Folder : Folder + QLatin1Char('/');
}

// The nearest existing folder at or above Path; the home folder when none.
QString ExistingFolder(const QString& Path)
{
    // An empty path has to be caught first, since Clean would turn it into the working directory.
    if (Path.isEmpty())
        return Clean(QDir::homePath());
    QString at = Clean(Path);
    // If only /a/b exists, /a/b/x/y is tried, then /a/b/x, and the climb stops at /a/b; a file
    // gives way to its folder. The root is its own parent, which ends the loop.
    while (!QFileInfo(at).isDir()) {
        const QString up = QFileInfo(at).path();
        if (up == at)
            return Clean(QDir::homePath());
        at = up;
    }
    return at;
}

// Can return null when there is no screen; the constructor then reckons with 1920 by 1080.
QScreen* ScreenInFront()
{
    if (QWidget* w = QApplication::activeWindow(); w && w->screen())
        return w->screen();
    return QGuiApplication::primaryScreen();
}

QString ChooserStyle(int ScreenHeight)
{
    // The same formula as in TenFootDialogStyle, so both dialogs share one text size: 30 px at
    // 1080 lines, 60 px at 2160, and not under 13.
    const int text = qMax(13, qRound(kDialogTextAt1080 * ScreenHeight / 1080.0));
    return TenFootDialogStyle(ScreenHeight) +
        QStringLiteral(" QDialog#PathChooser { background: #0B1A33; }"
                       " QDialog#PathChooser QLabel { color: white; font-size: %1px; }"
                       " QDialog#PathChooser QLineEdit, QDialog#PathChooser QListWidget, QDialog#PathChooser QComboBox,"
                       " QDialog#PathChooser QPushButton { font-size: %1px; }"
                       " QDialog#PathChooser QListWidget { background: #10244A; color: white; }"
                       " QDialog#PathChooser QListWidget::item:selected { background: #2E5AA8; border: 2px solid #FFD700; }"
                       " QDialog#PathChooser QPushButton { background: #1A3366; color: white; padding: %2px %1px; }")
            .arg(text)
            .arg(text / 3);
}

} // namespace

QList<QStringList> PathChooserPatterns(const QString& Filter)
{
    QList<QStringList> out;
    for (const QString& entry : Filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        QString patterns = entry;
        // The last parentheses count, so a label may hold a pair of its own: "Raw (old) (*.raw
        // *.dng)" yields *.raw and *.dng.
        const qsizetype open = entry.lastIndexOf(QLatin1Char('('));
        const qsizetype close = entry.lastIndexOf(QLatin1Char(')'));
        if (open >= 0 && close > open)
            patterns = entry.mid(open + 1, close - open - 1);
        const QStringList list = patterns.split(QRegularExpression(QStringLiteral("[\\s;]+")), Qt::SkipEmptyParts);
        if (!list.isEmpty())
            out.append(list);
    }
    if (out.isEmpty())
        out.append(QStringList{QStringLiteral("*")});
    return out;
}

TPathChooserDialog::TPathChooserDialog(tPathChoice Kind, const QString& Title, const QString& AcceptText,
    const QString& Filter, const QString& StartDir, QWidget* Parent)
    : QDialog(Parent), kind_(Kind), patterns_(PathChooserPatterns(Filter))
{
    // The rules in ChooserStyle select on this name; under another one they would not apply.
    setObjectName(QStringLiteral("PathChooser"));
    setWindowTitle(Title);
    setModal(true);
    const QScreen* screen = ScreenInFront();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
    setStyleSheet(ChooserStyle(area.height()));

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(Title, this);
    title->setObjectName(QStringLiteral("PathChooser_Title"));
    layout->addWidget(title);
    path_ = new QLineEdit(this);
    path_->setObjectName(QStringLiteral("PathChooser_Path"));
    layout->addWidget(path_);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("PathChooser_List"));
    list_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(list_, 1);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("PathChooser_Note"));
    layout->addWidget(note_);
    auto* row = new QHBoxLayout;
    if (kind_ == tPathChoice::File) {
        filters_ = new QComboBox(this);
        filters_->setObjectName(QStringLiteral("PathChooser_Filter"));
        filters_->setFocusPolicy(Qt::NoFocus);
        for (const QString& entry : Filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts))
            filters_->addItem(entry);
        filters_->setVisible(filters_->count() > 1);
        // Connected after the entries are added: the first addItem changes the current index and
        // would call Open while folder_ is still empty.
        connect(filters_, &QComboBox::currentIndexChanged, this, [this] { Open(folder_); });
        row->addWidget(filters_, 1);
    } else {
        row->addStretch(1);
    }
    auto* accept = new QPushButton(AcceptText, this);
    accept->setObjectName(QStringLiteral("PathChooser_Accept"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("PathChooser_Cancel"));
    // The buttons take no focus, so after a click the keys still go to the path line.
    for (QPushButton* b : {accept, cancel}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
    }
    layout->addLayout(row);
    // The accept button takes the shown folder in a folder choice, the path line in a file choice.
    connect(accept, &QPushButton::clicked, this, [this] {
        if (kind_ == tPathChoice::Folder && !QFileInfo(Clean(path_->text())).isDir())
            path_->setText(WithSlash(folder_));
        // Take only opens a folder that differs from folder_. Opening the folder here first makes
        // the two equal, so one click accepts it.
        if (kind_ == tPathChoice::Folder)
            Open(Clean(path_->text()));
        Take();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ShowEntry(list_->row(item)); });
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The entry goes into the path line first because Take reads only that line, and opening a
        // folder clears the list along with this item.
        ShowEntry(list_->row(item));
        Take();
    });
    path_->installEventFilter(this);
    resize(area.width() * 3 / 5, area.height() * 3 / 5);
    // Comes after the widgets are built, as Open fills the list, the path line and the note.
    Open(ExistingFolder(StartDir));
    path_->setFocus();
}

QStringList TPathChooserDialog::Entries() const
{
    QStringList out;
    for (int i = 0; i < list_->count(); ++i)
        out << list_->item(i)->text();
    return out;
}

void TPathChooserDialog::Open(const QString& Folder)
{
    folder_ = Folder;
    list_->clear();
    QDir dir(folder_);
    if (folder_ != QLatin1String("/"))
        list_->addItem(QStringLiteral("../"));
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        list_->addItem(name + QLatin1Char('/'));
    if (kind_ == tPathChoice::File) {
        // An empty filter box has index -1, which becomes 0, the "*" entry that
        // PathChooserPatterns supplies.
        const int filter = filters_ ? qMax(0, filters_->currentIndex()) : 0;
        // Set only after the folders are listed: name filters also apply to QDir::Dirs, so "*.jpg"
        // would hide the folders.
        dir.setNameFilters(patterns_.value(filter, QStringList{QStringLiteral("*")}));
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
            list_->addItem(name);
    }
    path_->setText(WithSlash(folder_));
    note_->clear();
}

QString TPathChooserDialog::EntryPath(int Row) const
{
    const QString name = list_->item(Row)->text();
    // From /a/b this gives "/a/". Other folder names already carry their slash from Open.
    if (name == QLatin1String("../"))
        return WithSlash(QFileInfo(folder_).path());
    return WithSlash(folder_) + name;
}

void TPathChooserDialog::ShowEntry(int Row)
{
    if (Row < 0 || Row >= list_->count())
        return;
    list_->setCurrentRow(Row);
    path_->setText(EntryPath(Row));
    note_->clear();
}

void TPathChooserDialog::Step(int Delta)
{
    if (list_->count() == 0)
        return;
    // With no current row, Down starts at the first entry and Up at the last. Otherwise the move
    // stops at the ends: in a list of 5, row 3 plus 10 gives row 4.
    const int row = list_->currentRow() < 0 ? (Delta > 0 ? 0 : list_->count() - 1)
                                            : qBound(0, list_->currentRow() + Delta, list_->count() - 1);
    ShowEntry(row);
}

void TPathChooserDialog::Take()
{
    const QString text = path_->text().trimmed();
    if (text.isEmpty())
        return;
    // Relative text counts from the shown folder: in /a/b, "../x" means /a/x. Clean also removes
    // the slash that WithSlash added, which the comparison with folder_ relies on.
    const QString path = Clean(QDir(folder_).absoluteFilePath(text));
    const QFileInfo info(path);
    if (info.isDir()) {
        if (path != folder_) {
            Open(path);
            return;
        }
        if (kind_ == tPathChoice::Folder) {
            chosen_ = path;
            accept();
        }
        // In a file choice, Enter on the shown folder does nothing.
        return;
    }
    if (kind_ == tPathChoice::File && info.isFile()) {
        chosen_ = path;
        accept();
        return;
    }
    // Also reached in a folder choice when the path is an existing file. The note stays until
    // ShowEntry or Open clears it.
    note_->setText(QStringLiteral("Not found: ") + path);
}

// Returns true when the key was used up here, false when it is left for the path line to edit
// with.
bool TPathChooserDialog::HandleKey(QKeyEvent* Event)
{
    switch (Event->key()) {
    case Qt::Key_Up: Step(-1); return true;
    case Qt::Key_Down: Step(1); return true;
    case Qt::Key_PageUp: Step(-10); return true;
    case Qt::Key_PageDown: Step(10); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: Take(); return true;
    case Qt::Key_Escape:
    case Qt::Key_Back: reject(); return true;
    default: return false;
    }
}

void TPathChooserDialog::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    path_->setFocus();
    path_->selectAll();
}

void TPathChooserDialog::keyPressEvent(QKeyEvent* Event)
{
    if (HandleKey(Event))
        return;
    // A key given to the dialog itself goes to the path line.
    QKeyEvent copy(Event->type(), Event->key(), Event->modifiers(), Event->text());
    QCoreApplication::sendEvent(path_, &copy);
}

bool TPathChooserDialog::eventFilter(QObject* Watched, QEvent* Event)
{
    // Runs before the line edit sees the key; returning true keeps Enter and the arrows from it.
    if (Watched == path_ && Event->type() == QEvent::KeyPress)
        return HandleKey(static_cast<QKeyEvent*>(Event));
    return QDialog::eventFilter(Watched, Event);
}

QString ChoosePathInDialog(tPathChoice Kind, const QString& Title, const QString& AcceptText, const QString& Filter,
    const QString& StartDir)
{
    // Needs a running QApplication, which DialogPrompt checks before calling.
    TPathChooserDialog dialog(Kind, Title, AcceptText, Filter, StartDir, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted ? dialog.Chosen() : QString();
}
