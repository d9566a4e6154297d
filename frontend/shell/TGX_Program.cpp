#include "TGX_Program.h"
#include "Exceptions.h"
#include "ProgramVersion.h"
#include "Prompt.h"
#include "frontend/data/TGX_Vars.h"

void AppVersion()
{
    try {
        TGXVersion = FormatProgramVersion(EmbeddedVersion());
    } catch (const std::exception& e) {
        ShowMessage(FormatFault(QStringLiteral("AppVersion"), e));
    }
}

QString MakeWindowName()
{
    return QStringLiteral("TGX v") + TGXVersion;
}
