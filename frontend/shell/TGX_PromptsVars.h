#pragma once
// Globals of the exit panel and the update prompts.
#include <QString>

// Enabled users counted when the exit panel was drawn.
inline int QHBUserCount = 0;
// The update prompt offers a required update: its only answer installs it.
inline bool UpdateNow = false;
// The step of the update check: "CheckAnyDVD", "CheckTGX", "EvalTGX", "EvalAnyDVD" or "Done".
inline QString UpdateStep;
// The update check failed (the Failed field of its result).
inline bool UpdateStatusFailed = false;

// Puts every global of this header back to its initial value; the tests run it before every
// test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetPromptsVarsGlobals()
{
    QHBUserCount = 0;
    UpdateNow = false;
    UpdateStep = QString();
    UpdateStatusFailed = false;
}
inline const tGlobalsResetRegistrar PromptsVarsGlobalsRegistrar{ResetPromptsVarsGlobals};
