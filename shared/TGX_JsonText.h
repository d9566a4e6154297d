#pragma once
// Reading the program's JSON data files (translations, link catalogue): the whole file is
// read as text, a byte-order mark selects its encoding, otherwise it is UTF-8.
#include <QByteArray>
#include <QJsonObject>
#include <QString>

// Decodes file bytes to text (UTF-8, or the encoding named by a byte-order mark).
QString DecodeDataFileText(const QByteArray& bytes);
// Parses the text as one JSON object; raises EJSONException when it is not one.
QJsonObject ParseJsonObjectText(const QByteArray& bytes);
// A member that holds text: its text; absent or null: empty; any other kind raises
// EJSONException naming the member.
QString JsonMemberText(const QJsonObject& o, const QString& member);
