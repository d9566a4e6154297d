#pragma once
// The program's own files (databases, settings, logs) can hold the controller's share
// credentials and what the user watches: they are kept owner-only whatever the umask.
// Files in the program folder are written 0600, its folder Logs/ is kept 0700.
#include <QString>

// Whether path lies in the program folder (ProgramDir) or below it, outside the published
// folder.
bool IsProgramFile(const QString& path);
// The folder below the program folder that is published (the controller's artwork share):
// what is written there is readable by others (files 0644, folders 0755), like the media.
// Empty: none.
void SetPublishedFolder(const QString& folder);
// Whether path lies in the published folder or below it.
bool IsPublishedFile(const QString& path);
// Makes the open file readable by others (adds 0644) when it belongs to this user.
void KeepFilePublished(int fd);
// Makes the published folder, its sub-folders (0755) and its files (0644) readable by others
// where they belong to this user (files written before it was published); links are not
// followed. The number of entries changed.
int PublishFolderContents(const QString& folder);
// Makes the open file owner-only (0600) when it allows more and belongs to this user.
void KeepFileOwnerOnly(int fd);
// When fileName lies directly in the program's Logs/ folder, makes that folder owner-only
// (0700) when it allows more and belongs to this user.
void KeepLogsFolderOwnerOnly(const QString& fileName);
// Creates folder (and missing parents, which get the umask's mode) and makes it owner-only
// (0700); the creation of the program's Logs/ folder. False when it cannot be made.
bool CreateOwnerOnlyFolder(const QString& folder);
