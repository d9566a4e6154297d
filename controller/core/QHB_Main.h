#pragma once
// The controller's main form without its window: the start-up sequence and the state the
// window shows (console lines, progress, captions, the two test boxes, the export timer's
// interval) as values and signals. A window binds its controls to them; without a display
// the controller runs on this form alone, its console on standard output and its message
// boxes answered by the headless prompt.
#include "platform/CommandRunner.h"

#include <QObject>
#include <QString>
#include <QStringList>

// What the form needs from later parts of the controller; each has a stand-in until its
// part is built.
class IWatchedPush
{
public:
    virtual ~IWatchedPush() = default;
    // Pushes the watched states of the users who update My Movies (runs on the main thread,
    // between export runs).
    virtual void UpdateWatchedFlags() = 0;
};
// The push in force: the installed one, else a stand-in that notes once in the debug log
// that it does nothing yet.
IWatchedPush& WatchedPush();
void SetWatchedPush(IWatchedPush* Push);

class TForm1 : public QObject
{
    Q_OBJECT
public:
    explicit TForm1(QObject* parent = nullptr);

    // ---- What the window shows
    QStringList Memo1;                   // console lines (when the form keeps them, KeepConsole)
    int ProgressBar1 = 0;                // export progress, 0 .. 1000
    QString Caption;                     // "Tanager Hubkeeper (QHB) v" + version
    bool CheckBox_Test = false;          // "Test Only (No Save)"
    bool CheckBox_TVOnly = false;        // "Only Export TV Series"
    int Timer_ExportChangesInterval = 0; // milliseconds

    // How the share check runs Samba's "net" (tests install a fake).
    tCommandRunner NetRunner;

    // The start-up sequence. Arguments: the command line without the program.
    void FormCreate(const QStringList& Arguments);
    // The settings (LoadConfig of the settings store), then what the window shows of them.
    void LoadConfig();
    // The program's version, a.b.c.dddd.
    static QString GetAppVersion();

    // Console lines from any thread are appended to Memo1 on the form's thread, in order,
    // each announced by Memo1LineAdded (the window's log view).
    void KeepConsole();

    // Asked for by the sync server at every disconnect; runs on the form's thread.
    void UpdateWatchedFlags();

signals:
    void Memo1LineAdded(const QString& Line);

private:
    void addConsoleLine(const QString& Line);
    void shareCheck();
};
