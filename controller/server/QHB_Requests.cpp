#include "controller/server/QHB_Requests.h"
#include "platform/Exceptions.h"
#include "shared/TGX_XMLLoad.h"

#include <QXmlStreamReader>

QString LineText(const QByteArray& Line)
{
    QString text(Line.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Line.size(); ++i) {
        const uchar b = uchar(Line[i]);
        text[i] = QChar(b < 128 ? b : '?');
    }
    return text;
}

tRequest ParseRequestLine(const QString& Line)
{
    // The stream reader checks each attribute of an element against every one before it: a
    // line of thousands of attributes would hold a server thread for a long while. No request
    // has more than a few, so such a line is refused before it is read.
    QString crowded;
    if (XMLHasCrowdedElement(Line.toUtf8(), kMaxXMLAttributes, &crowded))
        throw EXMLDocError(crowded);
    QXmlStreamReader x(Line);
    const auto fail = [&](const QString& why) -> tRequest { throw EXMLDocError(why); };
    const auto failed = [&] { return fail(x.errorString().isEmpty() ? QStringLiteral("Not a request") : x.errorString()); };

    // The root element.
    bool root = false;
    while (!root && !x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::DTD: return fail(QStringLiteral("A document type declaration is not allowed"));
        case QXmlStreamReader::StartElement: root = true; break;
        case QXmlStreamReader::Invalid: return failed();
        default: break;
        }
    }
    if (!root) return failed();

    // Its first child.
    tRequest request;
    bool found = false;
    while (!found && !x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::StartElement:
            request.Name = x.name().toString();
            request.Text = x.readElementText(QXmlStreamReader::IncludeChildElements);
            found = true;
            break;
        case QXmlStreamReader::Characters:
            if (!x.isWhitespace()) {
                request.Name = x.isCDATA() ? QStringLiteral("#cdata-section") : QStringLiteral("#text");
                found = true;
            }
            break;
        case QXmlStreamReader::Comment:
            request.Name = QStringLiteral("#comment");
            found = true;
            break;
        case QXmlStreamReader::EndElement: return fail(QStringLiteral("The request names no request"));
        case QXmlStreamReader::Invalid: return failed();
        default: break;
        }
    }
    if (!found) return failed();

    // The rest must be well-formed too.
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::DTD) return fail(QStringLiteral("A document type declaration is not allowed"));
    if (x.hasError()) return failed();
    return request;
}
