#pragma once
// Turns a short text into a hexadecimal text that is not readable at a glance, and back.
// This scrambles; it protects nothing against anyone who has the program.
//
// Each byte of the UTF-8 form is XORed with the high byte of a 16-bit key, and the key
// then moves on: Key = (Key + scrambled byte) * multiplier + addend (16-bit arithmetic).
// The caller supplies the start key; the multiplier and the addend are settings shared by
// both directions (defaults 52845 and 22719). Texts scrambled with other values do not
// unscramble with the defaults.
#include <QString>
#include <atomic>

// Reset by ResetTokenScramblingGlobals.
inline std::atomic<quint16> TokenScrambleMultiplier{52845};
inline std::atomic<quint16> TokenScrambleAddend{22719};

// Puts every global of this header back to its initial value (locks excepted); the tests
// run it before every test. Keep it in step with the declarations.
#include "platform/GlobalsReset.h"
inline void ResetTokenScramblingGlobals()
{
    TokenScrambleMultiplier.store(52845);
    TokenScrambleAddend.store(22719);
}
inline const tGlobalsResetRegistrar TokenScramblingGlobalsRegistrar{ResetTokenScramblingGlobals};

// Two upper-case hexadecimal digits per scrambled byte, no separators.
QString EncryptStr(const QString& WS, quint16 Key);
// The reverse. Letter case of the digits does not matter, an odd last character is
// ignored and a pair that is not hexadecimal counts as 0.
QString DecryptStr(const QString& S, quint16 Key);
