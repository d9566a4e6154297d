// Entry point of tgx-admin, the privileged command program. The front end runs it through
// pkexec for machine-wide changes: it takes exactly one verb of its fixed list and no paths;
// every path it uses comes from its own place and the machine hive. Run through pkexec, it
// ignores the environment's redirections of the program and registry folders.
//
// Exit codes: 0 done, 1 the change failed (its lines say why; a user without administrator
// rights is told so), 2 not one known verb (126 and 127 stay pkexec's).
#include "platform/ProgramVersion.h"
#include "platform/RegistryStore.h"
#include "shared/TGX_HIDMode.h"
#include "shared/TGX_IRServiceInstall.h"
#include "shared/TGX_MCEKeymap.h"
#include "shared/TGX_MCERemote.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// What a verb changes, and so what a user without administrator rights cannot do.
enum class tNeeds {
    MachineHive, // writes the machine hive (and the keymap beside it)
    Receiver,    // loads the keymap into the kernel's infrared receivers
    Services,    // installs or removes a system service
};

// One verb: its name, what it does, the routine that does it (lines for the output go to its
// report), and what it needs.
struct tAdminVerb
{
    const char* Name;
    const char* Help;
    bool (*Run)(QStringList& Report);
    tNeeds Needs;
};

// The nearest folder of Path that exists can be written by this process.
bool WritableHere(QString Path)
{
    while (!Path.isEmpty() && !QFileInfo::exists(Path)) {
        const QString up = QFileInfo(Path).absolutePath();
        if (up == Path) break;
        Path = up;
    }
    return ::access(QFile::encodeName(Path).constData(), W_OK) == 0;
}

// A failed verb whose trouble is the missing administrator rights: the process is not root and
// what the verb changes belongs to the machine.
bool LacksRights(tNeeds Needs)
{
    if (::geteuid() == 0) return false;
    switch (Needs) {
    case tNeeds::MachineHive: return !WritableHere(RegistryMachineHiveDir());
    case tNeeds::Receiver: return !MCEReceivers().isEmpty();
    case tNeeds::Services: return true;
    }
    return false;
}

const char* const kNeedsRights =
    "tgx-admin needs administrator rights for this: run it as root (the front end asks for them through pkexec).";

// The installation tgx-admin belongs to: its own folder (never a path from the caller).
QString OwnProgramFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}
bool InstallIRServiceHere(QStringList& Report)
{
    return InstallIRService(OwnProgramFolder(), Report);
}
bool UninstallIRServiceHere(QStringList& Report)
{
    return UninstallIRService(OwnProgramFolder(), Report);
}

const tAdminVerb kVerbs[] = {
    {"restore-mce-defaults", "write the MCE remote's stock receiver mapping and its Linux keymap", WriteMCEStockMapping, tNeeds::MachineHive},
    {"load-mce-keymap", "load the MCE remote's Linux keymap into the infrared receivers (ir-keytable)", LoadMCEKeymap, tNeeds::Receiver},
    {"hid-on", "delete the receiver's four HID mode values (run while the mode is on)", DeleteHIDModeValues, tNeeds::MachineHive},
    {"hid-off", "write the receiver's four HID mode values 1, 2, 3, 4 (run while the mode is off)", WriteHIDModeValues, tNeeds::MachineHive},
    {"ir-service-install", "install, enable and start the infrared input service of this installation", InstallIRServiceHere, tNeeds::Services},
    {"ir-service-uninstall", "stop, disable and remove the infrared input service", UninstallIRServiceHere, tNeeds::Services},
};

int Usage()
{
    std::fprintf(stderr, "usage: tgx-admin VERB\nverbs:\n");
    for (const tAdminVerb& v : kVerbs) std::fprintf(stderr, "  %-22s %s\n", v.Name, v.Help);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tgx-admin %s\n", qPrintable(EmbeddedVersionText()));
        return 0;
    }
    // Elevated through pkexec: the caller's redirections do not reach the machine's files.
    if (qEnvironmentVariableIsSet("PKEXEC_UID")) {
        qunsetenv("TGX_REGISTRY_ROOT");
        qunsetenv("TGX_PROGRAM_DIR");
        qunsetenv("TGX_SYSTEMD_UNIT_DIR");
    }
    QCoreApplication app(argc, argv);
    if (argc != 2) return Usage();
    for (const tAdminVerb& v : kVerbs) {
        if (std::strcmp(argv[1], v.Name) != 0) continue;
        QStringList report;
        const bool done = v.Run(report);
        if (!done && LacksRights(v.Needs)) report.append(QString::fromLatin1(kNeedsRights));
        for (const QString& line : report) std::printf("%s\n", qPrintable(line));
        return done ? 0 : 1;
    }
    std::fprintf(stderr, "tgx-admin: unknown verb \"%s\"\n", argv[1]);
    return Usage();
}
