#include "controller/engine/MMAPI_Text.h"

#include <QRegularExpression>

QString CleanFileName(const QString& Text)
{
    QString out;
    out.reserve(Text.size());
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case '\\':
        case '/':
        case ':':
        case '*':
        case '?':
        case '"':
        case '<':
        case '>':
        case '|':
            break;
        default:
            out += c;
        }
    }
    return out;
}

namespace {

int LastSeparator(const QString& path)
{
    for (int i = int(path.size()) - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == '\\' || c == '/' || c == ':') return i;
    }
    return -1;
}

} // namespace

QString ExtractFilePath(const QString& Path) { return Path.left(LastSeparator(Path) + 1); }

bool NamelessFile(const QString& Path)
{
    // The endings the engine puts after a title's, a series' or a file's name; a file name
    // that is nothing but one of them has an empty name part. A name that begins with a dot
    // of its own (".hack", "...And Iron Bridge") is a name.
    static const QRegularExpression ending(QStringLiteral("^(?:-fanart\\.jpg|\\.(?:jpg|mymovies-front\\.jpg|mymovies-back\\.jpg|boxset\\.png|"
                                                          "poster\\.jpg|banner\\.jpg|backdrop\\.jpg|mmSeries\\.xml|"
                                                          "Season\\d+(?:\\.poster\\.jpg|\\.banner\\.jpg)?|"
                                                          "S\\d+e\\d+(?:\\.jpg|\\.mmEpisode\\.xml)?))$"),
        QRegularExpression::CaseInsensitiveOption);
    return ending.match(Path.mid(LastSeparator(Path) + 1)).hasMatch();
}

QString ChangeFileExt(const QString& Path, const QString& Ext)
{
    const int sep = LastSeparator(Path);
    const int dot = int(Path.lastIndexOf(QLatin1Char('.')));
    return (dot > sep ? Path.left(dot) : Path) + Ext;
}
