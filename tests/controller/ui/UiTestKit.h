#pragma once
// The controller's windows in-process: a controller program folder with Data/ and the
// debug log, the settings loaded from its registry, scripted prompts, a desktop that
// records what it was asked to open, and the start-up tasks on a fake service manager with
// XDG_CONFIG_HOME in a temporary folder.
#include "controller/core/QHB_Settings.h"
#include "controller/core/QHB_StartupTasks.h"
#include "controller/ui/QHB_Desktop.h"
#include "platform/RegistryStore.h"
#include "tests/support/ControllerFixtures.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeUserServices.h"

#include <QTemporaryDir>

class RecordingDesktop : public IQHBDesktop
{
public:
    RecordingDesktop() : before_(SetQHBDesktop(this)) {}
    ~RecordingDesktop() override { SetQHBDesktop(before_); }
    bool OpenUrl(const QString& Url) override
    {
        urls << Url;
        return true;
    }
    bool OpenFile(const QString& FileName) override
    {
        files << FileName;
        return true;
    }
    QStringList urls, files;

private:
    IQHBDesktop* before_;
};

class UiFixture
{
public:
    UiFixture() : oldConfig_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        StartupTaskSystem.Runner = services.Runner();
        StartupTaskSystem.Executable = QStringLiteral("/opt/tanager/QHB");
    }
    ~UiFixture()
    {
        StartupTaskSystem = {};
        if (oldConfig_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", oldConfig_);
    }
    // Stores settings values (texts) and reads the settings again.
    void store(const QList<QPair<QString, QString>>& texts, const QList<QPair<QString, int>>& numbers = {})
    {
        {
            TRegistry reg(HKEY_CURRENT_USER);
            reg.OpenKey(cQHBBaseRegPath + cSettingsSubKey, true);
            for (const auto& [name, value] : texts) reg.WriteString(name, value);
            for (const auto& [name, value] : numbers) reg.WriteInteger(name, value);
        }
        LoadConfig();
    }
    QString stored(const QString& name) const
    {
        TRegistry reg(HKEY_CURRENT_USER);
        reg.OpenKeyReadOnly(cQHBBaseRegPath + cSettingsSubKey);
        RegValue v;
        if (!reg.ReadValue(name, v)) return QStringLiteral("<missing>");
        return v.type == REG_DWORD ? QString::number(v.number) : v.text;
    }
    QByteArray registryFile() const
    {
        QFile f(RegistryHiveFile(HKEY_CURRENT_USER));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }

    ControllerFolder folder; // first: TGX_PROGRAM_DIR and the registry root
    QTemporaryDir config;
    ScopedScriptedPrompts prompts;
    RecordingDesktop desktop;
    FakeUserServices services;

private:
    QByteArray oldConfig_;
};
