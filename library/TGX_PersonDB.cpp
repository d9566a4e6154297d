// The person database file and its conversion from Persons.xml.
#include "library/TGX_PersonDB.h"

#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "shared/QueltDynamic.h"
#include "shared/TGX_XMLGetters.h"

#include <QBuffer>
#include <QDomDocument>
#include <QFile>

// The numbers are offsets in the described record, not in the C++ struct: MMID and the three
// strings take 4 bytes each, so 4 x 4 gives the size of 16.
template <>
struct TQDType<tPerson>
{
    static const TTypeInfo* Get()
    {
        static const TTypeInfo* info = TRecordInfoBuilder<tPerson>("tPerson", 16)
                                           .Field(&tPerson::MMID, 0)
                                           .Field(&tPerson::Name, 4)
                                           .Field(&tPerson::Image, 8)
                                           .Field(&tPerson::Bio, 12)
                                           .Build();
        return info;
    }
};

template <>
struct TQDType<tPersons>
{
    // The two dates are 8-aligned: 4 zero bytes follow the array.
    static const TTypeInfo* Get()
    {
        // LastAddedID at 24 takes 4 bytes, which puts PCName at 28, and its 4-byte slot ends the
        // record at 32.
        static const TTypeInfo* info = TRecordInfoBuilder<tPersons>("tPersons", 32)
                                           .Field(&tPersons::ID, 0)
                                           .Field(&tPersons::LastUpdatedPersons, 8)
                                           .Field(&tPersons::LastUpdatedPhotos, 16)
                                           .Field(&tPersons::LastAddedID, 24)
                                           .Field(&tPersons::PCName, 28)
                                           .Build();
        return info;
    }
};

QByteArray EncodePersons(const tPersons& P)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // DecodePersons passes the same version constant: once it is raised, older files are turned
    // down and LoadPersonDB converts Persons.xml again.
    TQueltDynamic::WriteTo(buffer, P, TypeInfo<tPersons>(), cPersonDBVersion, {}, true);
    return bytes;
}

bool DecodePersons(const QByteArray& Bytes, tPersons& P)
{
    QByteArray copy = Bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    // Read into a local first, so P keeps its content even when ReadFrom throws part way.
    tPersons read;
    if (!TQueltDynamic::ReadFrom(buffer, read, TypeInfo<tPersons>(), cPersonDBVersion))
        return false;
    P = std::move(read);
    return true;
}

namespace {

QString ElementChildText(const QDomElement& e, const QString& name)
{
    const QDomElement c = e.firstChildElement(name);
    return c.isNull() ? QString() : c.text();
}

} // namespace

void ReadPersonsXml(const QByteArray& Xml, tPersons& P)
{
    QDomDocument doc;
    QString message;
    if (!LoadXMLDocument(Xml, doc, &message))
        throw EXMLDocError(message);
    const QDomElement root = doc.documentElement();
    if (root.isNull())
        return;
    qint64 n = 0;
    if (root.hasAttribute(QStringLiteral("RecordCount"))) {
        bool ok = false;
        n = root.attribute(QStringLiteral("RecordCount")).toLongLong(&ok);
        // A count that is no number, such as "abc", gives 0 people; the child elements are not
        // counted instead.
        if (!ok)
            n = 0;
        // Checked before P.ID is touched: -1 or 1000001 raises while the old people are still in
        // the list.
        if (n < 0 || n > cMaxPersonRecords)
            throw ERangeError(QStringLiteral("RecordCount %1 is out of range (0 to %2)").arg(n).arg(cMaxPersonRecords));
    } else {
        for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            ++n;
    }
    // Cleared first so that resize makes every entry anew, with no value left from an earlier
    // load.
    P.ID.clear();
    P.ID.resize(n);
    qint64 p = 0;
    // Both limits are needed, as RecordCount may disagree with the document: 2 with three elements
    // takes the first two, 5 with three leaves two blank entries at the end. Tag names are not
    // looked at, and MMID stays 0.
    for (QDomElement c = root.firstChildElement(); !c.isNull() && p < n; c = c.nextSiblingElement(), ++p) {
        tPerson& e = P.ID[p];
        e.Name = ElementChildText(c, QStringLiteral("Name"));
        e.Image = ElementChildText(c, QStringLiteral("Image"));
        e.Bio = ElementChildText(c, QStringLiteral("Bio"));
    }
}

bool LoadPersonDB(const QString& BinFile, const QString& XmlFile, tPersons& P)
{
    if (QFile::exists(BinFile)) {
        QFile f(BinFile);
        if (!f.open(QIODevice::ReadOnly))
            throw EFOpenError(QStringLiteral("Cannot open file \"") + BinFile + QStringLiteral("\". ") + f.errorString());
        const QByteArray bytes = f.readAll();
        f.close();
        // Only a false answer goes on to the conversion. A damaged stream raises out of here, so
        // BinFile is not replaced even when XmlFile exists.
        if (DecodePersons(bytes, P))
            return true;
    }
    if (!QFile::exists(XmlFile))
        return false;
    QFile f(XmlFile);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"") + XmlFile + QStringLiteral("\". ") + f.errorString());
    ReadPersonsXml(f.readAll(), P);
    // An empty result still returns true but is not saved, so the next load reads XmlFile again
    // and finds people added since.
    if (!P.ID.isEmpty())
        AtomicWriteFileOrThrow(BinFile, EncodePersons(P));
    return true;
}
