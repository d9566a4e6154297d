#pragma once
// The exporter program: a second start restores the running one's window and ends; the
// first registers its window under the class "TGX_Metadata_Exporter", creates the main
// window with its settings dialog and runs.
//
// TGX_CLOCK_FILE (tests): the program's clock reads the local date and time from that file
// ("yyyy-MM-ddTHH:mm:ss[.zzz]"), read again whenever it changes.
#include <QString>

inline const QString kExporterWindowClass = QStringLiteral("TGX_Metadata_Exporter");

int RunExporterProgram(int argc, char** argv);
