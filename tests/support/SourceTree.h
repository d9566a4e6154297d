#pragma once
// Files of the source tree (fixtures, program files) by their path from the repository root.
// TGX_SOURCE_DIR comes from the build (the test kit's compile definitions).
#include <QString>

inline QString SourceTreeFile(const QString& relative)
{
    return QStringLiteral(TGX_SOURCE_DIR "/") + relative;
}
