#pragma once
// What the controller's windows ask of the desktop: a web address in the default browser,
// a log file in the default viewer. Tests put a recording stand-in in force.
#include <QString>

class TLogWindow;

class IQHBDesktop
{
public:
    virtual ~IQHBDesktop() = default;
    virtual bool OpenUrl(const QString& Url) = 0;
    virtual bool OpenFile(const QString& FileName) = 0;
};

// The desktop of the running program (QDesktopServices).
IQHBDesktop& QHBDesktop();
// Puts a stand-in in force (nullptr restores the real desktop); returns the one before.
IQHBDesktop* SetQHBDesktop(IQHBDesktop* Desktop);

// Our project's web site: "https://" + the support host of the build, with Path appended;
// empty when the build sets no host.
QString ProjectWebAddress(const QString& Path = QString());
// Opens the project's web address (the online help); with no host set, a line in Log says so.
void OpenProjectSite(TLogWindow& Log, const QString& Path = QString());
