/*
 * Serves an XML title collection over local HTTP from a DOM document held in memory, and can spoil
 * chosen replies. On a worker thread, Serve cuts request heads out of a socket, Handle logs the
 * request and builds its answer, and Send frames the reply. The public methods run on the caller's
 * thread and share the document, pictures, faults and log with the worker under Impl::lock. Work
 * on the server or its sockets goes to the worker through blocking queued calls. Adding or
 * removing entries must reset byIdValid, or lookups keep using the old index.
 */
#include "tests/support/FakeMyMoviesAPI.h"

#include <QBuffer>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <atomic>
#include <functional>

namespace {

QString Lower(const QString& s) { return s.toLower(); }

// Accepts a GUID with or without braces. The result doesn't affect any lookup; it only chooses
// between the "not found" and "not a valid guid" failure texts.
bool IsGuid(const QString& s)
{
    static const QRegularExpression re(
        QStringLiteral("^\\{?[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\}?$"));
    return re.match(s).hasMatch();
}

// Escapes angle brackets, ampersands and double quotes, which is enough for element text and for
// attribute values in double quotes, the only kind written here.
QString XmlEscape(const QString& s)
{
    QString out = s.toHtmlEscaped();
    return out;
}

// The DOM keeps attributes in no order; the fixture's order is kept in an attribute of the
// fake's own on every element (MarkAttributeOrder) and followed when an element is sent.
const QString kOrderAttr = QStringLiteral("fakeAttributeOrder");

// Gives the names in the recorded order first, then those the record lacks. Elements with a single
// attribute carry no record, and attributes set after loading aren't in it, so both depend on the
// second loop. The record itself is left out so that it never reaches a client.
QStringList AttributeNames(const QDomElement& e)
{
    QStringList names = e.attribute(kOrderAttr).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QDomNamedNodeMap attrs = e.attributes();
    for (int i = 0; i < attrs.count(); ++i) {
        const QString n = attrs.item(i).nodeName();
        if (n != kOrderAttr && !names.contains(n)) names << n;
    }
    return names;
}

// Records, on every element of doc, the order in which text (the document's source) names its
// attributes: the stream reader meets the elements in the DOM's pre-order.
void MarkAttributeOrder(QDomDocument& doc, const QByteArray& text)
{
    // The reader and the DOM walk move in step, one element per start tag, so text must be the
    // very source doc was parsed from. With another text the orders would land on the wrong
    // elements.
    QXmlStreamReader r(text);
    QList<QDomElement> stack;
    QDomElement next = doc.documentElement();
    // Pre-order step: first child, else next sibling, else the next sibling of the nearest
    // ancestor that has one. For a root with children A (holding B) and C the order is root, A, B,
    // C. The parent of the root is the document, which converts to a null element and ends the
    // walk.
    auto advance = [](QDomElement e) {
        if (!e.firstChildElement().isNull()) return e.firstChildElement();
        while (!e.isNull()) {
            if (!e.nextSiblingElement().isNull()) return e.nextSiblingElement();
            e = e.parentNode().toElement();
        }
        return QDomElement();
    };
    while (!r.atEnd() && !next.isNull()) {
        if (r.readNext() != QXmlStreamReader::StartElement) continue;
        QStringList names;
        for (const QXmlStreamAttribute& a : r.attributes()) names << a.qualifiedName().toString();
        if (names.size() > 1) next.setAttribute(kOrderAttr, names.join(QLatin1Char(' ')));
        next = advance(next);
    }
}

// Writes a node without added white space and with attributes in fixture order, calling itself for
// the children. A null node gives an empty string, so callers may pass the result of a Payload
// that found nothing.
QString ElementText(const QDomNode& n)
{
    // Qt also counts a CDATA section as text, so it is excluded here and saved in its own form
    // below. Quotes need no escaping inside element text and are put back.
    if (n.isText() && !n.isCDATASection()) return n.nodeValue().toHtmlEscaped().replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    if (!n.isElement()) {
        QString s;
        QTextStream ts(&s);
        n.save(ts, -1);
        return s;
    }
    const QDomElement e = n.toElement();
    QString s = QLatin1Char('<') + e.tagName();
    for (const QString& a : AttributeNames(e)) s += QLatin1Char(' ') + a + QStringLiteral("=\"") + e.attribute(a).toHtmlEscaped() + QLatin1Char('"');
    if (!e.hasChildNodes()) return s + QStringLiteral("/>");
    s += QLatin1Char('>');
    for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling()) s += ElementText(c);
    return s + QStringLiteral("</") + e.tagName() + QLatin1Char('>');
}

// The first child element that is not one of the fake's own wrappers.
QDomElement Payload(const QDomElement& wrapper, const QString& name = QString())
{
    for (QDomElement e = wrapper.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("EpisodeData")) continue;
        if (name.isEmpty() || e.tagName() == name) return e;
    }
    return QDomElement();
}

// Copies the attributes of a fixture entry onto a list item, without the fake's own.
QString ListItem(const QString& tag, const QDomElement& entry)
{
    QString s = QLatin1Char('<') + tag;
    for (const QString& a : AttributeNames(entry)) {
        // The member list serves only to answer a box set query in Answer; it isn't part of the
        // list item a client sees.
        if (a == QLatin1String("boxSetMembers")) continue;
        s += QLatin1Char(' ') + a + QStringLiteral("=\"") + XmlEscape(entry.attribute(a)) + QLatin1Char('"');
    }
    return s + QStringLiteral("/>");
}

// The payload goes in as it is, so callers must pass finished XML with its values already escaped.
QByteArray Ok(const QString& payload)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Response status=\"ok\">") + payload.toUtf8() +
        QByteArrayLiteral("</Response>");
}

// The failure is told only by the status attribute in the body; the HTTP code stays 200. Unlike
// the payload of Ok, the text is plain and is escaped here.
QByteArray Failed(const QString& text)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Response status=\"failed\">") +
        XmlEscape(text).toUtf8() + QByteArrayLiteral("</Response>");
}

// Missing or non-numeric text counts as 0, so in the episode sort such entries come before those
// numbered from 1.
int NumberOf(const QString& s)
{
    bool ok = false;
    const int n = s.toInt(&ok);
    return ok ? n : 0;
}

// Walks a path such as "Personal/Watched" and creates each missing level on the way. The last
// element loses all its children before the new text is added, so the value replaces the old one.
// A QDomElement is a handle to a shared node, so the change reaches the document although parent
// is passed by value.
void SetChildText(QDomElement parent, const QString& path, const QString& value)
{
    QDomElement e = parent;
    for (const QString& name : path.split(QLatin1Char('/'))) {
        QDomElement c = e.firstChildElement(name);
        if (c.isNull()) {
            c = e.ownerDocument().createElement(name);
            e.appendChild(c);
        }
        e = c;
    }
    while (e.hasChildNodes()) e.removeChild(e.firstChild());
    e.appendChild(e.ownerDocument().createTextNode(value));
}

// An element that is missing anywhere on the path and one that is empty both give an empty string,
// and nothing is created.
QString ChildText(const QDomElement& parent, const QString& path)
{
    QDomElement e = parent;
    for (const QString& name : path.split(QLatin1Char('/'))) {
        e = e.firstChildElement(name);
        if (e.isNull()) return QString();
    }
    return e.text();
}

// What Answer produces before framing and faults. The code stays 200 for every command, and only a
// picture changes the content type; other HTTP codes come from a Status fault.
struct tAnswer
{
    int code = 200;
    QByteArray body;
    QByteArray contentType = "text/xml; charset=utf-8";
};

QByteArray ReasonOf(int code)
{
    switch (code) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

// Names match without regard to case and the first match wins, so for ID=1&id=2 the value is "1".
// A missing parameter and an empty one both give an empty string; Has tells them apart.
QString tFakeMMRequest::Param(const QString& Name) const
{
    for (const auto& p : Params)
        if (p.first.compare(Name, Qt::CaseInsensitive) == 0) return p.second;
    return QString();
}

bool tFakeMMRequest::Has(const QString& Name) const
{
    for (const auto& p : Params)
        if (p.first.compare(Name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The lock guards the document, its index, the pictures, faults, request log, framing, observer
// and fixture folder. The server and the socket list are touched only on the worker thread, and
// the counters and the delay are atomic so that they need no lock.
struct FakeMyMoviesAPI::Impl
{
    mutable QMutex lock;
    QDomDocument doc;
    QString fixtureDir;
    // A picture holds either its bytes or a function that makes them. The first GetImage for it
    // stores the result in bytes and clears make, so the work is done once.
    struct tImage
    {
        QByteArray bytes;
        QByteArray type;
        std::function<QByteArray()> make; // makes the bytes when first asked for
    };
    QHash<QString, tImage> images;       // key: id|type|season (lower case)
    QHash<QString, tFakeMMFault> faults; // key: lower-case command or "*"
    QList<tFakeMMRequest> requests;
    tFakeMMFraming framing = tFakeMMFraming::ContentLength;
    std::function<void(const tFakeMMRequest&)> observer;

    QThread thread;
    QObject context;
    QTcpServer* server = nullptr;
    quint16 port = 0;
    // Sockets delete themselves after disconnecting and their entries then turn null. Entries
    // aren't removed, so each use has to test the pointer.
    QList<QPointer<QTcpSocket>> sockets;
    std::atomic<int> connections{0};
    std::atomic<qint64> serviceNs{0};
    std::atomic<int> serviceDelayUs{0};

    QDomElement Root() const { return doc.documentElement(); }

    QList<QDomElement> Entries(const QString& tag) const
    {
        QList<QDomElement> out;
        for (QDomElement e = Root().firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag)) out << e;
        return out;
    }

    // The entries by tag, id attribute and lower-case id (the first of each), built when first
    // asked for after the collection changed: a collection of many thousand titles answers as
    // fast as a small one.
    mutable QHash<QString, QDomElement> byId;
    mutable QList<QDomElement> credentials;
    mutable bool byIdValid = false;

    static QString IdKey(const QString& tag, const QString& attr, const QString& id) { return tag + QLatin1Char('|') + attr + QLatin1Char('|') + Lower(id); }

    // Must run with the lock held, since it rebuilds the mutable index from const lookups. The
    // first entry with a key wins, so a later duplicate id can't be found through Find, though
    // lists still show it. Episodes are nested, so those inside SeriesData are added separately.
    // The stored elements are handles to the live nodes, and changes made inside an entry need no
    // rebuild.
    void IndexEntries() const
    {
        if (byIdValid) return;
        byId.clear();
        credentials = Entries(QStringLiteral("Credentials"));
        auto add = [this](const QDomElement& e) {
            for (const QString& attr : {QStringLiteral("id"), QStringLiteral("guid")}) {
                const QString key = IdKey(e.tagName(), attr, e.attribute(attr));
                if (!byId.contains(key)) byId.insert(key, e);
            }
        };
        for (QDomElement e = Root().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            add(e);
            for (QDomElement x = e.firstChildElement(QStringLiteral("EpisodeData")); !x.isNull(); x = x.nextSiblingElement(QStringLiteral("EpisodeData")))
                if (e.tagName() == QLatin1String("SeriesData")) add(x);
        }
        byIdValid = true;
    }

    // Gives a null element when nothing matches. IdKey lower-cases the id but not the tag or the
    // attribute name, so only the id is matched without regard to case.
    QDomElement Find(const QString& tag, const QString& attr, const QString& id) const
    {
        IndexEntries();
        return byId.value(IdKey(tag, attr, id));
    }

    QDomElement FindEpisode(const QString& guid) const { return Find(QStringLiteral("EpisodeData"), QStringLiteral("guid"), guid); }

    // Without any Credentials entry every request is accepted. An entry with an apiKey can be met
    // only by that key, any other entry only by its user name and password together, and one match
    // is enough. Comparison is case-sensitive, and an empty key or user name never matches.
    bool CredentialsOk(const tFakeMMRequest& r) const
    {
        IndexEntries();
        const QList<QDomElement>& creds = credentials;
        if (creds.isEmpty()) return true;
        const QString key = r.Param(QStringLiteral("APIKey"));
        const QString user = r.Param(QStringLiteral("Username"));
        const QString pass = r.Param(QStringLiteral("Password"));
        for (const QDomElement& c : creds) {
            if (c.hasAttribute(QStringLiteral("apiKey"))) {
                if (!key.isEmpty() && key == c.attribute(QStringLiteral("apiKey"))) return true;
            } else if (!user.isEmpty() && user == c.attribute(QStringLiteral("username")) &&
                pass == c.attribute(QStringLiteral("password"))) {
                return true;
            }
        }
        return false;
    }

    // Pictures named by the fixture are made when first asked for (a fixture of many large
    // pictures loads at once).
    void ReadImages(const QDomElement& root)
    {
        // All picture functions of this call hold the same file cache, which lives as long as one
        // of them does. They run from Answer with the lock held, so the cache needs no lock of its
        // own.
        auto files = std::make_shared<QHash<QString, QByteArray>>();
        for (QDomElement e = root.firstChildElement(QStringLiteral("Image")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("Image"))) {
            tImage img;
            const QString file = e.attribute(QStringLiteral("file"));
            if (!file.isEmpty()) {
                // The path is fixed now and not when the picture is made, so fixtureDir must be
                // set before the entries are read.
                const QString path = QDir(fixtureDir).filePath(file);
                // Entries naming the same file share its bytes (a large fixture may give many
                // titles one picture).
                img.make = [path, files] {
                    auto it = files->find(path);
                    if (it == files->end()) {
                        QFile f(path);
                        // A file that can't be opened is cached as empty bytes, and GetImage
                        // answers those with "Image not found."
                        it = files->insert(path, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
                    }
                    return *it;
                };
                img.type = file.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) ? "image/png" : "image/jpeg";
            } else {
                const int w = e.attribute(QStringLiteral("width"), QStringLiteral("100")).toInt();
                const int h = e.attribute(QStringLiteral("height"), QStringLiteral("150")).toInt();
                const QColor c(e.attribute(QStringLiteral("color"), QStringLiteral("#336699")));
                if (e.attribute(QStringLiteral("format")).compare(QLatin1String("png"), Qt::CaseInsensitive) == 0) {
                    const bool alpha = e.attribute(QStringLiteral("alpha")) == QLatin1String("True");
                    img.make = [w, h, c, alpha] { return MakePng(w, h, c, alpha); };
                    img.type = "image/png";
                } else {
                    img.make = [w, h, c] { return MakeJpeg(w, h, c); };
                    img.type = "image/jpeg";
                }
            }
            // A later entry with the same id, type and season replaces the earlier one, the
            // reverse of the entry index, where the first one stays.
            images.insert(ImageKey(e.attribute(QStringLiteral("id")), e.attribute(QStringLiteral("type")),
                              e.attribute(QStringLiteral("season"))),
                img);
        }
    }

    // Id "AB1" with type "Cover" and no season gives "ab1|cover|". The season isn't normalized, so
    // "1" and "01" are different pictures.
    static QString ImageKey(const QString& id, const QString& type, const QString& season)
    {
        return Lower(id) + QLatin1Char('|') + Lower(type) + QLatin1Char('|') + season;
    }

    // Sets the watched mark of an element; false when there is none with that id.
    bool SetWatched(const QString& id, bool watched)
    {
        // Looks for the id among disc titles, then movies, then episodes. A disc title keeps the
        // mark directly under Title, the others under Personal. FakeMyMoviesAPI::Watched reads the
        // same places in the same order, so change both together.
        const QString v = watched ? QStringLiteral("True") : QStringLiteral("False");
        QDomElement t = Find(QStringLiteral("DiscTitle"), QStringLiteral("id"), id);
        if (!t.isNull()) {
            QDomElement title = Payload(t, QStringLiteral("Title"));
            if (title.isNull()) return false;
            SetChildText(title, QStringLiteral("Watched"), v);
            return true;
        }
        QDomElement m = Find(QStringLiteral("MovieData"), QStringLiteral("id"), id);
        if (!m.isNull()) {
            SetChildText(Payload(m), QStringLiteral("Personal/Watched"), v);
            return true;
        }
        QDomElement e = FindEpisode(id);
        if (!e.isNull()) {
            SetChildText(Payload(e), QStringLiteral("Personal/Watched"), v);
            return true;
        }
        return false;
    }

    // Builds the normal reply; the caller must hold the lock, because this reads the document and
    // may change marks and pictures. Credentials are checked before the command is looked at, so
    // even a ping fails without them. Command names match in any case, and one that no branch
    // handles gets a failed reply.
    tAnswer Answer(const tFakeMMRequest& r)
    {
        tAnswer a;
        const QString cmd = Lower(r.Command);
        if (!CredentialsOk(r)) {
            a.body = Failed(QStringLiteral("Invalid API credentials."));
            return a;
        }
        // Version and product come from attributes of the root element, where SetVersion writes
        // them, with defaults for a fixture that names none.
        if (cmd == QLatin1String("ping")) {
            a.body = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Response status=\"ok\" version=\"") +
                XmlEscape(Root().attribute(QStringLiteral("version"), QStringLiteral("5.30.1.2"))).toUtf8() +
                QByteArrayLiteral("\" product=\"") +
                XmlEscape(Root().attribute(QStringLiteral("product"), QStringLiteral("My Movies"))).toUtf8() +
                QByteArrayLiteral("\"/>");
            return a;
        }
        if (cmd == QLatin1String("gettitlelist")) {
            QList<QDomElement> titles = Entries(QStringLiteral("DiscTitle"));
            // Without SortBy=ID the titles keep their document order. The stable sort also keeps
            // that order for ids that differ only in case.
            if (r.Param(QStringLiteral("SortBy")).compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                std::stable_sort(titles.begin(), titles.end(), [](const QDomElement& x, const QDomElement& y) {
                    return x.attribute(QStringLiteral("id")).compare(y.attribute(QStringLiteral("id")), Qt::CaseInsensitive) < 0;
                });
            QString s = QStringLiteral("<Titles>");
            for (const QDomElement& t : titles) s += ListItem(QStringLiteral("Title"), t);
            a.body = Ok(s + QStringLiteral("</Titles>"));
            return a;
        }
        if (cmd == QLatin1String("gettitleandpersonaldata")) {
            const QDomElement t = Find(QStringLiteral("DiscTitle"), QStringLiteral("id"), r.Param(QStringLiteral("ID")));
            if (t.isNull()) {
                a.body = Failed(QStringLiteral("Title was not found."));
                return a;
            }
            // The two parts are sent side by side inside the response. A title without
            // PersonalData sends just its Title, as ElementText gives nothing for a null element.
            a.body = Ok(ElementText(Payload(t, QStringLiteral("Title"))) + ElementText(Payload(t, QStringLiteral("PersonalData"))));
            return a;
        }
        if (cmd == QLatin1String("getcollection")) {
            QString s = QStringLiteral("<Collection>");
            // With FilterBy=BoxSet, FilterValue names the box and its comma-separated members
            // become bare items: "a1, b2" gives items a1 and b2, trimmed. They needn't exist as
            // titles. With any other filter the whole CollectionItem list is sent.
            if (r.Param(QStringLiteral("FilterBy")).compare(QLatin1String("BoxSet"), Qt::CaseInsensitive) == 0) {
                const QDomElement t =
                    Find(QStringLiteral("DiscTitle"), QStringLiteral("id"), r.Param(QStringLiteral("FilterValue")));
                if (t.isNull()) {
                    a.body = Failed(QStringLiteral("Title was not found."));
                    return a;
                }
                for (const QString& id : t.attribute(QStringLiteral("boxSetMembers")).split(QLatin1Char(','), Qt::SkipEmptyParts))
                    s += QStringLiteral("<Item id=\"") + XmlEscape(id.trimmed()) + QStringLiteral("\"/>");
            } else {
                for (const QDomElement& e : Entries(QStringLiteral("CollectionItem"))) s += ListItem(QStringLiteral("Item"), e);
            }
            a.body = Ok(s + QStringLiteral("</Collection>"));
            return a;
        }
        if (cmd == QLatin1String("getmoviecollection")) {
            const QDomElement e = Find(QStringLiteral("MovieCollectionData"), QStringLiteral("id"), r.Param(QStringLiteral("GUID")));
            a.body = e.isNull() ? Failed(QStringLiteral("Title was not found.")) : Ok(ElementText(Payload(e)));
            return a;
        }
        if (cmd == QLatin1String("getmovie")) {
            const QString id = r.Param(QStringLiteral("GUID"));
            const QDomElement e = Find(QStringLiteral("MovieData"), QStringLiteral("id"), id);
            if (e.isNull())
                a.body = Failed(IsGuid(id) ? QStringLiteral("Movie was not found.")
                                           : QStringLiteral("The parameter 'guid' does not contain a valid guid."));
            else
                a.body = Ok(ElementText(Payload(e)));
            return a;
        }
        if (cmd == QLatin1String("gettvserieslist")) {
            QString s = QStringLiteral("<TVSeries>");
            for (const QDomElement& e : Entries(QStringLiteral("SeriesData"))) s += ListItem(QStringLiteral("Serie"), e);
            a.body = Ok(s + QStringLiteral("</TVSeries>"));
            return a;
        }
        if (cmd == QLatin1String("gettvseries")) {
            const QDomElement e = Find(QStringLiteral("SeriesData"), QStringLiteral("guid"), r.Param(QStringLiteral("GUID")));
            // Payload skips the EpisodeData children, so the reply holds the series description
            // and not its episodes, wherever they stand in the entry.
            a.body = e.isNull() ? Failed(QStringLiteral("Title was not found.")) : Ok(ElementText(Payload(e)));
            return a;
        }
        if (cmd == QLatin1String("gettvepisodelist")) {
            const QDomElement e = Find(QStringLiteral("SeriesData"), QStringLiteral("guid"), r.Param(QStringLiteral("Series")));
            if (e.isNull()) {
                a.body = Failed(QStringLiteral("Title was not found."));
                return a;
            }
            QList<QDomElement> eps;
            for (QDomElement x = e.firstChildElement(QStringLiteral("EpisodeData")); !x.isNull();
                 x = x.nextSiblingElement(QStringLiteral("EpisodeData")))
                eps << x;
            // Sorts by season, then by episode, as numbers: season 1 episode 10 comes after
            // episode 9 and before season 2 episode 1, while a text comparison would put "10"
            // before "9". Without this SortBy the fixture order is kept.
            if (r.Param(QStringLiteral("SortBy")).compare(QLatin1String("EpisodeNumber"), Qt::CaseInsensitive) == 0)
                std::stable_sort(eps.begin(), eps.end(), [](const QDomElement& x, const QDomElement& y) {
                    const int sx = NumberOf(x.attribute(QStringLiteral("seasonNumber")));
                    const int sy = NumberOf(y.attribute(QStringLiteral("seasonNumber")));
                    if (sx != sy) return sx < sy;
                    return NumberOf(x.attribute(QStringLiteral("episodeNumber"))) <
                        NumberOf(y.attribute(QStringLiteral("episodeNumber")));
                });
            QString s = QStringLiteral("<Episodes>");
            for (const QDomElement& x : eps) s += ListItem(QStringLiteral("Episode"), x);
            a.body = Ok(s + QStringLiteral("</Episodes>"));
            return a;
        }
        if (cmd == QLatin1String("gettvepisode")) {
            const QString id = r.Param(QStringLiteral("GUID"));
            const QDomElement e = FindEpisode(id);
            if (e.isNull())
                a.body = Failed(IsGuid(id) ? QStringLiteral("Episode was not found.")
                                           : QStringLiteral("The parameter 'guid' does not contain a valid guid."));
            else
                a.body = Ok(ElementText(Payload(e)));
            return a;
        }
        if (cmd == QLatin1String("getimage")) {
            // The season stays empty unless the request filters by SeasonNumber, so a plain
            // request finds only pictures stored without a season.
            QString season;
            if (r.Param(QStringLiteral("FilterBy")).compare(QLatin1String("SeasonNumber"), Qt::CaseInsensitive) == 0)
                season = r.Param(QStringLiteral("FilterValue"));
            const auto it = images.find(ImageKey(r.Param(QStringLiteral("ID")), r.Param(QStringLiteral("Type")), season));
            if (it != images.end() && it->make) {
                it->bytes = it->make();
                it->make = nullptr;
            }
            // Empty bytes count as no picture, which covers a file that couldn't be read as well
            // as an unknown key.
            if (it == images.end() || it->bytes.isEmpty()) {
                a.body = Failed(QStringLiteral("Image not found."));
                return a;
            }
            a.body = it->bytes;
            a.contentType = it->type;
            return a;
        }
        if (cmd == QLatin1String("elementwatched") || cmd == QLatin1String("clearelementwatched")) {
            // The mark is changed in the document itself, so later title, movie and episode
            // replies show it.
            if (!SetWatched(r.Param(QStringLiteral("ID")), cmd == QLatin1String("elementwatched")))
                a.body = Failed(QStringLiteral("Element not found."));
            else
                a.body = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><Response status=\"ok\"/>");
            return a;
        }
        a.body = Failed(QStringLiteral("Unknown command."));
        return a;
    }

    // The fault that spoils this request, counted down; none when no fault applies.
    std::optional<tFakeMMFault> TakeFault(const QString& command)
    {
        // A fault set for the command goes before the one for "*", and only the fault used is
        // counted down. With Times = 2 the first request leaves 1 and the second removes the
        // fault. A Times of 0 is never counted, so that fault stays until it is replaced or
        // cleared.
        for (const QString& key : {Lower(command), QStringLiteral("*")}) {
            auto it = faults.find(key);
            if (it == faults.end()) continue;
            // Copied before the erase below, which invalidates the iterator.
            tFakeMMFault f = *it;
            if (it->Times > 0 && --it->Times == 0) faults.erase(it);
            return f;
        }
        return std::nullopt;
    }

    // Reads only the request line; headers are ignored here. The target is kept as it was sent,
    // while names and values are percent-decoded after splitting, so an encoded ampersand or
    // equals sign stays inside its value. A plus sign isn't turned into a space.
    static tFakeMMRequest ParseRequest(const QByteArray& head)
    {
        tFakeMMRequest r;
        const QByteArray line = head.left(head.indexOf('\n')).trimmed();
        const QList<QByteArray> parts = line.split(' ');
        r.Target = parts.value(1);
        const int q = r.Target.indexOf('?');
        const QByteArray query = q >= 0 ? r.Target.mid(q + 1) : QByteArray();
        r.RawQuery = QString::fromUtf8(query);
        for (const QByteArray& item : query.split('&')) {
            if (item.isEmpty()) continue;
            // Only the first equals sign splits: a=b=c gives the value "b=c". An item without one
            // becomes a parameter with an empty value, which Has still reports.
            const int eq = item.indexOf('=');
            const QString name = QUrl::fromPercentEncoding(eq >= 0 ? item.left(eq) : item);
            const QString value = eq >= 0 ? QUrl::fromPercentEncoding(item.mid(eq + 1)) : QString();
            r.Params.append({name, value});
        }
        r.Command = r.Param(QStringLiteral("command"));
        return r;
    }

    // ---- Serving (on the fake's thread)

    // Answers; with KeepAlive (a length-framed answer to a client that did not ask for the
    // close) the connection stays open for the next request.
    static void Send(QTcpSocket* sock, int code, const QByteArray& contentType, const QByteArray& body,
        tFakeMMFraming framing, const QByteArray& extraHeaders = QByteArray(), bool keepAlive = false)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(code) + ' ' + ReasonOf(code) + "\r\nServer: FakeMyMovies\r\n";
        if (!contentType.isEmpty()) head += "Content-Type: " + contentType + "\r\n";
        head += extraHeaders;
        // A 204 reply has no body by definition, so every framing falls back to the branch that
        // leaves out both body and length.
        if (code == 204) framing = tFakeMMFraming::ContentLength;
        // Here the end of the connection is the only mark of the body's end, so keeping it open
        // would leave the client waiting.
        if (framing == tFakeMMFraming::CloseDelimited) keepAlive = false;
        const QByteArray connection = keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        switch (framing) {
        case tFakeMMFraming::ContentLength:
            if (code != 204) head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
            sock->write(head + connection + (code == 204 ? QByteArray() : body));
            break;
        case tFakeMMFraming::Chunked: {
            QByteArray out = head + "Transfer-Encoding: chunked\r\n" + connection;
            // Sends pieces of at most 1000 bytes with their size in hexadecimal: a body of 2500
            // bytes goes out as 3e8, 3e8 and 1f4, then the closing zero chunk. The extension after
            // each size is legal HTTP, and a client has to skip it.
            for (qsizetype i = 0; i < body.size(); i += 1000) {
                const QByteArray piece = body.mid(i, 1000);
                out += QByteArray::number(piece.size(), 16) + ";ext=1\r\n" + piece + "\r\n";
            }
            out += "0\r\n\r\n";
            sock->write(out);
            break;
        }
        case tFakeMMFraming::CloseDelimited:
            sock->write(head + connection + body);
            break;
        }
        // disconnectFromHost first sends what is still waiting to be written, so the reply isn't
        // cut short.
        if (!keepAlive) sock->disconnectFromHost();
    }

    // HTTP/1.1 connections persist unless a side asks for the close, so anything but that version
    // or an explicit "Connection: close" header rules keeping it open out.
    static bool WantsKeepAlive(const QByteArray& head)
    {
        const QByteArray lower = head.toLower();
        return lower.left(lower.indexOf('\n')).contains("http/1.1") && !lower.contains("\nconnection: close");
    }

    void Serve(QTcpSocket* sock)
    {
        sockets << sock;
        ++connections;
        QObject::connect(sock, &QTcpSocket::disconnected, sock, &QObject::deleteLater);
        // Set while a request is being answered and left set when the connection is going to
        // close. Bytes that arrive after that are read and dropped, so one connection can't get a
        // second reply after its last.
        auto handled = std::make_shared<bool>(false);
        auto next = std::make_shared<std::function<void()>>();
        *next = [this, sock, handled, next] {
            if (*handled) {
                sock->readAll();
                return;
            }
            // Peeks so that an incomplete head stays in the socket until the next readyRead. Once
            // the blank line has come, exactly the head and its 4 end bytes are consumed, and a
            // request sent right behind it remains.
            const QByteArray data = sock->peek(1 << 20);
            const int end = data.indexOf("\r\n\r\n");
            if (end < 0) return;
            sock->read(end + 4);
            *handled = true;
            QElapsedTimer service;
            service.start();
            const bool kept = Handle(sock, data.left(end));
            serviceNs += service.nsecsElapsed();
            if (kept) {
                // Kept open: the next request may already be waiting.
                *handled = false;
                // Bytes already in the buffer raise no new readyRead, so a waiting request is
                // started from the event loop. With the socket as context, the timer does nothing
                // once the socket is gone.
                if (sock->bytesAvailable() > 0) QTimer::singleShot(0, sock, [next] { (*next)(); });
            }
        };
        QObject::connect(sock, &QTcpSocket::readyRead, sock, [next] { (*next)(); });
        // The function holds a shared pointer to itself through its own capture. Emptying it when
        // the socket is destroyed breaks that cycle, which would otherwise keep it in memory for
        // good.
        QObject::connect(sock, &QObject::destroyed, [next] { *next = nullptr; });
    }

    // A well-formed title list of about Size bytes, written as the socket drains, without a
    // length: the body ends with the connection.
    // The reply with a generated cast of about Size bytes before the end tag of its first
    // element (unchanged when it has none).
    static QByteArray WithCast(const QByteArray& body, qint64 size)
    {
        // Works on decoded text because the reader's offsets count characters, not bytes; a title
        // with accented letters would shift a cut made in the UTF-8 bytes.
        const QString text = QString::fromUtf8(body);
        QXmlStreamReader r(text);
        int depth = 0;
        qint64 before = 0, at = -1;
        while (!r.atEnd() && at < 0) {
            const QXmlStreamReader::TokenType t = r.readNext();
            if (t == QXmlStreamReader::StartElement) ++depth;
            // Response is at depth 1, so the end tag met at depth 2 closes its first child. The
            // offset saved before that token was read is where the end tag starts, and the cast
            // goes in there. depth is reduced only for end tags, as the left test decides first.
            if (t == QXmlStreamReader::EndElement && depth-- == 2) at = before;
            before = r.characterOffset();
        }
        if (at < 0 || r.hasError()) return body;
        QByteArray cast = "<Persons>";
        cast.reserve(size + 200);
        // The size is tested before each person is added, so the cast overshoots by less than one
        // entry, plus the end tag.
        for (qint64 n = 1; cast.size() < size; ++n) {
            const QByteArray k = QByteArray::number(n).rightJustified(7, '0');
            cast += "<Person Type=\"1\"><Name>Actor " + k + "</Name><Role>Part " + k + "</Role></Person>";
        }
        cast += "</Persons>";
        return text.left(at).toUtf8() + cast + text.mid(at).toUtf8();
    }

    static void SendOversized(QTcpSocket* sock, qint64 size, tFakeMMFault::tKind kind = tFakeMMFault::Oversized)
    {
        sock->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nConnection: close\r\n\r\n");
        if (kind == tFakeMMFault::TypedList) sock->write("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE Response>\n");
        sock->write("<Response status=\"ok\"><Titles>");
        auto sent = std::make_shared<qint64>(0);
        auto more = [sock, size, sent, kind] {
            // Sends nothing more while over 1 MiB waits in the socket, so memory stays small
            // however large the reply is. After the last piece the first test stops further calls,
            // and the ending is written once.
            if (*sent >= size || sock->bytesToWrite() > (1 << 20)) return;
            QByteArray piece;
            piece.reserve(1 << 16);
            while (piece.size() < (1 << 16) - 64) {
                // The id is the title's byte offset in the whole padding, which makes it unique
                // across pieces without a separate counter.
                piece += "<Title id=\"x" + QByteArray::number(*sent + piece.size()) + "\" localTitle=\"Padding\"/>";
            }
            *sent += piece.size();
            if (*sent >= size && kind == tFakeMMFault::CutList) {
                // The last title stops inside its attributes.
                piece.chop(20);
                // Chopping 20 characters leaves only "lo" of the last localTitle attribute. The
                // connection then ends without the closing tags.
                sock->write(piece);
                sock->disconnectFromHost();
                return;
            }
            sock->write(piece);
            if (*sent >= size) {
                sock->write("</Titles></Response>");
                sock->disconnectFromHost();
            }
        };
        // Each completed write calls the function again, so the direct call below is what starts
        // the chain.
        QObject::connect(sock, &QTcpSocket::bytesWritten, sock, more);
        more();
    }

    // Answers one request; true when the connection stays open for another.
    bool Handle(QTcpSocket* sock, const QByteArray& head)
    {
        // The time a real server takes to answer, spent before the answer like its own work.
        if (const int delay = serviceDelayUs.load(); delay > 0) QThread::usleep(static_cast<unsigned long>(delay));
        const bool keep = WantsKeepAlive(head);
        const tFakeMMRequest r = ParseRequest(head);
        tAnswer a;
        std::optional<tFakeMMFault> fault;
        tFakeMMFraming fr;
        std::function<void(const tFakeMMRequest&)> notify;
        {
            // Taking the fault, building the answer and copying the settings happen under one
            // lock, so a request sees a consistent state. The answer is built even when a fault
            // will spoil it, so a dropped ElementWatched still sets the mark.
            QMutexLocker l(&lock);
            requests << r;
            fault = TakeFault(r.Command);
            a = Answer(r);
            fr = framing;
            notify = observer;
        }
        // Runs on the worker thread without the lock, so the observer may call methods that take
        // it, such as SetFault; a fault set there affects the next request, as this one's is
        // already taken. It must not call Start or SetDown, whose blocking call would wait for
        // this very thread.
        if (notify) notify(r);
        if (!fault) {
            Send(sock, a.code, a.contentType, a.body, fr, QByteArray(), keep);
            return keep && fr != tFakeMMFraming::CloseDelimited;
        }
        const tFakeMMFault f = *fault;
        // No spoiled reply keeps the connection open for another request: every branch ends in the
        // return of false below, and Serve then drops further input.
        switch (f.Kind) {
        case tFakeMMFault::Drop:
            sock->abort();
            sock->deleteLater();
            break;
        case tFakeMMFault::Delay:
            // The answer is captured as it was when the request came, so later changes to the
            // collection don't show in it. If the client leaves first, the socket's deletion
            // cancels the timer.
            QTimer::singleShot(f.DelayMs, sock, [sock, a, fr] { Send(sock, a.code, a.contentType, a.body, fr); });
            break;
        // Nothing is written and the socket stays open, so the client waits until its own timeout
        // or until the server goes down.
        case tFakeMMFault::Hang:
            break;
        case tFakeMMFault::Status: {
            QByteArray extra;
            if (f.Code >= 300 && f.Code < 400) extra = "Location: http://127.0.0.1:1/elsewhere\r\n";
            Send(sock, f.Code, "text/plain; charset=utf-8", f.Body, fr, extra);
            break;
        }
        case tFakeMMFault::EmptyBody:
            Send(sock, 200, "text/xml; charset=utf-8", QByteArray(), fr);
            break;
        case tFakeMMFault::NoStatus: {
            // The pattern includes the space before the attribute, so the ping reply with further
            // attributes stays well-formed too.
            QByteArray body = a.body;
            body.replace(" status=\"ok\"", "");
            body.replace(" status=\"failed\"", "");
            Send(sock, 200, a.contentType, body, fr);
            break;
        }
        case tFakeMMFault::Failed:
            Send(sock, 200, "text/xml; charset=utf-8", Failed(f.Text), fr);
            break;
        case tFakeMMFault::NotXml:
            // The default page leaves its br element open, so it isn't well-formed XML even for a
            // parser that accepts the doctype.
            Send(sock, 200, "text/html",
                f.Body.isEmpty() ? QByteArrayLiteral("<!DOCTYPE html><html><body>Bad Gateway<br></body></html>") : f.Body, fr);
            break;
        case tFakeMMFault::Truncated: {
            // Announces the full length but sends half of the body, so for 1000 bytes the client
            // gets 500 and then the end of the connection.
            QByteArray headText = "HTTP/1.1 200 OK\r\nContent-Type: " + a.contentType +
                "\r\nContent-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n";
            sock->write(headText + a.body.left(a.body.size() / 2));
            sock->disconnectFromHost();
            break;
        }
        case tFakeMMFault::Trickle: {
            sock->write("HTTP/1.1 200 OK\r\nContent-Type: " + a.contentType +
                "\r\nContent-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n");
            const int pieces = 8;
            // Rounds up so that at most 8 pieces are needed: 100 bytes give a size of 13, which is
            // 7 pieces of 13 and one of 9. Piece i goes out after (i + 1) times DelayMs, and the
            // last one closes the connection.
            const qsizetype size = std::max<qsizetype>(1, (a.body.size() + pieces - 1) / pieces);
            for (int i = 0; i * size < a.body.size(); ++i) {
                const QByteArray piece = a.body.mid(i * size, size);
                const bool last = (i + 1) * size >= a.body.size();
                QTimer::singleShot(f.DelayMs * (i + 1), sock, [sock, piece, last] {
                    sock->write(piece);
                    if (last) sock->disconnectFromHost();
                });
            }
            break;
        }
        case tFakeMMFault::Oversized:
        case tFakeMMFault::CutList:
        case tFakeMMFault::TypedList:
            SendOversized(sock, f.Size, f.Kind);
            break;
        case tFakeMMFault::Drip: {
            // The normal reply one byte at a time, DelayMs apart.
            sock->write("HTTP/1.1 200 OK\r\nContent-Type: " + a.contentType + "\r\nContent-Length: " +
                QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n");
            auto* timer = new QTimer(sock);
            auto at = std::make_shared<qsizetype>(0);
            QObject::connect(timer, &QTimer::timeout, sock, [sock, timer, at, body = a.body] {
                // The connection closes one tick after the last byte was written.
                if (*at >= body.size()) {
                    timer->stop();
                    sock->disconnectFromHost();
                    return;
                }
                sock->write(body.mid((*at)++, 1));
            });
            timer->start(std::max(1, f.DelayMs));
            break;
        }
        case tFakeMMFault::Relocate: {
            // Every drive-letter location moved under another prefix (a share, an smb: address).
            static const QRegularExpression drive(QStringLiteral("\\b[A-Za-z]:\\\\"));
            if (!a.contentType.startsWith("text/xml")) {
                Send(sock, a.code, a.contentType, a.body, fr); // pictures as they are
                break;
            }
            const QString text = QString::fromUtf8(a.body).replace(drive, f.Text.toHtmlEscaped());
            Send(sock, a.code, a.contentType, text.toUtf8(), fr);
            break;
        }
        case tFakeMMFault::Cast:
            Send(sock, a.code, a.contentType, WithCast(a.body, f.Size), fr);
            break;
        }
        return false;
    }

    // Called from the test's thread only, since the blocking call would deadlock on the worker.
    // The server object is made once and used again after SetDown. If it is already listening, the
    // call succeeds and keeps the present port, whatever wanted says. Port 0 lets the system
    // choose.
    bool Listen(quint16 wanted)
    {
        bool ok = false;
        QMetaObject::invokeMethod(
            &context,
            [this, wanted, &ok] {
                if (!server) {
                    server = new QTcpServer(&context);
                    QObject::connect(server, &QTcpServer::pendingConnectionAvailable, server, [this] {
                        while (QTcpSocket* s = server->nextPendingConnection()) Serve(s);
                    });
                }
                ok = server->isListening() || server->listen(QHostAddress::LocalHost, wanted);
                if (ok) port = server->serverPort();
            },
            Qt::BlockingQueuedConnection);
        return ok;
    }
};

FakeMyMoviesAPI::FakeMyMoviesAPI() : d_(std::make_unique<Impl>())
{
    // An empty root element lets Add, SetVersion and the credential methods work before any
    // fixture is loaded.
    d_->doc.setContent(QByteArrayLiteral("<FakeMyMovies/>"));
    d_->context.moveToThread(&d_->thread);
    d_->thread.start();
}

// Sockets and server are torn down on the worker while its event loop still runs, as Qt objects
// must be deleted on their own thread. The thread is then stopped and joined before Impl goes,
// because destroying a running QThread is fatal.
FakeMyMoviesAPI::~FakeMyMoviesAPI()
{
    QMetaObject::invokeMethod(
        &d_->context,
        [this] {
            for (const QPointer<QTcpSocket>& s : d_->sockets)
                if (s) s->abort();
            delete d_->server;
            d_->server = nullptr;
            const auto children = d_->context.children();
            qDeleteAll(children);
        },
        Qt::BlockingQueuedConnection);
    d_->thread.quit();
    d_->thread.wait();
}

bool FakeMyMoviesAPI::Start(quint16 Port) { return d_->Listen(Port); }

// It is 0 until the first successful Start and keeps its value while the server is down.
quint16 FakeMyMoviesAPI::Port() const { return d_->port; }

bool FakeMyMoviesAPI::LoadFixture(const QByteArray& Xml, QString* Error)
{
    QDomDocument doc;
    QString message;
    // Checked on a separate document, so a failed load leaves the present collection as it was. An
    // empty message means the XML was well-formed and only the root was wrong.
    if (!doc.setContent(Xml, &message) || doc.documentElement().tagName() != QLatin1String("FakeMyMovies")) {
        if (Error) *Error = message.isEmpty() ? QStringLiteral("the root element is not FakeMyMovies") : message;
        return false;
    }
    MarkAttributeOrder(doc, Xml);
    QMutexLocker l(&d_->lock);
    d_->doc = doc;
    d_->byIdValid = false;
    // Pictures given through SetImage go too, and credentials added by calls go with the old
    // document. Faults, the observer and the request log stay.
    d_->images.clear();
    d_->ReadImages(d_->doc.documentElement());
    return true;
}

bool FakeMyMoviesAPI::LoadFixtureFile(const QString& FileName, QString* Error)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (Error) *Error = f.errorString();
        return false;
    }
    {
        // The block ends the lock before LoadFixture takes it again; the mutex isn't recursive, so
        // holding it across the call would deadlock.
        QMutexLocker l(&d_->lock);
        d_->fixtureDir = QFileInfo(FileName).absolutePath();
    }
    return LoadFixture(f.readAll(), Error);
}

// The wrapper element lets the fragment hold several entries side by side. If it can't be parsed,
// nothing is added. An entry whose id already exists doesn't replace the old one in lookups, since
// the index keeps the first; call Remove before adding a new version.
bool FakeMyMoviesAPI::Add(const QString& XmlFragment, QString* Error)
{
    QDomDocument frag;
    QString message;
    const QByteArray text = (QStringLiteral("<FakeMyMovies>") + XmlFragment + QStringLiteral("</FakeMyMovies>")).toUtf8();
    if (!frag.setContent(text, &message)) {
        if (Error) *Error = message;
        return false;
    }
    MarkAttributeOrder(frag, text);
    QMutexLocker l(&d_->lock);
    QDomElement root = d_->doc.documentElement();
    // The nodes belong to another document, so each is imported as a deep copy before it joins
    // this one.
    for (QDomElement e = frag.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        root.appendChild(d_->doc.importNode(e, true));
    d_->byIdValid = false;
    d_->ReadImages(frag.documentElement());
    return true;
}

// Removes every entry and nested episode with this id and returns how many there were. Image
// entries stay, so the pictures of a removed title are still served.
int FakeMyMoviesAPI::Remove(const QString& Id)
{
    QMutexLocker l(&d_->lock);
    int n = 0;
    QDomElement root = d_->doc.documentElement();
    // Matches are gathered first, because a node taken out of the tree has no next sibling and
    // would end the walk early.
    QList<QDomElement> doomed;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("Credentials") || e.tagName() == QLatin1String("Image")) continue;
        const QString id = e.hasAttribute(QStringLiteral("guid")) ? e.attribute(QStringLiteral("guid")) : e.attribute(QStringLiteral("id"));
        if (id.compare(Id, Qt::CaseInsensitive) == 0) doomed << e;
        for (QDomElement x = e.firstChildElement(QStringLiteral("EpisodeData")); !x.isNull();
             x = x.nextSiblingElement(QStringLiteral("EpisodeData")))
            if (x.attribute(QStringLiteral("guid")).compare(Id, Qt::CaseInsensitive) == 0) doomed << x;
    }
    for (QDomElement& e : doomed) {
        e.parentNode().removeChild(e);
        ++n;
    }
    d_->byIdValid = false;
    return n;
}

// The text shows the present state, with added entries and changed marks, and also contains the
// fake's own attribute-order records.
QByteArray FakeMyMoviesAPI::FixtureText() const
{
    QMutexLocker l(&d_->lock);
    return d_->doc.toByteArray(2);
}

// An empty Product leaves the former product name in place.
void FakeMyMoviesAPI::SetVersion(const QString& Version, const QString& Product)
{
    QMutexLocker l(&d_->lock);
    QDomElement root = d_->doc.documentElement();
    root.setAttribute(QStringLiteral("version"), Version);
    if (!Product.isEmpty()) root.setAttribute(QStringLiteral("product"), Product);
}

// The first accepted key or user turns the credential check on, and from then on requests without
// a match fail. The entry lives in the document, so loading another fixture drops it.
void FakeMyMoviesAPI::AcceptApiKey(const QString& Key)
{
    QMutexLocker l(&d_->lock);
    QDomElement c = d_->doc.createElement(QStringLiteral("Credentials"));
    c.setAttribute(QStringLiteral("apiKey"), Key);
    d_->doc.documentElement().appendChild(c);
    d_->byIdValid = false;
}

void FakeMyMoviesAPI::AcceptUser(const QString& UserName, const QString& Password)
{
    QMutexLocker l(&d_->lock);
    QDomElement c = d_->doc.createElement(QStringLiteral("Credentials"));
    c.setAttribute(QStringLiteral("username"), UserName);
    c.setAttribute(QStringLiteral("password"), Password);
    d_->doc.documentElement().appendChild(c);
    d_->byIdValid = false;
}

// With no credentials left, every request is accepted again. Removing while looping works because
// Entries returns a separate list.
void FakeMyMoviesAPI::ClearCredentials()
{
    QMutexLocker l(&d_->lock);
    for (QDomElement& e : d_->Entries(QStringLiteral("Credentials"))) d_->doc.documentElement().removeChild(e);
    d_->byIdValid = false;
}

void FakeMyMoviesAPI::SetImage(const QString& Id, const QString& Type, const QByteArray& Bytes, const QString& Season)
{
    QMutexLocker l(&d_->lock);
    // Only the PNG signature is recognized; any other bytes are announced as JPEG.
    const QByteArray type = Bytes.startsWith("\x89PNG") ? QByteArrayLiteral("image/png") : QByteArrayLiteral("image/jpeg");
    d_->images.insert(Impl::ImageKey(Id, Type, Season), {Bytes, type, nullptr});
}

// Stored in lower case to match the lookup in TakeFault. A new fault replaces the earlier one for
// the same command, with its remaining count.
void FakeMyMoviesAPI::SetFault(const QString& Command, const tFakeMMFault& Fault)
{
    QMutexLocker l(&d_->lock);
    d_->faults.insert(Command.toLower(), Fault);
}

void FakeMyMoviesAPI::ClearFaults()
{
    QMutexLocker l(&d_->lock);
    d_->faults.clear();
}

// Going down closes the listening socket and cuts open connections but keeps the server object and
// port, so coming up again listens on the same port and clients need no new address.
void FakeMyMoviesAPI::SetDown(bool Down)
{
    if (Down) {
        QMetaObject::invokeMethod(
            &d_->context,
            [this] {
                if (d_->server) d_->server->close();
                // Connections kept open for further requests go down with the server.
                for (const QPointer<QTcpSocket>& s : d_->sockets)
                    if (s) s->abort();
            },
            Qt::BlockingQueuedConnection);
    } else {
        d_->Listen(d_->port);
    }
}

void FakeMyMoviesAPI::SetServiceDelay(int Microseconds) { d_->serviceDelayUs = std::max(0, Microseconds); }

void FakeMyMoviesAPI::SetFraming(tFakeMMFraming Framing)
{
    QMutexLocker l(&d_->lock);
    d_->framing = Framing;
}

// A request being handled may have copied the old observer already, so that one can still be
// called shortly after this returns.
void FakeMyMoviesAPI::SetRequestObserver(std::function<void(const tFakeMMRequest&)> Observer)
{
    QMutexLocker l(&d_->lock);
    d_->observer = std::move(Observer);
}

QList<tFakeMMRequest> FakeMyMoviesAPI::Requests() const
{
    QMutexLocker l(&d_->lock);
    return d_->requests;
}

QStringList FakeMyMoviesAPI::Commands() const
{
    QMutexLocker l(&d_->lock);
    QStringList out;
    for (const tFakeMMRequest& r : d_->requests) out << r.Command;
    return out;
}

// Counts accepted sockets and not requests, so with connections kept open it can be lower than the
// number of requests.
int FakeMyMoviesAPI::Connections() const { return d_->connections.load(); }

// Adds up the time spent in Handle, including the service delay and the observer, but not what
// timers send later, as for Delay or Drip.
qint64 FakeMyMoviesAPI::ServiceNanoseconds() const { return d_->serviceNs.load(); }

int FakeMyMoviesAPI::Count(const QString& Command) const
{
    QMutexLocker l(&d_->lock);
    int n = 0;
    for (const tFakeMMRequest& r : d_->requests)
        if (r.Command.compare(Command, Qt::CaseInsensitive) == 0) ++n;
    return n;
}

// Clears only the log; the connection count and the service time go on.
void FakeMyMoviesAPI::ClearRequests()
{
    QMutexLocker l(&d_->lock);
    d_->requests.clear();
}

// Gives no value both for an unknown id and for an element that has no mark yet, so callers can
// tell "not marked" from "False".
std::optional<bool> FakeMyMoviesAPI::Watched(const QString& Id) const
{
    QMutexLocker l(&d_->lock);
    QString text;
    QDomElement t = d_->Find(QStringLiteral("DiscTitle"), QStringLiteral("id"), Id);
    if (!t.isNull()) {
        text = ChildText(Payload(t, QStringLiteral("Title")), QStringLiteral("Watched"));
    } else if (QDomElement m = d_->Find(QStringLiteral("MovieData"), QStringLiteral("id"), Id); !m.isNull()) {
        text = ChildText(Payload(m), QStringLiteral("Personal/Watched"));
    } else if (QDomElement e = d_->FindEpisode(Id); !e.isNull()) {
        text = ChildText(Payload(e), QStringLiteral("Personal/Watched"));
    } else {
        return std::nullopt;
    }
    if (text.isEmpty()) return std::nullopt;
    return text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

namespace {

QImage Picture(int w, int h, const QColor& c, QImage::Format format)
{
    // Sizes below 1 are raised to 1, since an image without pixels can't be painted on.
    QImage img(std::max(w, 1), std::max(h, 1), format);
    img.fill(c.darker(200));
    QPainter p(&img);
    // The darker frame is a twentieth of the shorter side, at least 1 pixel: 100 x 150 gives a
    // frame of 5 around an inner 90 x 140.
    const int fw = std::max(1, std::min(w, h) / 20);
    p.fillRect(QRect(fw, fw, w - 2 * fw, h - 2 * fw), c);
    return img;
}

} // namespace

QByteArray FakeMyMoviesAPI::MakeJpeg(int Width, int Height, const QColor& Colour, bool Grey, bool Progressive)
{
    QImage img = Picture(Width, Height, Colour, QImage::Format_RGB32);
    // Converted after painting, so the file is a true single-channel JPEG and not a colour one
    // with grey pixels.
    if (Grey) img = img.convertToFormat(QImage::Format_Grayscale8);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter w(&buf, "jpeg");
    w.setQuality(90);
    w.setProgressiveScanWrite(Progressive);
    w.write(img);
    return out;
}

QByteArray FakeMyMoviesAPI::MakePng(int Width, int Height, const QColor& Colour, bool Alpha)
{
    QColor c = Colour;
    // An opaque colour is made half transparent so that the picture really uses its alpha channel;
    // a colour that already has some transparency keeps its own.
    if (Alpha && c.alpha() == 255) c.setAlpha(128);
    const QImage img = Picture(Width, Height, c, Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

QString FakeMyMoviesDemoFixturePath()
{
    // TGX_SOURCE_DIR must be defined by the build as a string literal, since QStringLiteral
    // accepts nothing else.
    return QStringLiteral(TGX_SOURCE_DIR) + QStringLiteral("/tests/fixtures/mymovies/collection.xml");
}
