#pragma once
// The folder tokens of program-link paths ("%appdata%", "%programfiles%" ...) and their Linux
// folders, shared by the front end's launcher links and the tray service's application links.
#include <QString>
#include <functional>

// The Linux folder of a path token ("%appdata%" ...); empty when it cannot be found.
QString TokenFolder(const QString& Token);
// Replaces the first of the path tokens found (any letter case) by its folder; the rest of the
// path keeps its case.
QString ExpandLinkPath(const QString& Path, const std::function<QString(const QString& Token)>& Folder = TokenFolder);
