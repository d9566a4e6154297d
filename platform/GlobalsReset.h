#pragma once
// Program-wide state that the tests put back before every test. Each unit that keeps globals
// declares a reset beside them (it assigns every global its initial value, locks excepted)
// and registers it here from its header, so that every program that includes the header
// also links the reset; ResetRegisteredGlobals runs all of them.

using tGlobalsReset = void (*)();

// Adds Reset to the resets of this program (once per function).
void RegisterGlobalsReset(tGlobalsReset Reset);
// Runs every registered reset, in the order they were registered.
void ResetRegisteredGlobals();

// Registers its reset on construction; declared as an inline variable in the unit's header.
struct tGlobalsResetRegistrar
{
    explicit tGlobalsResetRegistrar(tGlobalsReset Reset) { RegisterGlobalsReset(Reset); }
};
