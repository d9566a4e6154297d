#pragma once
// The commands that other programs send to the front end's mailslot: the split of the
// request text, the title lookup by web-service id and the reply, without any screen.
#include "shared/TGX_Types_Shared.h"

#include <QList>
#include <QString>
#include <QStringList>

// Splits Text as a delimited list: Delimiter separates items; outside double quotes, blanks
// and control characters also separate items (and are dropped around them); a double quote
// at the start of an item groups everything up to the closing quote ("" inside stands for
// one quote, an unclosed quote runs to the end). A delimiter at the very end adds an empty
// item.
QStringList SplitDelimitedText(const QString& Text, QChar Delimiter = QLatin1Char('&'),
    QChar Quote = QLatin1Char('"'));

// The value of the first item "Name=Value" whose name equals Name without regard to case;
// empty when there is none.
QString DelimitedValue(const QStringList& Items, const QString& Name);

// A request read from the text of a message.
struct tIpcRequest
{
    QString Cmd;  // upper case
    QString WSID; // upper case
    int DiscID = 1;
};
tIpcRequest ParseIpcRequest(const QString& Text);

// The first title, in database order, carrying a "WebService" id equal to WSID (both without
// regard to case); -1 when none does or WSID is empty.
int FindTitleByWSID(const QList<tTitle>& Titles, const QString& WSID);

// What the front end does with one request.
struct tIpcAnswer
{
    bool Reply = false;
    QString ReplyText; // as it is sent: at most 1023 characters
    int TitleIndex = -1;
    int DiscIndex = -1; // 0-based; both set only for an answer that plays
    QString Note;       // why a request is left without reply (for the debug log)
};
tIpcAnswer AnswerIpcRequest(const tIpcRequest& Request, const QList<tTitle>& Titles, const QString& Version);

constexpr int kIpcReplyMaxChars = 1023;
