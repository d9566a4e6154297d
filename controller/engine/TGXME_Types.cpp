#include "controller/engine/TGXME_Types.h"

// Stored 32-bit image: the string slot at 0, four gap bytes, the dates aligned to 8.
const TTypeInfo* TQDType<tExportDates>::Get()
{
    static const TTypeInfo* info = TRecordInfoBuilder<tExportDates>("tExportDates", 40)
                                       .Field(&tExportDates::GUID, 0)
                                       .Field(&tExportDates::globalDataChanged, 8)
                                       .Field(&tExportDates::countryDataChanged, 16)
                                       .Field(&tExportDates::languageDataChanged, 24)
                                       .Field(&tExportDates::personalDataChanged, 32)
                                       .Build();
    return info;
}
