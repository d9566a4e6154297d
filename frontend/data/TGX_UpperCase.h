#pragma once
// Upper case of title IDs for comparing them: the same text as the full case mapping, with a
// short way for plain ASCII (what IDs mostly are), which needs neither the Unicode tables nor
// the locale's case mapping.
#include <QLocale>
#include <QString>

// text.toUpper().
QString UpperCase(const QString& text);
// locale.toUpper(text). Every locale upper-cases ASCII other than 'i' the plain way (the
// Turkish and Azerbaijani 'i' becomes a dotted capital).
QString UpperCase(const QString& text, const QLocale& locale);
