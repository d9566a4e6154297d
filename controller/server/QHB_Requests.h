#pragma once
// The lines of the sync protocol: bytes to text, and the request lines, one-line XML
// documents whose root's first child names the request:
//   <?xml version="1.0" encoding="utf-8" standalone="yes"?><Request><UpdateMovieDB>2024-05-01 10:00:00</UpdateMovieDB></Request>
#include <QByteArray>
#include <QString>

// The line as 7-bit text: every byte above 127 becomes '?'.
QString LineText(const QByteArray& Line);

struct tRequest
{
    QString Name; // the first child of the root: an element's name ("#text", "#comment" for other nodes)
    QString Text; // the text of that element
};

// Parses a request line. Document type declarations (and with them entity declarations) are
// refused; a line that is not well-formed XML or whose root has no child raises EXMLDocError.
// The root's own name is not checked.
tRequest ParseRequestLine(const QString& Line);
