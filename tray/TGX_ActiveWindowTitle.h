#pragma once
// The title of the window in front, which tells the tray service which remote profile is
// active. On an X11 desktop it is read from the window manager's hints (the root window's
// _NET_ACTIVE_WINDOW and that window's _NET_WM_NAME, else WM_NAME); without an X11
// display the title is empty.
//
// When the environment variable TGX_ACTIVE_TITLE_FILE names a file, the title is the first
// line of that file (UTF-8) instead: a test run of the program sets the title from outside.
#include <QString>
#include <memory>

class IActiveWindowTitle
{
public:
    virtual ~IActiveWindowTitle() = default;
    // The title of the window in front; empty when there is none or it cannot be read.
    virtual QString ActiveWindowTitle() = 0;
};

std::unique_ptr<IActiveWindowTitle> CreateX11ActiveWindowTitle();
std::unique_ptr<IActiveWindowTitle> CreateFileActiveWindowTitle(const QString& FileName);

// The source in force: the installed one, else the file form when TGX_ACTIVE_TITLE_FILE is
// set, else the X11 form.
IActiveWindowTitle& ActiveWindowTitle();
// Installs a source the caller keeps alive; nullptr restores the default.
void SetActiveWindowTitle(IActiveWindowTitle* Source);
