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

// Folders searched, in order: the installed ones, else the executable's folder and the
// build's module folder.
QStringList ModuleFolders();
// Installs the folders to search (tests); an empty list restores the default.
void SetModuleFolders(const QStringList& Folders);
