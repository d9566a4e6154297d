/*
 * Reads single values out of an XML tree and turns them into strings, integers or booleans, giving
 * back the caller's default when the node is absent or its text does not convert. The lookup logic
 * is written once as templates and instantiated for two tree types, QDom nodes and tXMLNode; the
 * overloaded helpers child and nodeText hide the differences between them. Integer and boolean
 * getters pass the text through XMLTextToInt and XMLTextToBool, which report failure by their
 * result and leave the output variable alone. The array routines gather their list locally and
 * hand it over only once the named child is found. Nothing here keeps state between calls.
 */
#include "shared/TGX_XMLGetters.h"
#include <QDomElement>
#include <QLocale>
#include <QRegularExpression>

namespace {

// A null root gives a null element, so lookups can be chained: when the first step finds nothing,
// the second finds nothing too and the getter ends at its default.
QDomElement child(const QDomNode& root, const QString& name)
{
    if (root.isNull()) return {};
    return root.firstChildElement(name);
}

tXMLNode child(const tXMLNode& root, const QString& name)
{
    return root.firstChildElement(name);
}

// The value of one digit in the given base, or -1. Letters are read as hexadecimal first and then
// held against the base: "a" gives 10, which is accepted for base 16 and refused for base 10.
// Digits outside ASCII are refused.
int digitValue(QChar c, int base)
{
    const ushort u = c.unicode();
    int d = -1;
    if (u >= '0' && u <= '9')
        d = u - '0';
    else if (u >= 'a' && u <= 'f')
        d = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        d = u - 'A' + 10;
    return d < base ? d : -1;
}

// Text of a child node for the array routines; false for nodes that carry no value.
bool nodeText(const QDomNode& n, QString& text)
{
    if (n.isElement()) {
        text = n.toElement().text();
        return true;
    }
    if (n.isText() || n.isCDATASection()) {
        text = n.nodeValue();
        return true;
    }
    return false;
}

// The overload for the other tree; argument type alone decides which one the templates use, so
// both must agree on which nodes count as values.
bool nodeText(const tXMLNode& n, QString& text)
{
    if (n.isElement()) {
        text = n.text();
        return true;
    }
    if (n.isText()) {
        text = n.nodeValue();
        return true;
    }
    return false;
}

} // namespace

// The whole text must be the number: surrounding spaces or trailing characters make it fail, and
// value is written only on success.
bool XMLTextToInt(const QString& text, int& value)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Refuses an empty text and a sign or prefix with no digits after it, such as "-", "$" or
    // "0x".
    if (i >= text.size()) return false;
    quint64 v = 0;
    for (; i < text.size(); ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0) return false;
        v = v * quint64(base) + quint64(d);
        // Checked after every digit, so v never exceeds 32 bits before the next multiplication and
        // the 64-bit sum cannot overflow, however long the text is.
        if (v > 0xFFFFFFFFull) return false;
    }
    if (base == 16) {
        // Eight hexadecimal digits fill the 32 bits: $FFFFFFFF is -1.
        const qint32 s = qint32(quint32(v));
        // The negation is done unsigned because negating the smallest qint32 would overflow:
        // "-$80000000" stays -2147483648, "-$10" gives -16 and "-$FFFFFFFF" gives 1.
        value = negative ? qint32(0u - quint32(s)) : s;
        return true;
    }
    // The negative side reaches one further than the positive: "-2147483648" is accepted,
    // "2147483648" is not. The 32-bit bound in the loop is too wide for decimals, hence this
    // second test.
    if (negative ? v > 2147483648ull : v > 2147483647ull) return false;
    value = negative ? int(-qint64(v)) : int(v);
    return true;
}

// Tries the words, then an integer, then a decimal fraction. An empty text matches none of them
// and fails.
bool XMLTextToBool(const QString& text, bool& value)
{
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    int n = 0;
    if (XMLTextToInt(text, n)) {
        value = n != 0;
        return true;
    }
    // Reached by numbers XMLTextToInt refuses, such as "0.5", "1e3" or "4294967296", which are all
    // true, while "0.0" is false. The pattern keeps out words like "inf" and "nan" that a
    // conversion to double may accept.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (number.match(text).hasMatch()) {
        bool ok = false;
        // The C locale fixes the point as decimal separator, whatever the user's regional settings
        // are.
        const double d = QLocale::c().toDouble(text, &ok);
        if (ok) {
            value = d != 0.0;
            return true;
        }
    }
    return false;
}

namespace {

// An element that exists but is empty gives an empty string; the default stands only for a missing
// element.
template <class N>
QString GetNodeStrDefT(const N& Root, const QString& Name, const QString& Default)
{
    const auto e = child(Root, Name);
    return e.isNull() ? Default : e.text();
}

// Here an empty or unreadable element gives the default as well, since the conversion fails. An
// out-of-range number is treated the same way and is not clamped.
template <class N>
int GetNodeIntDefT(const N& Root, const QString& Name, int Default)
{
    const auto e = child(Root, Name);
    int v = 0;
    return !e.isNull() && XMLTextToInt(e.text(), v) ? v : Default;
}

template <class N>
bool GetNodeBoolDefT(const N& Root, const QString& Name, bool Default)
{
    const auto e = child(Root, Name);
    bool v = false;
    return !e.isNull() && XMLTextToBool(e.text(), v) ? v : Default;
}

// A node that is not an element, such as text, has no attributes and gives the default. An
// attribute present with an empty value is returned as empty.
template <class N>
QString GetNodeAttrStrDefT(const N& Node, const QString& Name, const QString& Default)
{
    const auto e = Node.toElement();
    return !e.isNull() && e.hasAttribute(Name) ? e.attribute(Name) : Default;
}

template <class N>
int GetNodeAttrIntDefT(const N& Node, const QString& Name, int Default)
{
    const auto e = Node.toElement();
    int v = 0;
    return !e.isNull() && e.hasAttribute(Name) && XMLTextToInt(e.attribute(Name), v) ? v : Default;
}

template <class N>
bool GetNodeAttrBoolDefT(const N& Node, const QString& Name, bool Default)
{
    const auto e = Node.toElement();
    bool v = false;
    return !e.isNull() && e.hasAttribute(Name) && XMLTextToBool(e.attribute(Name), v) ? v : Default;
}

template <class N>
QString GetChildNodeStrDefT(const N& Root, const QString& Name, const QString& Child, const QString& Default)
{
    const auto e = child(child(Root, Name), Child);
    return e.isNull() ? Default : e.text();
}

template <class N>
QString GetChildNodeAttrStrDefT(const N& Root, const QString& Name, const QString& Child, const QString& Default)
{
    // The inner lookup may yield a null element, which the attribute getter answers with the
    // default.
    return GetNodeAttrStrDefT(child(Root, Name), Child, Default);
}

template <class N>
bool GetNodeChildsIntoArrayOfStrT(const N& Root, const QString& Name, QStringList& AoS)
{
    const auto e = child(Root, Name);
    if (e.isNull()) return false;
    // Gathered apart from AoS, whose old contents are replaced, not extended. A child element
    // without values gives an empty list and true.
    QStringList out;
    for (auto n = e.firstChild(); !n.isNull(); n = n.nextSibling()) {
        QString text;
        if (nodeText(n, text)) out << text;
    }
    AoS = out;
    return true;
}

template <class N>
bool GetNodeChildsAttribsIntoArrayOfStrT(const N& Root, const QString& Name, const QString& Attribute,
    const QString& Default, QStringList& AoS)
{
    const auto e = child(Root, Name);
    if (e.isNull()) return false;
    QStringList out;
    for (auto n = e.firstChild(); !n.isNull(); n = n.nextSibling()) {
        QString text;
        // The text is used only as a filter here. Both array routines therefore skip the same
        // nodes, and their lists for one Name have equal length and matching positions; text and
        // CDATA nodes take the default.
        if (nodeText(n, text)) out << GetNodeAttrStrDefT(n, Attribute, Default);
    }
    AoS = out;
    return true;
}

} // namespace

// From here on, plain overloads forward to the templates above, one per tree type. The templates
// sit in an unnamed namespace, so other sources reach them only through these functions.
QString GetNodeStrDef(const QDomNode& Root, const QString& Name, const QString& Default, int)
{
    return GetNodeStrDefT(Root, Name, Default);
}

QString GetNodeStrDef(const tXMLNode& Root, const QString& Name, const QString& Default, int)
{
    return GetNodeStrDefT(Root, Name, Default);
}

int GetNodeIntDef(const QDomNode& Root, const QString& Name, int Default, int)
{
    return GetNodeIntDefT(Root, Name, Default);
}

int GetNodeIntDef(const tXMLNode& Root, const QString& Name, int Default, int)
{
    return GetNodeIntDefT(Root, Name, Default);
}

bool GetNodeBoolDef(const QDomNode& Root, const QString& Name, bool Default, int)
{
    return GetNodeBoolDefT(Root, Name, Default);
}

bool GetNodeBoolDef(const tXMLNode& Root, const QString& Name, bool Default, int)
{
    return GetNodeBoolDefT(Root, Name, Default);
}

// Reads the attribute from Root itself, with no step down to a child, unlike the value getters
// above.
QString GetNodeAttrStrDef(const QDomNode& Root, const QString& Name, const QString& Default)
{
    return GetNodeAttrStrDefT(Root, Name, Default);
}

QString GetNodeAttrStrDef(const tXMLNode& Root, const QString& Name, const QString& Default)
{
    return GetNodeAttrStrDefT(Root, Name, Default);
}

int GetNodeAttrIntDef(const QDomNode& Root, const QString& Name, int Default)
{
    return GetNodeAttrIntDefT(Root, Name, Default);
}

int GetNodeAttrIntDef(const tXMLNode& Root, const QString& Name, int Default)
{
    return GetNodeAttrIntDefT(Root, Name, Default);
}

bool GetNodeAttrBoolDef(const QDomNode& Root, const QString& Name, bool Default)
{
    return GetNodeAttrBoolDefT(Root, Name, Default);
}

bool GetNodeAttrBoolDef(const tXMLNode& Root, const QString& Name, bool Default)
{
    return GetNodeAttrBoolDefT(Root, Name, Default);
}

QString GetChildNodeStrDef(const QDomNode& Root, const QString& Name, const QString& Child, const QString& Default, int)
{
    return GetChildNodeStrDefT(Root, Name, Child, Default);
}

QString GetChildNodeStrDef(const tXMLNode& Root, const QString& Name, const QString& Child, const QString& Default, int)
{
    return GetChildNodeStrDefT(Root, Name, Child, Default);
}

QString GetChildNodeAttrStrDef(const QDomNode& Root, const QString& Name, const QString& Child, const QString& Default, int)
{
    return GetChildNodeAttrStrDefT(Root, Name, Child, Default);
}

QString GetChildNodeAttrStrDef(const tXMLNode& Root, const QString& Name, const QString& Child, const QString& Default, int)
{
    return GetChildNodeAttrStrDefT(Root, Name, Child, Default);
}

bool GetNodeChildsIntoArrayOfStr(const QDomNode& Root, const QString& Name, QStringList& AoS, int)
{
    return GetNodeChildsIntoArrayOfStrT(Root, Name, AoS);
}

bool GetNodeChildsIntoArrayOfStr(const tXMLNode& Root, const QString& Name, QStringList& AoS, int)
{
    return GetNodeChildsIntoArrayOfStrT(Root, Name, AoS);
}

bool GetNodeChildsAttribsIntoArrayOfStr(const QDomNode& Root, const QString& Name, const QString& Attribute, const QString& Default, QStringList& AoS, int)
{
    return GetNodeChildsAttribsIntoArrayOfStrT(Root, Name, Attribute, Default, AoS);
}

bool GetNodeChildsAttribsIntoArrayOfStr(const tXMLNode& Root, const QString& Name, const QString& Attribute, const QString& Default, QStringList& AoS, int)
{
    return GetNodeChildsAttribsIntoArrayOfStrT(Root, Name, Attribute, Default, AoS);
}
