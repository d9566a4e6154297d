#pragma once
// The person database: people with a picture file name and a biography, loaded once per
// start from TGX_PersonDB.bin, or converted from Persons.xml when that file is missing or of
// another version (and then saved as TGX_PersonDB.bin).
#include "platform/GlobalsReset.h"
#include "shared/TGX_Types_Shared.h"

#include <QByteArray>
#include <QList>
#include <QString>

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

// Written only by the loader's thread; reset by ResetPersonDBGlobals.
inline tPersons Persons;
inline void ResetPersonDBGlobals() { Persons = tPersons{}; }
inline const tGlobalsResetRegistrar PersonDBGlobalsRegistrar{ResetPersonDBGlobals};

// The record stream of P (version 1, no options).
QByteArray EncodePersons(const tPersons& P);
// Reads a record stream of version 1 into P: false (P untouched) for another version or
// format byte; throws on a damaged stream.
bool DecodePersons(const QByteArray& Bytes, tPersons& P);
// Fills P.ID from a Persons.xml document; throws EXMLDocError on malformed XML and
// ERangeError on a RecordCount below 0 or above cMaxPersonRecords (nothing is allocated).
void ReadPersonsXml(const QByteArray& Xml, tPersons& P);
// Waits 3 s (no wait while sleeps are off), then loads Persons from the program folder;
// a fault is shown as "[LoadPersonData] Class: message" through the UI thread.
void LoadPersonData();
