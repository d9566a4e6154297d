// Persons, genres and categories of a document.
#include "library/MyMoviesXML.h"
#include "library/MyMoviesXML_Internal.h"

#include "shared/TGX_TextMappers.h"

#include <QDomNamedNodeMap>

namespace {

// Fills the cast and crew from the child elements of a persons node, one person per child, for
// either node type. Both public overloads end here, so DOM and tXMLNode input follow the same
// rules. The lists are emptied before the null check: a null node returns false with the former
// people already gone.
template <class E>
bool ParsePersonsT(const E& Persons, tCastCrew& CastCrew)
{
    CastCrew.Actors.clear();
    tCrew& c = CastCrew.Crew;
    c.Director.clear();
    c.Writer.clear();
    c.Producer.clear();
    c.Cinematography.clear();
    c.Editor.clear();
    c.Music.clear();
    c.Sound.clear();
    c.Art.clear();
    if (Persons.isNull()) return false;
    for (auto p = Persons.firstChildElement(); !p.isNull(); p = p.nextSiblingElement()) {
        // Declared inside the loop so that a person without a Name or Role does not inherit the
        // previous person's text.
        QString name, role;
        int type = 0;
        MMXML::ForEachAttribute(p, [&](const QString& name, const QString& value) {
            // The attribute name matches in any case. A value that is not a number gives 0, which
            // no case below takes, so that person is dropped.
            if (name.toLower() == QLatin1String("type")) {
                bool ok = false;
                const int v = value.trimmed().toInt(&ok);
                type = ok ? v : 0;
            }
        });
        for (auto ch = p.firstChildElement(); !ch.isNull(); ch = ch.nextSiblingElement()) {
            if (ch.tagName() == QLatin1String("Name"))
                name = ch.text();
            else if (ch.tagName() == QLatin1String("Role"))
                role = ch.text();
        }
        // Type 1 keeps name and role; the crew types 2 to 9 take the name alone. With type 3 the
        // name goes to Writer.
        switch (type) {
        case 1: CastCrew.Actors.append({name, role, QString()}); break;
        case 2: AddStrToCrewMembers(name, c.Director, false); break;
        case 3: AddStrToCrewMembers(name, c.Writer, false); break;
        case 4: AddStrToCrewMembers(name, c.Producer, false); break;
        case 5: AddStrToCrewMembers(name, c.Cinematography, false); break;
        case 6: AddStrToCrewMembers(name, c.Editor, false); break;
        case 7: AddStrToCrewMembers(name, c.Music, false); break;
        case 8: AddStrToCrewMembers(name, c.Sound, false); break;
        case 9: AddStrToCrewMembers(name, c.Art, false); break;
        default: break;
        }
    }
    return true;
}

// Takes the text of each child whatever its tag. A null node returns false and leaves both lists
// alone, while a node without children returns true and empties the title's list.
template <class E>
bool ParseGenreCatsT(const E& ParentNode, QStringList& TitGenCatArray, QStringList& MyGenCatsArray)
{
    if (ParentNode.isNull()) return false;
    QStringList texts;
    for (auto e = ParentNode.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) texts.append(e.text());
    MergeGenreCats(texts, TitGenCatArray, MyGenCatsArray);
    return true;
}

} // namespace

bool ParseMMXML_Persons(const QDomElement& Persons, tCastCrew& CastCrew)
{
    return ParsePersonsT(Persons, CastCrew);
}

bool ParseMMXML_Persons(const tXMLNode& Persons, tCastCrew& CastCrew)
{
    return ParsePersonsT(Persons, CastCrew);
}

bool ParseMMXML_GenreCats(const QDomElement& ParentNode, QStringList& TitGenCatArray, QStringList& MyGenCatsArray)
{
    return ParseGenreCatsT(ParentNode, TitGenCatArray, MyGenCatsArray);
}

bool ParseMMXML_GenreCats(const tXMLNode& ParentNode, QStringList& TitGenCatArray, QStringList& MyGenCatsArray)
{
    return ParseGenreCatsT(ParentNode, TitGenCatArray, MyGenCatsArray);
}

// The title's list is replaced, duplicates included, while the other list accumulates across
// calls. With {Drama, drama, Drama} it gains Drama and drama once each, as the comparison is case
// sensitive.
void MergeGenreCats(const QStringList& Texts, QStringList& TitGenCatArray, QStringList& MyGenCatsArray)
{
    TitGenCatArray = Texts;
    for (const QString& s : TitGenCatArray)
        if (!MyGenCatsArray.contains(s, Qt::CaseSensitive)) MyGenCatsArray.append(s);
}
