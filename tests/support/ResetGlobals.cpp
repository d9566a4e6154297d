#include "tests/support/ResetGlobals.h"

#include "platform/GlobalsReset.h"

// Each unit's header registers its reset, so the registry holds exactly the units this
// program links.
void ResetAllGlobals()
{
    ResetRegisteredGlobals();
}
