#pragma once
// The dialog prompt's choice of a folder or of an existing file, made for the keys a remote
// has: Up and Down walk the list of the shown folder (".." first, then its folders, then in a
// file choice its files that match the filter in force) and put the entry into the path line;
// Enter on a folder other than the shown one opens it, Enter on the shown folder takes it (a
// folder choice), Enter on an existing file takes it (a file choice); Escape or Back cancel.
// A path can also be typed into the path line; it is selected when the dialog opens, so typing
// replaces it. Keys given to the dialog itself (posted by a driving program) reach the path
// line as if it had the focus.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;

enum class tPathChoice {
    Folder,
    File
};

// The name patterns of each entry of a filter in the form "Image (*.jpg *.png);;All files (*)";
// an entry without parentheses is a pattern list itself; an empty filter gives "*".
QList<QStringList> PathChooserPatterns(const QString& Filter);

class TPathChooserDialog final : public QDialog
{
public:
    TPathChooserDialog(tPathChoice Kind, const QString& Title, const QString& AcceptText, const QString& Filter,
        const QString& StartDir, QWidget* Parent = nullptr);

    // The shown folder (absolute, without a trailing "/" except the root).
    QString Folder() const { return folder_; }
    // The entries listed for the shown folder, as shown (folders end with "/").
    QStringList Entries() const;
    // The chosen path once the dialog was accepted (absolute, clean), else empty.
    QString Chosen() const { return chosen_; }
    // Takes the text of the path line as Enter does.
    void Take();
    void Open(const QString& Folder);

protected:
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    bool HandleKey(QKeyEvent* Event);
    void Step(int Delta);
    void ShowEntry(int Row);
    QString EntryPath(int Row) const;

    tPathChoice kind_;
    QList<QStringList> patterns_;
    QString folder_;
    QString chosen_;
    QLabel* note_ = nullptr;
    QLineEdit* path_ = nullptr;
    QListWidget* list_ = nullptr;
    QComboBox* filters_ = nullptr;
};

// Shows the dialog modally and returns the chosen path, empty when cancelled.
QString ChoosePathInDialog(tPathChoice Kind, const QString& Title, const QString& AcceptText, const QString& Filter,
    const QString& StartDir);
