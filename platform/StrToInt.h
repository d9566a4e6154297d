#pragma once
// Text as an integer the way the settings dialogs read their number edits.
#include <QString>

// Optional leading blanks, an optional sign, decimal digits or "$"/"0x" and hexadecimal
// digits, within 32 bits; Default for anything else.
qint32 StrToIntDef(const QString& Text, qint32 Default);

// The value of a hexadecimal digit (0-9, A-F, a-f), -1 for any other character.
int HexDigitValue(QChar c);
