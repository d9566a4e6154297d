/*
 * Converts the link catalogue between JSON and plain values and fills link slots from it.
 * LoadLinkOptions has to run before AddLink is called with an identifier, because AddLink searches
 * the global LinkOptions. The type names in one table serve both directions, so what
 * LinkOptionsToJson writes can be read back by ParseLinkOptions.
 */
#include "shared/TGX_Links.h"
#include "platform/Exceptions.h"
#include "shared/TGX_JsonText.h"
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <array>

namespace {
// The index is the ordinal of tLinkTypes, so both lists must keep the same order: "ltURL" is at 2,
// as tLinkTypes::ltURL is.
constexpr std::array<const char*, 7> kLinkTypes = {
    "ltNone", "ltApp", "ltURL", "ltShw", "ltCustom_URL", "ltCustom_App", "ltPlayer"};
}

QString LinkTypeName(tLinkTypes t)
{
    const auto i = static_cast<std::size_t>(t);
    return i < kLinkTypes.size() ? QString::fromLatin1(kLinkTypes[i]) : QString();
}

bool ReadLinkType(const QString& name, tLinkTypes& out)
{
    // The comparison is case-sensitive, and out keeps its value when no name matches.
    for (std::size_t i = 0; i < kLinkTypes.size(); ++i) {
        if (name == QLatin1String(kLinkTypes[i])) {
            out = static_cast<tLinkTypes>(i);
            return true;
        }
    }
    return false;
}

tLinkOptions ParseLinkOptions(const QByteArray& bytes)
{
    const QJsonObject root = ParseJsonObjectText(bytes);
    tLinkOptions result;
    const QJsonValue links = root.value(QStringLiteral("links"));
    // Without a list the catalogue is empty, which is not an error.
    if (links.isUndefined() || links.isNull()) return result;
    if (!links.isArray()) throw EJSONException(QStringLiteral("\"links\" is not an array"));
    for (const QJsonValue& v : links.toArray()) {
        if (!v.isObject()) throw EJSONException(QStringLiteral("a link entry is not an object"));
        const QJsonObject o = v.toObject();
        tLink l;
        l.fId = JsonMemberText(o, QStringLiteral("id"));
        const QString type = JsonMemberText(o, QStringLiteral("type"));
        // An absent or empty type keeps the default ltNone; only an unknown name is refused.
        if (!type.isEmpty() && !ReadLinkType(type, l.fType))
            throw EJSONException(QStringLiteral("unknown link type \"%1\"").arg(type));
        l.fName = JsonMemberText(o, QStringLiteral("name"));
        l.fIcon = JsonMemberText(o, QStringLiteral("icon"));
        l.fPath = JsonMemberText(o, QStringLiteral("path"));
        l.fParams = JsonMemberText(o, QStringLiteral("params"));
        result.fLinks.append(l);
    }
    return result;
}

QByteArray LinkOptionsToJson(const tLinkOptions& options)
{
    QJsonArray arr;
    for (const tLink& l : options.fLinks) {
        QJsonObject o;
        o.insert(QStringLiteral("id"), l.fId);
        o.insert(QStringLiteral("type"), LinkTypeName(l.fType));
        o.insert(QStringLiteral("name"), l.fName);
        o.insert(QStringLiteral("icon"), l.fIcon);
        o.insert(QStringLiteral("path"), l.fPath);
        o.insert(QStringLiteral("params"), l.fParams);
        arr.append(o);
    }
    QJsonObject root;
    root.insert(QStringLiteral("links"), arr);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

void LoadLinkOptions(const QString& FileName)
{
    // A missing file returns here, so entries loaded earlier stay.
    if (!QFileInfo(FileName).isFile()) return;
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, f.errorString()));
    LinkOptions = ParseLinkOptions(f.readAll());
}

void AddLink(tLink& Link, const QString& ID, tLinkTypes LinkType, const QString& Name,
    const QString& Icon, const QString& Path, const QString& Params)
{
    if (ID.isEmpty()) {
        Link.fId.clear();
        Link.fType = LinkType;
        Link.fName = Name;
        // Icon is only the middle part of the name: "Web" gives "LinkIcon_Web.png".
        Link.fIcon = QStringLiteral("LinkIcon_") + Icon + QStringLiteral(".png");
        Link.fPath = Path;
        Link.fParams = Params;
        return;
    }
    // With an ID the remaining arguments are ignored, as the whole entry is copied, its type and
    // icon name included.
    for (const tLink& entry : LinkOptions.fLinks) {
        if (entry.fId == ID) Link = entry; // with duplicates the last one wins
    }
}
