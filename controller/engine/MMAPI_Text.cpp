#include "controller/engine/MMAPI_Text.h"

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
    const int sep = LastSeparator(Path);
    return Path.mid(sep + 1).startsWith(QLatin1Char('.'));
}

QString ChangeFileExt(const QString& Path, const QString& Ext)
{
    const int sep = LastSeparator(Path);
    const int dot = int(Path.lastIndexOf(QLatin1Char('.')));
    return (dot > sep ? Path.left(dot) : Path) + Ext;
}
