/*
 * Parses the ratings XML into local lists and hands them to the globals of the header once the
 * whole document has been read. Each child of the document element becomes one entry, and its own
 * children supply the texts by level. Faults go to the caller as exceptions.
 */
#include "shared/TGX_Ratings.h"
#include "shared/TGX_XMLGetters.h"
#include "platform/Exceptions.h"
#include "shared/TGX_TextMappers.h"
#include <QDomDocument>
#include <QFile>

void LoadRatingsMap(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    // A few dozen regions of twelve texts each: a file far larger is no ratings map, and
    // building its document would hold the start for as long as it takes.
    if (f.size() > cMaxRatingsFileBytes)
        throw EReadError(QStringLiteral("\"%1\" holds %2 bytes, more than a ratings map may (%3)").arg(FileName).arg(f.size()).arg(cMaxRatingsFileBytes));
    QDomDocument doc;
    QString message;
    if (!LoadXMLDocument(f.readAll(), doc, &message)) throw EXMLDocError(message);
    const QDomElement root = doc.documentElement();

    QList<tRatingsMap> map;
    QStringList regions;
    for (QDomElement region = root.firstChildElement(); !region.isNull(); region = region.nextSiblingElement()) {
        tRatingsMap entry;
        // An element without "value" still adds an entry, with an empty region name and the TV
        // flag off, but it is left out of the region names.
        if (region.hasAttribute(QStringLiteral("value"))) {
            entry.Region = region.attribute(QStringLiteral("value"));
            entry.TV = StrToBoolDef(region.attribute(QStringLiteral("tv")), false);
            if (!entry.TV) regions.append(entry.Region);
        }
        for (QDomElement r = region.firstChildElement(); !r.isNull(); r = r.nextSiblingElement()) {
            if (!r.hasAttribute(QStringLiteral("value"))) continue;
            const QString levelText = r.attribute(QStringLiteral("value"));
            bool ok = false;
            const int level = levelText.trimmed().toInt(&ok);
            if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(levelText));
            if (tRatingTexts::Valid(level)) entry.Ratings[level] = r.text(); // no room for others
        }
        map.append(entry);
    }
    // Every throw statement lies above this point, so a file that fails halfway leaves both
    // globals as they were.
    RatingsMap = map;
    Regions.append(regions);
}
