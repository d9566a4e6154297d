#pragma once
// Test hardware source: the objects of each class as the test sets them; fail = true raises.
#include "platform/Exceptions.h"
#include "platform/HardwareId.h"

#include <QMap>

class FakeHardwareSource : public IHardwareSource
{
public:
    QList<QVariantMap> Query(const QString& ClassName) override
    {
        if (fail)
            throw EOSError(QStringLiteral("WMI not available"));
        return objects.value(ClassName);
    }
    QMap<QString, QList<QVariantMap>> objects;
    bool fail = false;
};
