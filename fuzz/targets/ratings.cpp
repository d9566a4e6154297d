// Any bytes as Languages/Ratings.xml, loaded as at start-up (text that is no XML and a level
// that is no integer raise), then every region's rating texts looked up.
#include "fuzz/targets/FuzzTargets.h"
#include "platform/Exceptions.h"
#include "shared/TGX_Ratings.h"
#include "shared/TGX_TextMappers.h"

int Fuzz_ratings(const uint8_t* data, size_t size)
{
    const QString file = FuzzSupport::WriteScratchFile(QStringLiteral("Ratings.xml"), data, size);
    RatingsMap.clear();
    Regions.clear();
    try {
        LoadRatingsMap(file);
    } catch (const EXMLDocError&) {
        return 0;
    } catch (const EConvertError&) {
        return 0;
    }
    int looked = 0;
    for (const tRatingsMap& entry : RatingsMap) {
        if (++looked > 64) break;
        for (int level = tRatingTexts::Low - 1; level <= tRatingTexts::High + 1; ++level) {
            (void)entry.Rating(level);
            (void)GetRating(entry.Region, level, entry.TV);
        }
    }
    (void)GetRating(QStringLiteral("United States"), 3, false);
    RatingsMap.clear();
    Regions.clear();
    return 0;
}
