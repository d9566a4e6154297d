#pragma once
// Globals of the exit panel and the update prompts.
#include <QString>

// Enabled users counted when the exit panel was drawn.
struct tPromptsState
{
    int QHBUserCount = 0;
    // The update prompt offers a required update: its only answer installs it.
    bool UpdateNow = false;
    // The step of the update check: "CheckAnyDVD", "CheckTGX", "EvalTGX", "EvalAnyDVD" or "Done".
    QString UpdateStep;
    // The update check failed (the Failed field of its result).
    bool UpdateStatusFailed = false;
};
inline tPromptsState PromptsState;
// The names the code uses.
inline int& QHBUserCount = PromptsState.QHBUserCount;
inline bool& UpdateNow = PromptsState.UpdateNow;
inline QString& UpdateStep = PromptsState.UpdateStep;
inline bool& UpdateStatusFailed = PromptsState.UpdateStatusFailed;

// Puts every global of this header back to its initial value; the tests run it before every
// test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetPromptsVarsGlobals()
{
    PromptsState = tPromptsState{};
}
inline const tGlobalsResetRegistrar PromptsVarsGlobalsRegistrar{ResetPromptsVarsGlobals};
