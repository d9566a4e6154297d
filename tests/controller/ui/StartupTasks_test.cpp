// Start at logon and at boot through the settings dialog's two buttons, with XDG_CONFIG_HOME
// in a temporary folder and a stand-in service manager: the files against their goldens,
// the commands in order, the captions and enabled states decided by the queries, and every
// refusal shown without leaving a half-made task.
#include "controller/core/QHB_StartupTasks.h"
#include "controller/engine/TGXME_LogWindow.h"
#include "controller/ui/QHB_Settings.h"
#include "platform/SystemInfo.h"
#include "tests/support/SourceTree.h"

#include "tests/controller/ui/UiTestKit.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The captions serve as the visible state: "Schedule" means that the task is absent, "Delete" that
// it is present.
const char* kBootSchedule = "Schedule QHB to Launch when Windows Boots";
const char* kBootDelete = "Delete Scheduled Task to Launch QHB when Windows Boots";
const char* kLogonSchedule = "Schedule QHB to Launch when you Login";
const char* kLogonDelete = "Delete Scheduled Task to Launch QHB when you Login";

// A golden that cannot be read yields a marker text, so the comparison fails visibly. Read uses a
// different marker, so a missing golden and a missing output do not count as equal.
QByteArray Golden(const QString& name)
{
    QFile f(SourceTreeFile(QStringLiteral("tests/controller/ui/golden/") + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing golden>");
}

QByteArray Read(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

struct TasksFixture : UiFixture
{
    // A fixed program folder keeps the written files equal to the goldens on every machine.
    TasksFixture() { TGXME.ProgramDir = QStringLiteral("/opt/tanager/"); }
    TLogWindow log;
    // Shows the dialog, runs Act, closes it.
    void shown(TfrmSettings& dialog, const std::function<void()>& Act)
    {
        // The dialog is always rejected after Act, because the task buttons leave it open and
        // exec() would not return otherwise.
        QTimer::singleShot(0, &dialog, [&] {
            Act();
            dialog.reject();
        });
        dialog.exec();
    }
    // Joins both buttons into one text, boot first and then logon, each followed by (on) or (off)
    // for its enabled state. One comparison thus covers captions and states together.
    QString state(const TfrmSettings& d) const
    {
        return d.SO_btn_ScheduleStartup->text() + (d.SO_btn_ScheduleStartup->isEnabled() ? " (on)" : " (off)") + " | " + d.SO_btn_ScheduleLogon->text() +
            (d.SO_btn_ScheduleLogon->isEnabled() ? " (on)" : " (off)");
    }
};

TEST(QHBStartupTasks, TheLogonButtonWritesTheAutostartEntryAndDeletesItAgain)
{
    TasksFixture f;
    TfrmSettings dialog(f.log);
    f.shown(dialog, [&] {
        EXPECT_EQ(f.state(dialog), QString(kBootSchedule) + " (on) | " + kLogonSchedule + " (on)");
        dialog.SO_btn_ScheduleLogon->click();
        EXPECT_EQ(Read(LogonAutostartFile()), Golden("qhb-launch-at-logon.desktop"));
        // The two tasks exclude each other: while one exists, the button for the other is
        // disabled.
        EXPECT_EQ(f.state(dialog), QString(kBootSchedule) + " (off) | " + kLogonDelete + " (on)");
        EXPECT_FALSE(dialog.SO_tmr_BlinkText->isActive());
        EXPECT_FALSE(dialog.Button_Save->isEnabled()) << "a task is no setting: the dialog stays clean";
    });
    EXPECT_EQ(LogonAutostartFile(), f.config.path() + "/autostart/qhb-launch-at-logon.desktop");
    EXPECT_TRUE(f.prompts->shown.isEmpty()) << f.prompts->shown.join('\n').toStdString();

    // The next show finds the task again; deleting removes the file.
    f.shown(dialog, [&] {
        EXPECT_EQ(f.state(dialog), QString(kBootSchedule) + " (off) | " + kLogonDelete + " (on)");
        dialog.SO_btn_ScheduleLogon->click();
        EXPECT_FALSE(QFile::exists(LogonAutostartFile()));
        EXPECT_EQ(f.state(dialog), QString(kBootSchedule) + " (on) | " + kLogonSchedule + " (on)");
    });
    // Lingering matters only to the boot task, so neither creating nor deleting the logon task may
    // call loginctl.
    for (const QString& call : f.services.Calls) EXPECT_FALSE(call.startsWith("loginctl")) << call.toStdString();
}

TEST(QHBStartupTasks, TheBootButtonWritesTheUnitThenEnablesItAndLetsItStartBeforeLogon)
{
    TasksFixture f;
    TfrmSettings dialog(f.log);
    f.shown(dialog, [&] {
        // Showing the dialog already queries the tasks; clearing the calls leaves only those made
        // by the click.
        f.services.Calls.clear();
        dialog.SO_btn_ScheduleStartup->click();
        EXPECT_EQ(Read(StartupUnitFile()), Golden("qhb-launch-at-startup.service"));
        // The order matters: the unit is enabled first, then lingering lets the user's service
        // manager run without a login, and the final query decides the captions from the real
        // state.
        EXPECT_EQ(f.services.Calls, (QStringList{"systemctl --user enable qhb-launch-at-startup.service", "loginctl enable-linger " + LoginUserName(), "systemctl --user is-enabled qhb-launch-at-startup.service"}));
        EXPECT_EQ(f.state(dialog), QString(kBootDelete) + " (on) | " + kLogonSchedule + " (off)");
    });
    EXPECT_EQ(StartupUnitFile(), f.config.path() + "/systemd/user/qhb-launch-at-startup.service");
    EXPECT_TRUE(f.prompts->shown.isEmpty()) << f.prompts->shown.join('\n').toStdString();

    f.shown(dialog, [&] {
        EXPECT_EQ(f.state(dialog), QString(kBootDelete) + " (on) | " + kLogonSchedule + " (off)");
        f.services.Calls.clear();
        dialog.SO_btn_ScheduleStartup->click();
        // Only the first call is pinned here; the queries that refresh the captions may follow it.
        EXPECT_EQ(f.services.Calls.value(0), "systemctl --user disable qhb-launch-at-startup.service");
        EXPECT_FALSE(QFile::exists(StartupUnitFile()));
        EXPECT_EQ(f.state(dialog), QString(kBootSchedule) + " (on) | " + kLogonSchedule + " (on)");
    });
}

TEST(QHBStartupTasks, OnlyTheExactStateCountsAsAPresentTask)
{
    TasksFixture f;
    // An autostart entry of that name that starts something else is not our task.
    QDir().mkpath(f.config.path() + "/autostart");
    QByteArray other = LogonAutostartText();
    // Only the Exec line differs from a real entry, and the task name is kept among the arguments.
    // A check that merely looked for the file or the name would take this for the task.
    other.replace("Exec=/opt/tanager/QHB", "Exec=/usr/bin/other-program QHB Launch at Logon");
    QFile o(LogonAutostartFile());
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write(other);
    o.close();
    EXPECT_FALSE(QueryScheduledTask(cLogonTaskName));
    // A service manager that mentions the name in an error is no enabled unit.
    f.services.Refused.insert("systemctl is-enabled");
    // The refusal text contains the unit name, so a query that searched the output for it would
    // wrongly report an enabled unit.
    f.services.RefusalText = "Failed to get unit file state for qhb-launch-at-startup.service: No such file or directory";
    EXPECT_FALSE(QueryScheduledTask(cStartupTaskName));
    f.services.Refused.clear();
    // The unit is marked enabled without a unit file being written, so the answer must come from
    // the service manager.
    f.services.Enabled.insert(cStartupUnitName);
    EXPECT_TRUE(QueryScheduledTask(cStartupTaskName));

    TfrmSettings dialog(f.log);
    // The foreign autostart file is still there, yet only the boot task counts as present.
    f.shown(dialog, [&] { EXPECT_EQ(f.state(dialog), QString(kBootDelete) + " (on) | " + kLogonSchedule + " (off)"); });
}

TEST(QHBStartupTasks, RefusalsAreShownAndTheCaptionsFollowTheRealState)
{
    // One refusal: arrange sets up the obstacle before the dialog is built, shownPart is the start
    // of the expected message, after is the text from state(), and unitLeft tells whether the unit
    // file may remain.
    struct Case
    {
        const char* name;
        std::function<void(TasksFixture&)> arrange;
        bool boot; // which button
        const char* shownPart;
        QString after;
        bool unitLeft;
    };
    const QList<Case> cases = {
        {"no user service manager", [](TasksFixture& f) { f.services.Refused.insert("systemctl"); }, true, "[CreateScheduledTask] EOSError: systemctl --user enable",
            QString(kBootSchedule) + " (on) | " + kLogonSchedule + " (on)", false},
        {"linger refused", [](TasksFixture& f) { f.services.Refused.insert("loginctl enable-linger"); }, true,
            "[CreateScheduledTask] EOSError: loginctl enable-linger", QString(kBootSchedule) + " (on) | " + kLogonSchedule + " (on)", false},
        {"no loginctl at all", [](TasksFixture& f) { f.services.Refused.insert("loginctl"); }, true, "[CreateScheduledTask] EOSError: loginctl",
            QString(kBootSchedule) + " (on) | " + kLogonSchedule + " (on)", false},
        {"autostart folder is a file",
            [](TasksFixture& f) {
                // A plain file takes the name of the folder, so no entry can be created below it.
                QFile file(f.config.path() + "/autostart");
                file.open(QIODevice::WriteOnly);
            },
            false, "[CreateScheduledTask] EFCreateError: ", QString(kBootSchedule) + " (on) | " + kLogonSchedule + " (on)", false},
    };
    // The constant list is copied so that the next case can be added only where it can fail.
    QList<Case> all = cases;
    if (::geteuid() != 0) // file modes do not bind root
        all.append({"read-only autostart folder",
            [](TasksFixture& f) {
                QDir().mkpath(f.config.path() + "/autostart");
                QFile::setPermissions(f.config.path() + "/autostart", QFile::ReadOwner | QFile::ExeOwner);
            },
            false, "[CreateScheduledTask] EFCreateError: ", QString(kBootSchedule) + " (on) | " + kLogonSchedule + " (on)", false});
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case keeps refusals, calls and prompts of one case out of the
        // next.
        TasksFixture f;
        c.arrange(f);
        TfrmSettings dialog(f.log);
        f.shown(dialog, [&] {
            (c.boot ? dialog.SO_btn_ScheduleStartup : dialog.SO_btn_ScheduleLogon)->click();
            EXPECT_EQ(f.state(dialog), c.after);
        });
        // Exactly one message is expected, and the size must be certain before element 0 is read.
        ASSERT_EQ(f.prompts->shown.size(), 1) << f.prompts->shown.join('\n').toStdString();
        // Only the start is compared, because what follows can depend on the system's own error
        // text.
        EXPECT_TRUE(f.prompts->shown[0].startsWith(c.shownPart)) << f.prompts->shown[0].toStdString();
        EXPECT_EQ(QFile::exists(StartupUnitFile()), c.unitLeft);
        // A refused linger undoes the enabled unit: nothing of the boot task is left.
        EXPECT_FALSE(f.services.Enabled.contains(cStartupUnitName));
        // The case name selects the two cases in which enabling succeeded and lingering then
        // failed. Only there does a disable have to follow; with systemctl itself refused, the
        // enabling already failed.
        if (QString(c.name).contains("loginctl") || QString(c.name).contains("linger")) {
            EXPECT_TRUE(f.services.Calls.contains("systemctl --user disable qhb-launch-at-startup.service")) << f.services.Calls.join('|').toStdString();
        }
        // Gives back the write permission that one case removed, so that the temporary folder can
        // be cleaned up.
        QFile::setPermissions(f.config.path() + "/autostart", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST(QHBStartupTasks, ProgramPathsWithBlanksAndSpecialCharactersStayLiteral)
{
    TasksFixture f;
    // The path combines a blank, a percent sign and a dollar sign, each of which has a special
    // meaning in at least one of the two file formats.
    StartupTaskSystem.Executable = QStringLiteral("/home/me/Tanager Hub 100%/$QHB");
    TGXME.ProgramDir = QStringLiteral("/home/me/Tanager Hub 100%/");
    const QString unit = QString::fromUtf8(StartupUnitText());
    // In a systemd command line % starts a specifier and $ a variable, so both are doubled:
    // "100%/$QHB" becomes "100%%/$$QHB". The quotes keep the blanks within one argument.
    EXPECT_TRUE(unit.contains("\nExecStart=\"/home/me/Tanager Hub 100%%/$$QHB\" --headless\n")) << unit.toStdString();
    // The working directory also has its percent sign doubled, but it is written without quotes
    // and without the final slash.
    EXPECT_TRUE(unit.contains("\nWorkingDirectory=/home/me/Tanager Hub 100%%\n")) << unit.toStdString();
    const QString entry = QString::fromUtf8(LogonAutostartText());
    // A desktop entry escapes twice: inside the quotes $ gets a backslash, and the string value
    // doubles that backslash. The file thus holds two backslashes before $QHB, written as four in
    // this literal.
    EXPECT_TRUE(entry.contains("\nExec=\"/home/me/Tanager Hub 100%%/\\\\$QHB\"\n")) << entry.toStdString();
    // Path is not a command line, so its percent sign stays single; only the final slash is
    // dropped.
    EXPECT_TRUE(entry.contains("\nPath=/home/me/Tanager Hub 100%\n")) << entry.toStdString();
}

} // namespace
