/*
 * Small checks and text helpers for the screens, each a single expression without state of its
 * own.
 */
#include "frontend/views/common/TGX_ScreenHelpers.h"

#include "frontend/data/TGX_Vars.h"
#include "platform/Exceptions.h"

#include <QFileInfo>

void ReportScreenError(const char* routine, const std::exception& e)
{
    ReportError(QString::fromLatin1(routine), e);
}

QString DoubledAmpersands(QString s)
{
    return s.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

bool IsExistingFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool ValidTitleIndex(int t)
{
    // With no titles loaded, every index is refused, zero included.
    return t >= 0 && t < MovieDB.Title.size();
}
