/*
 * Turns the phone app's request text into items and builds the replies to it, keeping no state
 * between calls. A request line goes through ParseAppRequest, and AppRequestName and
 * AppRequestValue read the items it returns. A body builder makes the XML text, which
 * BuildHttpReply then wraps with the header. DiscsOfReply reads items of the same name=value form
 * and yields the list that SelectOptionBody writes out. The key lookup stands apart from this path
 * and uses a fixed table.
 */
#include "tray/TGX_AppRequests.h"

#include <iterator>

namespace TGX_SysTray {

namespace {

// Leaves the element open, so a body that starts with it must end with kEnd.
const QString kStatusOk = QStringLiteral("<Response status=\"ok\">");
const QString kEnd = QStringLiteral("</Response>");

// Text for an attribute value or element content.
QString Xml(const QString& s) { return s.toHtmlEscaped(); }

// Changes s in place, taking out at most one occurrence wherever it stands; a text without it
// stays as it is.
void RemoveFirst(QString& s, QLatin1StringView what)
{
    const qsizetype at = s.indexOf(what, 0, Qt::CaseInsensitive);
    if (at >= 0) s.remove(at, what.size());
}

struct tKeyButton
{
    const char* Key;
    const char* Button;
};
// The phone app's keys (upper case) and their remote buttons.
constexpr tKeyButton kKeyButtons[] = {
    {"STOP", "Stop"},
    {"PLAY", "Play"},
    {"PAUSE", "Pause"},
    {"RECORD", "Record"},
    {"REWIND", "Rewind"},
    {"SKIP", "Skip"},
    {"REPLAY", "Replay"},
    {"BACK", "Back"},
    {"UP", "Up"},
    {"DOWN", "Down"},
    {"LEFT", "Left"},
    {"RIGHT", "Right"},
    {"OK", "Ok"},
    {"VOLUMEUP", "VolumeUp"},
    {"VOLUMEDOWN", "VolumeDown"},
    {"MUTE", "Mute"},
    {"RECORDEDTV", "RecordedTV"},
    {"GUIDE", "Guide"},
    {"LIVETV", "LiveTV"},
    {"DVDMENU", "DVDMenu"},
    {"ENTER", "Enter"},
    {"TELETEXT", "Teletext"},
    {"RED", "Red"},
    {"GREEN", "Green"},
    {"YELLOW", "Yellow"},
    {"BLUE", "Blue"},
    {"TV", "TV"},
    {"ZOOM", "Zoom"},
    {"START", "Start"},
    {"FASTFORWARD", "Forward"},
    {"SKIPFORWARD", "Skip"},
    {"SKIPBACK", "Replay"},
    {"MOREINFO", "Details"},
    {"CHANORPAGEUP", "ChannelUp"},
    {"CHANORPAGEDOWN", "ChannelDown"},
    {"GREENBUTTON", "Start"},
    {"HOME", "Start"},
    {"CLEAR", "Escape"},
    {"BACKSPACE", "Back"},
    {"DVDAUDIO", "Audio"},
    {"DVDSUBTITLE", "SubTitle"},
    {"MOVIELIBRARY", "Movies"},
    {"PICTURELIBRARY", "Pictures"},
    {"VIDEOLIBRARY", "Videos"},
    {"MUSICLIBRARY", "Music"},
    {"0", "Num0"},
    {"1", "Num1"},
    {"2", "Num2"},
    {"3", "Num3"},
    {"4", "Num4"},
    {"5", "Num5"},
    {"6", "Num6"},
    {"7", "Num7"},
    {"8", "Num8"},
    {"9", "Num9"},
    {"#", "Pound"},
    {"*", "Star"},
};
// A row added to or taken from the table must change this number too, or the build stops.
static_assert(std::size(kKeyButtons) == 57);

} // namespace

// "GET /?ping&id=7 HTTP/1.1" gives "ping" and "id=7". The list has at least one item, since
// splitting an empty text yields one empty item.
QStringList ParseAppRequest(const QString& Line)
{
    QString rest = Line;
    RemoveFirst(rest, QLatin1StringView("GET /?"));
    RemoveFirst(rest, QLatin1StringView(" HTTP/1.1"));
    return rest.split(QLatin1Char('&'));
}

QString AppRequestName(const QString& Item) { return Item.section(QLatin1Char('='), 0, 0); }

// Cuts at the first "=" only, so "a=b=c" has the value "b=c". A missing name and an empty value
// both give an empty string.
QString AppRequestValue(const QStringList& Items, const QString& Name)
{
    for (const QString& item : Items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0) continue; // an item without "=" has an empty value anyway
        if (QStringView(item).left(eq).compare(Name, Qt::CaseInsensitive) == 0) return item.mid(eq + 1);
    }
    return QString();
}

// Stops after the last header line; the empty line that ends the header is added by
// BuildHttpReply.
QByteArray BuildHttpReplyHeader(qsizetype BodyLength)
{
    return QByteArrayLiteral("HTTP/1.1 200 OK\r\n"
                             "Content-Type: text/xml; charset=utf-8\r\n"
                             "Server: Microsoft-HTTPAPI/2.0\r\n"
                             "Access-Control-Allow-Origin: *\r\n"
                             "Content-Length: ") +
        QByteArray::number(BodyLength) + QByteArrayLiteral("\r\n");
}

QByteArray BuildHttpReply(const QString& Body)
{
    // Converted before the header is built because the length counts bytes, not characters: "é" is
    // one character but two bytes.
    const QByteArray body = Body.toUtf8();
    return BuildHttpReplyHeader(body.size()) + QByteArrayLiteral("\r\n") + body + QByteArrayLiteral("\r\n");
}

QString MyMoviesPongBody()
{
    return QStringLiteral("<Response status=\"ok\" version=\"5.4.0.100\" product=\"My Movies for Windows\" custombuttons=\"False\">pong") + kEnd;
}

QString EmptyOkBody() { return kStatusOk + kEnd; }

QString PongBody() { return kStatusOk + QStringLiteral("pong") + kEnd; }

QString FailedBody(const QString& Status)
{
    return QStringLiteral("<Response status=\"failed\">Unknown TGX Status: ") + Xml(Status) + kEnd;
}

QString SelectOptionBody(const QList<tAppDisc>& Discs)
{
    QString body = QStringLiteral("<Response status=\"selectoption\">");
    for (const tAppDisc& d : Discs)
        body += QStringLiteral("<Disc Number=\"") + Xml(d.Number) + QStringLiteral("\" Name=\"") + Xml(d.Name) + QStringLiteral("\"/>");
    return body + kEnd;
}

// A DiscID is held until a Name completes it: "DiscID=1", "DiscID=2", "Name=A", "Name=B" after the
// first item give one disc, number 2 with name A. A DiscID that no Name follows adds nothing.
QList<tAppDisc> DiscsOfReply(const QStringList& ReplyItems)
{
    QList<tAppDisc> discs;
    bool open = false;
    QString number;
    for (qsizetype i = 1; i < ReplyItems.size(); ++i) {
        const QString& item = ReplyItems[i];
        const QString name = AppRequestName(item);
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString value = eq < 0 ? QString() : item.mid(eq + 1);
        if (name.compare(QLatin1String("DiscID"), Qt::CaseInsensitive) == 0) {
            number = value;
            open = true;
        } else if (open && name.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
            discs.append({number, value});
            open = false;
        }
    }
    return discs;
}

// The table's keys are upper case, so the key is raised once and then compared exactly: "skipback"
// gives "Replay". An unknown key yields a text, not an empty string.
QString MapMMKeyToMCEButton(const QString& Key)
{
    const QString key = Key.toUpper();
    for (const tKeyButton& k : kKeyButtons)
        if (key == QLatin1String(k.Key)) return QLatin1String(k.Button);
    return QStringLiteral("Missing Mapping");
}

} // namespace TGX_SysTray
