#pragma once
// The Windows font families the programs name and the installed families that stand in for
// them, registered with Qt once per process; shared by the front end's screens and the
// windows of the other programs.
#include <QList>
#include <QPair>
#include <QString>

// Windows family -> installed replacement, in the order they are installed.
QList<QPair<QString, QString>> FontSubstitutionTable();
// Registers the table with QFont::insertSubstitution (once per process; later calls do
// nothing).
void InstallFontSubstitutions();
