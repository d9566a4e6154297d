#pragma once
// Small builders of the settings dialogs' controls, placed at fixed positions on their pages
// (the dialogs of the controller and the exporter), and the selection of a drop-down list's
// item by its text.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>

namespace DialogControls {

// Names the widget (when a name is given) and places it.
template <typename T>
T* Place(T* w, const QString& name, int x, int y, int width, int height)
{
    if (!name.isEmpty()) w->setObjectName(name);
    w->setGeometry(x, y, width, height);
    return w;
}

// A label, top-left aligned, word-wrapped when taller than one line.
QLabel* Text(QWidget* parent, const QString& text, int x, int y, int w, int h, const QString& name = QString());
QCheckBox* Check(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h = 22);
// Lays the check boxes out side by side from X at Y, each as wide as its caption needs in its
// font, Gap pixels apart; when together they need more than Room, their font is made smaller
// (half a point at a time, down to 6 points) until they fit.
void CheckRow(const QList<QCheckBox*>& Row, int X, int Y, int Room, int Gap = 4, int Height = 20);
// A button that never becomes the dialog's default.
QPushButton* Button(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h = 30);
// A centred edit that takes digits only.
QLineEdit* NumberEdit(QWidget* parent, const QString& name, int x, int y, int w);
// A drop-down list of the items with nothing selected.
QComboBox* List(QWidget* parent, const QString& name, const QStringList& items, int x, int y, int w);
// Selects the item of exactly that text (letter case included); no selection when absent.
// True when found.
bool SelectText(QComboBox* c, const QString& text);
// The selected item's text, empty when nothing is selected.
QString Selected(const QComboBox* c);
// The day and time lists of a schedule for its frequency ("Disabled", "Daily", "Weekly",
// "Monthly"): the days offered ("Sun".."Sat" or 1..31, none otherwise), which lists are
// enabled, and no day selected.
void ScheduleLists(QComboBox* Day, QComboBox* Time, const QString& Freq);

} // namespace DialogControls
