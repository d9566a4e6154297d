#pragma once
// What the exporter's windows ask of the desktop: opening a web address or a file with the
// desktop's default program, and the folder picker. Tests put a recording stand-in in force.
#include <QString>

class QWidget;
class TLogWindow;

class IExporterDesktop
{
public:
    virtual ~IExporterDesktop() = default;
    // Opens a web address with "xdg-open" (the address as one argument).
    virtual bool OpenUrl(const QString& Url) = 0;
    // Opens a local file with the desktop's default viewer.
    virtual bool OpenFile(const QString& FileName) = 0;
    // The folder picker ("Select a directory", pick folders); empty when cancelled. May throw.
    virtual QString SelectFolder(QWidget* Parent) = 0;
};

// The desktop of the running program.
IExporterDesktop& ExporterDesktop();
// Puts a stand-in in force (nullptr restores the real desktop); returns the one before.
IExporterDesktop* SetExporterDesktop(IExporterDesktop* Desktop);

// The product's online help: "https://" + the support host of the build; with no host set,
// only a line in the window log says so.
void OpenOnlineHelp(TLogWindow& Log);
