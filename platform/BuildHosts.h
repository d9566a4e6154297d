#pragma once
// Hosts of outside sites fixed when the program is built (CMake cache variables). An empty
// host turns its feature off. Tests may put another host in force within their process.
#include <QString>

enum class tBuildHost {
    Trailer, // the trailer video site (TGX_TRAILER_HOST)
    Support, // the product's support site: help forum, privacy policy (TGX_SUPPORT_HOST)
    Update,  // the update server of this program (TGX_UPDATE_HOST)
    DiscTool // the vendor of the outside disc tool (TGX_DISCTOOL_HOST)
};

QString BuildHost(tBuildHost Host);
// Puts Value in force instead of the built-in host until ResetBuildHosts.
void SetBuildHostOverride(tBuildHost Host, const QString& Value);
void ResetBuildHosts();
