#pragma once
// Modules of our own: shared libraries built with the program that hold the code of a
// facility needing large outside libraries (music decoding, the sound output). They are
// opened on first use, so a process that never uses the facility never maps those libraries.
// A module is looked for beside the running executable (the program folder as installed),
// then in the folder the build wrote it to (test and benchmark programs of the build).
// An opened module stays loaded until the process ends.
#include <QString>
#include <QStringList>

// The address of Entry in module FileName ("TGX_AudioDecoder.so"), opening the module on
// the first call; nullptr with Error set (the module, every place looked at and why it
// could not be used) otherwise. A module that failed is tried again at the next call.
// Safe to call from any thread.
void* ResolveModuleEntry(const QString& FileName, const char* Entry, QString& Error);

// What the versioned Entry of module FileName gives for Version (a module's entries take the
// interface version the program was built with and give nothing for another one); nullptr
// with Error set when the module cannot be used or is of another version.
template <class tEntry>
auto CallModuleEntry(const char* FileName, const char* Entry, int Version, QString& Error)
{
    const QString file = QString::fromLatin1(FileName);
    const auto entry = reinterpret_cast<tEntry>(ResolveModuleEntry(file, Entry, Error));
    decltype(entry(Version)) result = nullptr;
    if (!entry)
        return result;
    result = entry(Version);
    if (!result)
        Error = QStringLiteral("the module %1 is of another version than the program").arg(file);
    return result;
}

// Folders searched, in order: the installed ones, else the executable's folder and the
// build's module folder.
QStringList ModuleFolders();
// Installs the folders to search (tests); an empty list restores the default.
void SetModuleFolders(const QStringList& Folders);
