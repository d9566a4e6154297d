// Loading the person database at start.
#include "frontend/views/movies/TGX_PersonDB.h"

#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "platform/Pump.h"

void LoadPersonData()
{
    try {
        SleepMs(3000);
        LoadPersonDB(ProgramPath(QStringLiteral("TGX_PersonDB.bin")), ProgramPath(QStringLiteral("Persons.xml")), Persons);
    } catch (const std::exception& e) {
        // Reached for exceptions derived from std::exception; the function then returns normally,
        // so Persons may be left without its data after a fault.
        ReportError(QStringLiteral("LoadPersonData"), e);
    }
}
