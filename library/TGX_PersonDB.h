#pragma once
// The person database: people with a picture file name and a biography, kept in
// TGX_PersonDB.bin (a record stream of version 1) and converted from Persons.xml, which
// another program writes.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

struct tPerson
{
    qint32 MMID = 0;
    QString Name;
    QString Image;
    QString Bio;
};

struct tPersons
{
    QList<tPerson> ID;
    double LastUpdatedPersons = 0;
    double LastUpdatedPhotos = 0;
    qint32 LastAddedID = 0;
    QString PCName;
};

inline constexpr quint16 cPersonDBVersion = 1;
// The largest RecordCount of Persons.xml that is taken.
inline constexpr qint64 cMaxPersonRecords = 1000000;

// The record stream of P (version 1, no options).
QByteArray EncodePersons(const tPersons& P);
// Reads a record stream of version 1 into P: false (P untouched) for another version or
// format byte; throws on a damaged stream.
bool DecodePersons(const QByteArray& Bytes, tPersons& P);
// Fills P.ID from a Persons.xml document; throws EXMLDocError on malformed XML and
// ERangeError on a RecordCount below 0 or above cMaxPersonRecords (nothing is allocated).
void ReadPersonsXml(const QByteArray& Xml, tPersons& P);
// Loads BinFile into P; when it is missing or of another version, converts XmlFile (when it
// exists) into P and saves it as BinFile (only when it holds people). False when neither
// gave a database. Raises when a file cannot be read, a stream is damaged or the document is
// malformed or out of range; BinFile is never left half-written.
bool LoadPersonDB(const QString& BinFile, const QString& XmlFile, tPersons& P);
