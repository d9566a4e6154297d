#pragma once
// The format settings the engine reads API dates with (Delphi-style patterns).
#include <QChar>
#include <QString>

// The format settings used to read API dates (Delphi-style patterns). Empty until set.
struct tAPIDateFormat
{
    QString ShortDateFormat; // "M/d/yyyy"; its letters give the order of day, month and year
    QString LongTimeFormat;  // "h:mm:ss AMPM"
    QChar DateSeparator;
    QChar TimeSeparator;
    QString TimeAMString;
    QString TimePMString;
};
