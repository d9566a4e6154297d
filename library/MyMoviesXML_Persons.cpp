// Persons, genres and categories of a document.
#include "library/MyMoviesXML.h"

#include "shared/TGX_TextMappers.h"

#include <QDomNamedNodeMap>

bool ParseMMXML_Persons(const QDomElement& Persons, tCastCrew& CastCrew)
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
    for (QDomElement p = Persons.firstChildElement(); !p.isNull(); p = p.nextSiblingElement()) {
        QString name, role;
        int type = 0;
        const QDomNamedNodeMap attrs = p.attributes();
        for (int k = 0; k < attrs.count(); ++k) {
            const QDomAttr a = attrs.item(k).toAttr();
            if (a.name().toLower() == QLatin1String("type")) {
                bool ok = false;
                const int v = a.value().trimmed().toInt(&ok);
                type = ok ? v : 0;
            }
        }
        for (QDomElement ch = p.firstChildElement(); !ch.isNull(); ch = ch.nextSiblingElement()) {
            if (ch.tagName() == QLatin1String("Name"))
                name = ch.text();
            else if (ch.tagName() == QLatin1String("Role"))
                role = ch.text();
        }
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

bool ParseMMXML_GenreCats(const QDomElement& ParentNode, QStringList& TitGenCatArray, QStringList& MyGenCatsArray)
{
    if (ParentNode.isNull()) return false;
    QStringList texts;
    for (QDomElement e = ParentNode.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) texts.append(e.text());
    MergeGenreCats(texts, TitGenCatArray, MyGenCatsArray);
    return true;
}

void MergeGenreCats(const QStringList& Texts, QStringList& TitGenCatArray, QStringList& MyGenCatsArray)
{
    TitGenCatArray = Texts;
    for (const QString& s : TitGenCatArray)
        if (!MyGenCatsArray.contains(s, Qt::CaseSensitive)) MyGenCatsArray.append(s);
}
