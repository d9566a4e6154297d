/*
 * Turns a cover profile's XML into a tCoverProfile, or builds a default one without any file.
 * ReadCoverProfile checks and loads the file, ReadCoverProfileText has ParseXml make a small node
 * tree, and then copies the root's attributes and each frame element into the profile. Picture
 * names pass through ProfileRelativeName, so that a profile cannot name files outside its folder
 * by an absolute path or "..". Malformed XML and missing or bad required values raise exceptions,
 * while the Loaded flags tell later users which frames were read.
 */
#include "library/TGX_CoverProfile.h"

#include "platform/Exceptions.h"

#include <QFile>
#include <QXmlStreamReader>
#include <memory>
#include <vector>

// ---- cover-profile reader ---------------------------------------------------------------------

namespace {

// One element of the parsed document, owning its children. Text collects only the characters
// directly inside the element, not those of its children.
struct tXmlNode
{
    QString Name;
    QXmlStreamAttributes Attributes;
    QString Text;
    std::vector<std::unique_ptr<tXmlNode>> Children;

    bool HasAttribute(const QString& n) const { return Attributes.hasAttribute(n); }
    QString Attribute(const QString& n) const { return Attributes.value(n).toString(); }
    // Finds the first direct child of that exact name, case included; null when there is none.
    const tXmlNode* Child(const QString& n) const
    {
        for (const auto& c : Children)
            if (c->Name == n)
                return c.get();
        return nullptr;
    }
};

// Each node frees its children recursively, so a limit on nesting also limits the stack needed to
// destroy the tree.
constexpr int kMaxDepth = 64;
constexpr qint64 kMaxProfileBytes = 4 * 1024 * 1024;

// Builds the tree in one pass, with the stack holding the chain of open elements from the root
// down. It returns a root or raises EXMLDocError, never null.
std::unique_ptr<tXmlNode> ParseXml(const QByteArray& xml)
{
    QXmlStreamReader r(xml);
    std::unique_ptr<tXmlNode> root;
    std::vector<tXmlNode*> stack;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        // Refusing the declaration means a document cannot define entities of its own, so none can
        // expand into huge text. Predefined ones such as "&amp;" still arrive as ordinary
        // characters.
        if (t == QXmlStreamReader::DTD)
            throw EXMLDocError(QStringLiteral("A document type declaration is not allowed"));
        if (t == QXmlStreamReader::EntityReference)
            throw EXMLDocError(QStringLiteral("Reference to undefined entity '") + r.name().toString() +
                QLatin1Char('\''));
        if (t == QXmlStreamReader::StartElement) {
            if (int(stack.size()) >= kMaxDepth)
                throw EXMLDocError(QStringLiteral("The document is nested too deeply"));
            auto node = std::make_unique<tXmlNode>();
            node->Name = r.name().toString();
            node->Attributes = r.attributes();
            // The plain pointer is taken before ownership moves into the tree. It stays valid when
            // a Children vector grows, because the vector moves only the owning pointers and not
            // the nodes.
            tXmlNode* raw = node.get();
            if (stack.empty()) {
                root = std::move(node);
            } else {
                stack.back()->Children.push_back(std::move(node));
            }
            stack.push_back(raw);
        } else if (t == QXmlStreamReader::EndElement) {
            stack.pop_back();
        } else if (t == QXmlStreamReader::Characters && !stack.empty()) {
            // Text can arrive in several pieces, for instance around a child element or a comment,
            // so it is appended.
            stack.back()->Text += r.text();
        }
    }
    // The reader also reports its end after an error, so leaving the loop does not mean success.
    // Testing this before the root gives broken input the message with its position, and the
    // partial tree is discarded.
    if (r.hasError())
        throw EXMLDocError(r.errorString() + QStringLiteral(" (line %1, column %2)").arg(r.lineNumber()).arg(r.columnNumber()));
    if (!root)
        throw EXMLDocError(QStringLiteral("The document has no root element"));
    return root;
}

QString InvalidInteger(const QString& s) { return QLatin1Char('\'') + s + QStringLiteral("' is not a valid integer value"); }

// A decimal integer with an optional sign; anything else raises EConvertError.
qint32 StrToInt(const QString& s)
{
    // Leading spaces are dropped but trailing ones are not: "  -5" gives -5, while "5 " raises. An
    // empty text passes the character loop and fails in toInt, as does a number beyond 32 bits
    // such as 2147483648.
    bool ok = false;
    QString t = s;
    while (t.startsWith(QLatin1Char(' ')))
        t.remove(0, 1);
    for (int i = 0; i < t.size(); ++i)
        if (!t[i].isDigit() && !(i == 0 && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))))
            throw EConvertError(InvalidInteger(s));
    const qint32 v = t.toInt(&ok, 10);
    if (!ok)
        throw EConvertError(InvalidInteger(s));
    return v;
}

// Absent, malformed and overflowing numbers alike give def; other exceptions pass through.
qint32 IntOrDefault(const QString& s, qint32 def)
{
    try {
        return StrToInt(s);
    } catch (const EConvertError&) {
        return def;
    }
}

// Missing and malformed attributes both raise EConvertError, with different messages.
qint32 RequiredInt(const tXmlNode& n, const QString& attr)
{
    if (!n.HasAttribute(attr))
        throw EConvertError(QStringLiteral("Attribute \"") + attr + QStringLiteral("\" is missing"));
    return StrToInt(n.Attribute(attr));
}

// "true" counts in any case, and so does a number other than zero, such as "1" or "-1". Everything
// else, including an empty text, is false.
bool StrToBoolText(const QString& s)
{
    if (s.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    return ok && v != 0;
}

// required concerns the element's presence only: an element that is there but empty gives an empty
// text without raising.
QString NodeChildText(const tXmlNode& n, const QString& child, bool required)
{
    const tXmlNode* c = n.Child(child);
    if (!c) {
        if (required)
            throw EXMLDocError(QStringLiteral("Node \"") + child + QStringLiteral("\" not found"));
        return QString();
    }
    return c->Text.trimmed();
}

// The comparison is exact, case included. The numbers index tCoverProfile::Covers and must agree
// with the frame numbers used by CoverFrameFor.
int DiscTypeIndex(const QString& type)
{
    if (type == QStringLiteral("HD DVD"))
        return 1;
    if (type == QStringLiteral("Blu-ray"))
        return 2;
    if (type == QStringLiteral("4K Ultra HD"))
        return 3;
    return 0; // "DVD", an empty or unknown type
}

} // namespace

QString ProfileRelativeName(const QString& Name)
{
    QString n = Name;
    // Separators are unified first so that the checks below see both kinds: "art\over.png" becomes
    // "art/over.png", and "..\x.png" is caught as well.
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (n.isEmpty())
        return n;
    // A leading slash or a colon in second place ("C:") marks a path that is not relative to the
    // profile.
    if (n.startsWith(QLatin1Char('/')) || (n.size() >= 2 && n[1] == QLatin1Char(':')))
        return QString();
    // Whole path parts are compared, so "a..b.png" is accepted while "art/../x.png" is refused.
    for (const QString& part : n.split(QLatin1Char('/')))
        if (part == QStringLiteral(".."))
            return QString();
    return n;
}

void ReadCoverProfileText(const QByteArray& Xml, tCoverProfile& P, const std::function<void(const QString&)>& Refused)
{
    // Cleared before parsing, so a profile object used again keeps no frame marked from an earlier
    // read. When an exception follows, P may be partly filled.
    for (tCover& c : P.Covers)
        c.Loaded = false;
    P.Boxset.Loaded = false;
    const auto root = ParseXml(Xml);
    // An empty result has two meanings, so the raw text is checked too: only a name that was given
    // and refused is reported. Reading then goes on with an empty name.
    auto name = [&](const QString& raw) {
        const QString rel = ProfileRelativeName(raw);
        if (rel.isEmpty() && !raw.isEmpty()) {
            if (Refused)
                Refused(raw);
        }
        return rel;
    };
    P.Name = root->Attribute(QStringLiteral("Name"));
    P.MissingImage = name(root->Attribute(QStringLiteral("MissingImage")));
    // These numbers have no default, so a profile lacking one of them raises before any frame is
    // read.
    P.TextMarginBottom = RequiredInt(*root, QStringLiteral("TextMarginBottom"));
    P.TextMarginRight = RequiredInt(*root, QStringLiteral("TextMarginRight"));
    P.TextMarginTop = RequiredInt(*root, QStringLiteral("TextMarginTop"));
    P.TextMarginLeft = RequiredInt(*root, QStringLiteral("TextMarginLeft"));
    P.Height = RequiredInt(*root, QStringLiteral("Height"));
    P.Width = RequiredInt(*root, QStringLiteral("Width"));
    // The first child is not a frame: our profiles keep an information element there.
    for (std::size_t i = 1; i < root->Children.size(); ++i) {
        const tXmlNode& n = *root->Children[i];
        const QString type = n.Attribute(QStringLiteral("Type"));
        if (type == QStringLiteral("BoxSet")) {
            tBoxSet& b = P.Boxset;
            // Corners are lenient, unlike frame positions: a missing or unreadable one counts as
            // 0.
            auto corner = [&](const char* a) { return IntOrDefault(n.Attribute(QString::fromLatin1(a)), 0); };
            b.TopLeftX = corner("TopLeftX");
            b.TopLeftY = corner("TopLeftY");
            b.TopRightX = corner("TopRightX");
            b.TopRightY = corner("TopRightY");
            b.BotLeftX = corner("BotLeftX");
            b.BotLeftY = corner("BotLeftY");
            b.BotRightX = corner("BotRightX");
            b.BotRightY = corner("BotRightY");
            // Both box-set pictures are optional, whereas a frame must have its Over and Under
            // elements.
            b.Image = name(NodeChildText(n, QStringLiteral("Image"), false));
            b.MissingImage = name(NodeChildText(n, QStringLiteral("MissingImage"), false));
            b.Loaded = true;
            continue;
        }
        // An element of empty or unknown type lands in the DVD frame, and a later element of the
        // same type overwrites an earlier one.
        tCover& c = P.Covers[std::size_t(DiscTypeIndex(type))];
        // An absent position counts as 0: the value read is "0" followed by the text.
        auto pos = [&](const char* a) { return StrToInt(QStringLiteral("0") + n.Attribute(QString::fromLatin1(a))); };
        c.ContainProportions = StrToBoolText(n.Attribute(QStringLiteral("ContainProportions")));
        // With the added zero "28" is read as "028" and gives 28. A sign would no longer stand
        // first, so these values have to be written without one.
        c.PositionY = pos("PositionY");
        c.PositionX = pos("PositionX");
        c.MaxHeight = pos("MaxHeight");
        c.MaxWidth = pos("MaxWidth");
        c.Over = name(NodeChildText(n, QStringLiteral("Over"), true));
        c.Under = name(NodeChildText(n, QStringLiteral("Under"), true));
        // Set last, so a frame whose values raised is not marked as loaded by this element.
        c.Loaded = true;
    }
}

void ReadCoverProfile(const QString& FileName, tCoverProfile& Profile, const std::function<void(const QString&)>& Refused)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"") + FileName + QStringLiteral("\". ") + f.errorString());
    // The size is checked before readAll, so an oversized file is never brought into memory;
    // exactly 4 MiB is still accepted.
    if (f.size() > kMaxProfileBytes)
        throw EXMLDocError(QStringLiteral("The profile is too large"));
    ReadCoverProfileText(f.readAll(), Profile, Refused);
}

// A usable profile with all frames loaded and no box set. The text margins are not set here and
// keep what tCoverProfile gives them.
tCoverProfile BuiltInMyMoviesProfile()
{
    tCoverProfile p;
    p.Name = QStringLiteral("Default");
    p.MissingImage = QStringLiteral("Missing");
    p.Height = 343;
    p.Width = 245;
    for (std::size_t i = 0; i < p.Covers.size(); ++i) {
        tCover& c = p.Covers[i];
        c.ContainProportions = false;
        c.PositionX = 0;
        c.MaxWidth = 245;
        c.Over = QStringLiteral("Over");
        c.Under = QStringLiteral("Under");
        c.Loaded = true;
        // The DVD frame fills the full height of 343. The others start at 28 and are 286 high, so
        // they end at 314 and leave 29 rows free below.
        c.PositionY = i == 0 ? 0 : 28;
        c.MaxHeight = i == 0 ? 343 : 286;
    }
    p.Boxset.Loaded = false;
    return p;
}
