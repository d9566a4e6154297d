#pragma once
// Small readers and writers of the registry (see platform/RegistryStore.h), and the three
// routines bound to the program's own per-user key "Software\TanagerWorks\Tanager Showcase\".
#include "platform/RegistryStore.h"
#include <QString>

// The program's per-user key (below HKEY_CURRENT_USER), with its closing backslash.
inline const QString TGXRegKeyPath = QStringLiteral("Software\\TanagerWorks\\Tanager Showcase\\");

// The integer value EntryName of RootKey\SubKey, opened read-only; 512 when the key or the
// value is missing. A value that is not an integer raises ERegistryException.
int GetRegEntry(HKEY RootKey, const QString& SubKey, const QString& EntryName);
// SourceType "": a text value (at most 255 characters fit the 512-byte buffer);
// SourceType "Hex": a binary or DWORD value as two upper-case hex digits per stored byte.
// "ERROR" when the value cannot be read.
QString ReadRegEntry(HKEY Branch, const QString& SubKey, const QString& ValueName, const QString& SourceType);
// Writes the hexadecimal text Value (pairs from the left; an odd last character is ignored)
// as a REG_BINARY value of an existing key. A pair that is not hexadecimal raises
// EConvertError. False when the key cannot be opened or the write fails.
bool WriteRegEntry(HKEY Branch, const QString& SubKey, const QString& ValueName, const QString& Value);
// Writes a REG_DWORD, creating the key when missing; on failure shows
// "[ERROR] Could not save <ValueName> to Registry Key:" CR LF "  <SubKey>" and returns False.
bool WriteRegEntry(HKEY Branch, const QString& SubKey, const QString& ValueName, quint32 Value);
// True when the key opens read-only and the name of one of its direct sub-keys contains
// Substring (letter case matters).
bool MatchRegEntry(HKEY RootKey, const QString& KeyPath, const QString& Substring);
// The text value Name under the program's key + KeyPath; empty when the key or the value is
// missing. A value that is not text raises ERegistryException.
QString ReadTGXRegStr(const QString& KeyPath, const QString& Name);
// Writes Value as the text value Name under the program's key + KeyPath (created when
// missing); on failure shows the "[ERROR] Could not save ..." message and returns False.
bool WriteTGXRegStr(const QString& KeyPath, const QString& Name, const QString& Value);
// Deletes the sub-key Name (with everything below it) under the program's key + KeyPath.
// A value called Name is left alone. False when the key cannot be opened or nothing was deleted.
bool DeleteTGXRegKey(const QString& KeyPath, const QString& Name);
