/*
 * Maps a container to its display text, falling back for out-of-range ordinals.
 */
#include "shared/TGX_Types_Shared.h"

QString ContName(tContainers c)
{
    const unsigned ord = static_cast<unsigned>(c);
    if (ord < ContNames.size())
        return QString::fromLatin1(ContNames[ord]);
    return QStringLiteral("Unknown");
}
