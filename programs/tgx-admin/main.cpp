// Entry point of tgx-admin, the privileged command program. The front end runs it through
// pkexec for machine-wide changes: it takes exactly one verb of its fixed list and no paths;
// every path it uses comes from its own place and the machine hive. Run through pkexec, it
// ignores the environment's redirections of the program and registry folders.
//
// Exit codes: 0 done, 1 the change failed, 2 not one known verb (126 and 127 stay pkexec's).
#include "platform/ProgramVersion.h"
#include "shared/TGX_HIDMode.h"
#include "shared/TGX_IRServiceInstall.h"
#include "shared/TGX_MCEKeymap.h"
#include "shared/TGX_MCERemote.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>

namespace {

// One verb: its name, what it does, and the routine that does it (lines for the output go to
// its report).
struct tAdminVerb
{
    const char* Name;
    const char* Help;
    bool (*Run)(QStringList& Report);
};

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
    {"restore-mce-defaults", "write the MCE remote's stock receiver mapping and its Linux keymap", WriteMCEStockMapping},
    {"load-mce-keymap", "load the MCE remote's Linux keymap into the infrared receivers (ir-keytable)", LoadMCEKeymap},
    {"hid-on", "delete the receiver's four HID mode values (run while the mode is on)", DeleteHIDModeValues},
    {"hid-off", "write the receiver's four HID mode values 1, 2, 3, 4 (run while the mode is off)", WriteHIDModeValues},
    {"ir-service-install", "install, enable and start the infrared input service of this installation", InstallIRServiceHere},
    {"ir-service-uninstall", "stop, disable and remove the infrared input service", UninstallIRServiceHere},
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
        for (const QString& line : report) std::printf("%s\n", qPrintable(line));
        return done ? 0 : 1;
    }
    std::fprintf(stderr, "tgx-admin: unknown verb \"%s\"\n", argv[1]);
    return Usage();
}
