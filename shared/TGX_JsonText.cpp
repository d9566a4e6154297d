/*
 * Turns file bytes into text, then into a JSON object, and reads single text members from it,
 * raising EJSONException where the content does not fit.
 */
#include "shared/TGX_JsonText.h"
#include "platform/Exceptions.h"
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>

QString DecodeDataFileText(const QByteArray& bytes)
{
    auto enc = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(enc ? *enc : QStringConverter::Utf8);
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

QJsonObject ParseJsonObjectText(const QByteArray& bytes)
{
    const QString text = DecodeDataFileText(bytes);
    QJsonParseError err{};
    // The parser takes UTF-8 only, so the text is encoded again; the offset in the message counts
    // bytes of that copy, which differs from the file's for UTF-16 input.
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError)
        throw EJSONException(QStringLiteral("%1 at offset %2").arg(err.errorString()).arg(err.offset));
    if (!doc.isObject()) throw EJSONException(QStringLiteral("the JSON text is not an object"));
    return doc.object();
}

QString JsonMemberText(const QJsonObject& o, const QString& member)
{
    const QJsonValue v = o.value(member);
    if (v.isUndefined() || v.isNull()) return QString();
    if (!v.isString()) throw EJSONException(QStringLiteral("member \"%1\" is not a text").arg(member));
    return v.toString();
}
