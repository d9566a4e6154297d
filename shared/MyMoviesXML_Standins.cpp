// TEMPORARY definitions behind MyMoviesXML_Standins.h (removed once the real units land).
#include "MyMoviesXML_Standins.h"

#include <QFile>

#if !__has_include("shared/MyMoviesXML_Standins.h")
// Supplies fallback definitions in three separately compiled groups: a debug log writer, getters
// for XML values, and mappers from text to library types. The getters look up a direct child
// element or an attribute, pass its text through ToInt or ToBool where a number or flag is wanted,
// and fall back to the caller's default. The mappers compare fixed texts and return a catch-all
// value for the rest. Apart from the DebugLogging switch, the functions work on their arguments
// alone.
void DebugLogWrite(const QString& Str, const QString& FileNm, bool Clear)
{
    // Comes before the logging check, so Clear deletes the old file even while logging is off.
    if (Clear) QFile::remove(FileNm);
    if (!DebugLogging || FileNm.isEmpty()) return;
    QFile f(FileNm);
    if (f.open(QIODevice::Append)) f.write((Str + QStringLiteral("\r\n")).toUtf8());
}
#endif

#ifdef TGX_XMLGETTERS_STANDIN
namespace {
// Accepts decimal, or hex after $ or 0x, with surrounding spaces and a leading sign: " -$1F " is
// trimmed, loses its sign, parses as 31 and gives -31. v is written only on success.
bool ToInt(const QString& t, int& v)
{
    QString s = t.trimmed();
    bool neg = false;
    if (s.startsWith('-') || s.startsWith('+')) {
        neg = s.startsWith('-');
        s.remove(0, 1);
    }
    bool ok = false;
    qlonglong r;
    if (s.startsWith('$')) r = s.mid(1).toLongLong(&ok, 16);
    else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) r = s.mid(2).toLongLong(&ok, 16);
    else r = s.toLongLong(&ok, 10);
    if (!ok) return false;
    if (neg) r = -r;
    // Checked after the sign is applied, so -2147483648 passes while 2147483648 is refused.
    if (r < INT_MIN || r > INT_MAX) return false;
    v = int(r);
    return true;
}
bool ToBool(const QString& t, bool& v)
{
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) { v = true; return true; }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) { v = false; return true; }
    int i;
    // Any nonzero number counts as true, so "-1" gives true and "0" false.
    if (ToInt(t, i)) { v = i != 0; return true; }
    return false;
}
}   // namespace
// Default stands in for a missing element only; one that is present but empty returns empty text.
QString GetNodeStrDef(const QDomElement& Root, const QString& Name, const QString& Default)
{
    const QDomElement e = Root.isNull() ? QDomElement() : Root.firstChildElement(Name);
    return e.isNull() ? Default : e.text();
}
int GetNodeIntDef(const QDomElement& Root, const QString& Name, int Default)
{
    const QDomElement e = Root.isNull() ? QDomElement() : Root.firstChildElement(Name);
    int v;
    // v has no initial value: the && order ensures it is read only after ToInt has set it.
    return !e.isNull() && ToInt(e.text(), v) ? v : Default;
}
bool GetNodeBoolDef(const QDomElement& Root, const QString& Name, bool Default)
{
    const QDomElement e = Root.isNull() ? QDomElement() : Root.firstChildElement(Name);
    bool v;
    return !e.isNull() && ToBool(e.text(), v) ? v : Default;
}
QString GetNodeAttrStrDef(const QDomElement& Node, const QString& Name, const QString& Default)
{
    return !Node.isNull() && Node.hasAttribute(Name) ? Node.attribute(Name) : Default;
}
int GetNodeAttrIntDef(const QDomElement& Node, const QString& Name, int Default)
{
    int v;
    return !Node.isNull() && Node.hasAttribute(Name) && ToInt(Node.attribute(Name), v) ? v : Default;
}
bool GetNodeAttrBoolDef(const QDomElement& Node, const QString& Name, bool Default)
{
    bool v;
    return !Node.isNull() && Node.hasAttribute(Name) && ToBool(Node.attribute(Name), v) ? v : Default;
}
// Name picks the child element and Child the attribute on it. A missing element arrives as a null
// node, which GetNodeAttrStrDef answers with Default.
QString GetChildNodeAttrStrDef(const QDomElement& Root, const QString& Name, const QString& Child, const QString& Default)
{
    const QDomElement e = Root.isNull() ? QDomElement() : Root.firstChildElement(Name);
    return GetNodeAttrStrDef(e, Child, Default);
}
// Returns false and leaves AoS untouched when the element is missing; an element without children
// gives true and an empty list.
bool GetNodeChildsIntoArrayOfStr(const QDomElement& Root, const QString& Name, QStringList& AoS)
{
    const QDomElement e = Root.isNull() ? QDomElement() : Root.firstChildElement(Name);
    if (e.isNull()) return false;
    AoS.clear();
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) AoS.append(c.text());
    return true;
}
// Children lacking the attribute still add Default, so list positions match child positions.
bool GetNodeChildsAttribsIntoArrayOfStr(const QDomElement& Root, const QString& Name, const QString& Attribute,
                                        const QString& Default, QStringList& AoS)
{
    const QDomElement e = Root.isNull() ? QDomElement() : Root.firstChildElement(Name);
    if (e.isNull()) return false;
    AoS.clear();
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        AoS.append(GetNodeAttrStrDef(c, Attribute, Default));
    return true;
}
#endif

#ifdef TGX_TEXTMAPPERS_STANDIN
tContainers GetContainer(const QString& Extension)
{
    static const char* exts[] = {".iso", ".mp4", ".m4v", ".mkv", ".wtv", ".avi", ".divx", ".dvx", ".flv", ".mov", ".mpeg",
                                 ".mpg", ".mpg2", ".mpeg2", ".qt", ".ts", ".m2ts", ".wmv"};
    // Paired with exts by index, so both lists must change together: ".MKV" is lowercased, matches
    // index 3 and gives ctMKV.
    static const tContainers kinds[] = {ctISO, ctMP4, ctM4V, ctMKV, ctWTV, ctAVI, ctDIVX, ctDVX, ctFLV, ctMOV, ctMPEG,
                                        ctMPG, ctMPG2, ctMPEG2, ctQT, ctTS, ctM2TS, ctWMV};
    const QString e = Extension.toLower();
    for (size_t i = 0; i < sizeof(exts) / sizeof(exts[0]); ++i)
        if (e == QLatin1String(exts[i])) return kinds[i];
    if (e == QLatin1String(".txt")) return ctTXT;
    return ctUnknown;
}
tDiscTypes GetDiscType(const QString& DT)
{
    if (DT == QLatin1String("Blu-ray")) return dtBluray;
    if (DT == QLatin1String("HD DVD")) return dtHDDVD;
    if (DT == QLatin1String("4K Ultra HD")) return dt4KUltraHD;
    if (DT == QLatin1String("Digital Copy")) return dtDigitalCopy;
    // Any other text, empty included, counts as a DVD.
    return dtDVD;
}
tMediaType GetMediaType(const QString& MT)
{
    if (MT == QLatin1String("Movie")) return mtMovie;
    if (MT == QLatin1String("TV Serie") || MT == QLatin1String("TV Series")) return mtTV;
    if (MT == QLatin1String("Music")) return mtMusic;
    if (MT == QLatin1String("Documentary")) return mtDoc;
    if (MT == QLatin1String("Other")) return mtOther;
    return mtNotSet;
}
QString GetRating(const QString& Region, int ID, bool TV)
{
    return Region + '/' + QString::number(ID) + (TV ? QStringLiteral("/TV") : QString());
}
// Drops characters instead of replacing them: "A: B?" becomes "A B". Separators go too, so pass a
// single name, not a path.
QString RemoveFileSysChars(const QString& S)
{
    QString r;
    for (const QChar c : S)
        if (c.unicode() >= 0x20 && !QStringLiteral("\"*/:<>?\\|").contains(c)) r += c;
    return r;
}
// With NoDupes, a name differing only in case counts as present, and the earlier spelling stays.
void AddStrToCrewMembers(const QString& Str, QList<tCrewMember>& CrewMembers, bool NoDupes)
{
    if (NoDupes)
        for (const tCrewMember& m : CrewMembers)
            if (m.Name.compare(Str, Qt::CaseInsensitive) == 0) return;
    CrewMembers.append({Str, QString()});
}
#endif
