#pragma once
// The phone app's requests and the replies it reads: the request line "GET /?name=value&...
// HTTP/1.1" split into its items, the reply header, the XML bodies, and the phone app's key
// names mapped to remote-button names.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace TGX_SysTray {

// Removes the first "GET /?" and the first " HTTP/1.1" (any letter case) and splits the rest at
// every "&" into name=value items (an item without "=" has an empty value). Values are kept as
// they stand (no percent-decoding).
QStringList ParseAppRequest(const QString& Line);
// The value of the first item named Name (any letter case): the text after its first "=".
QString AppRequestValue(const QStringList& Items, const QString& Name);
// The name of an item: the text before its first "=".
QString AppRequestName(const QString& Item);

// The header lines of a reply whose body has BodyLength bytes, each ended by CR LF.
QByteArray BuildHttpReplyHeader(qsizetype BodyLength);
// The whole reply: the header, an empty line, the body (UTF-8) and CR LF.
QByteArray BuildHttpReply(const QString& Body);

// The bodies.
QString MyMoviesPongBody(); // port 51414, "ping"
QString EmptyOkBody();      // success of any other request
QString PongBody();         // port 51408, "ping"
QString FailedBody(const QString& Status);
// One disc of a title that asks which disc to play.
struct tAppDisc
{
    QString Number;
    QString Name;
};
QString SelectOptionBody(const QList<tAppDisc>& Discs);
// The discs of a front-end reply's items after the first: "DiscID" opens a disc with its value
// as the number, the next "Name" closes it with its value as the name (any letter case); other
// items, and a Name without a DiscID before it, are skipped.
QList<tAppDisc> DiscsOfReply(const QStringList& ReplyItems);

// The remote-button name of a phone-app key (any letter case); "Missing Mapping" when none.
QString MapMMKeyToMCEButton(const QString& Key);

} // namespace TGX_SysTray
