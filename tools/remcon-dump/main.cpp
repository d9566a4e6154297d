// remcon-dump <folder>: reads the remote-button mapping of a folder (TGX_AdvRemMapCfg.xml and
// Profiles/) the way the front end and the tray service read it, and prints the records as
// stable text on the standard output; the faults the reader noted go to the error output.
#include "shared/TGX_Types_RemoteControl.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        std::fprintf(stderr, "usage: remcon-dump <folder>\n");
        return 2;
    }
    QStringList faults;
    const TRemoteControl rc = ReadRemoteConfig(args[1], &faults);
    std::fputs(DumpRemoteControl(rc).toUtf8().constData(), stdout);
    for (const QString& f : faults) std::fprintf(stderr, "%s\n", f.toUtf8().constData());
    return 0;
}
