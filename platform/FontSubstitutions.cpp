#include "platform/FontSubstitutions.h"

#include <QFont>
#include <mutex>

QList<QPair<QString, QString>> FontSubstitutionTable()
{
    return {
        {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("Calibri"), QStringLiteral("Carlito")},
        {QStringLiteral("Calibri Light"), QStringLiteral("Carlito")},
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("Segoe UI"), QStringLiteral("Open Sans")},
        {QStringLiteral("Segoe UI Light"), QStringLiteral("Open Sans Light")},
        {QStringLiteral("Agency FB"), QStringLiteral("Liberation Sans Narrow")},
        {QStringLiteral("Segui UI"), QStringLiteral("Open Sans")},
        {QStringLiteral("Default"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
    };
}

void InstallFontSubstitutions()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Each family gets its own replacement first and DejaVu Sans as the second candidate: a
        // request for Arial tries Liberation Sans, then DejaVu Sans when that is not installed
        // either.
        for (const auto& [from, to] : FontSubstitutionTable())
            QFont::insertSubstitutions(from, {to, QStringLiteral("DejaVu Sans")});
    });
}
