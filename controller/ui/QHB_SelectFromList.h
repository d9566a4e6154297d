#pragma once
// SelectFromListDialog: a small modal choice from a drop-down list, laid out in dialog units
// of the font it is shown in.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

// The dialog itself (tests find it as the active modal window and answer it): the prompt as a
// word-wrapped label, the list with the first text selected, "OK" (default) and "Cancel"
// (also Escape).
class TSelectFromListDialog : public QDialog
{
    Q_OBJECT
public:
    TSelectFromListDialog(const QString& Caption, const QString& Prompt, const QStringList& Items, QWidget* parent = nullptr);

    // Dialog units of the dialog's font: the average width of the 52 letters A-Z and a-z,
    // and the text height; x units are quarters of the width, y units eighths of the height.
    int DialogUnitsX(int Units) const;
    int DialogUnitsY(int Units) const;

    QLabel* Prompt = nullptr;
    QComboBox* Combo = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    int averageWidth_ = 1;
    int height_ = 1;
};

// The chosen text, or "EXIT" when the dialog was cancelled or closed. Parent: the window the
// dialog belongs to (it is centred on the screen all the same).
QString SelectFromListDialog(const QString& Caption, const QString& Prompt, const QStringList& Items, QWidget* Parent = nullptr);
