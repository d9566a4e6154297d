/*
 * Turns the slideshow list into XML and back, and moves those bytes between the global SlideshowDB
 * and its file in the program folder. Saving builds the whole text in memory and hands it to the
 * atomic writer; loading passes the file's bytes through one reader, which is handed down from the
 * document to each record and then to each field. Loading is strict about XML syntax but lenient
 * about values. A document that fails to parse leaves the list in memory unchanged, because the
 * list is assigned only after the last byte has been checked.
 */
#include "frontend/data/TGX_SlideshowDB.h"

#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"

#include <QFile>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cstdlib>
#include <limits>

namespace {

QString BoolText(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

// A value other than sstGooglePhotos is written as sstLocal, so the text is one that ReadField
// accepts.
QString TypeText(tSlideshowType t)
{
    return t == sstGooglePhotos ? QStringLiteral("sstGooglePhotos") : QStringLiteral("sstLocal");
}

// Leaves out untouched when the text is neither word, so the caller can skip its setter and keep
// the field's default.
bool ReadBool(const QString& text, bool& out)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        out = true;
    else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        out = false;
    else
        return false;
    return true;
}

bool ReadInt(const QString& text, qint32& out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // Text that is no number, or one beyond 32 bits, clears ok and leaves out as it was.
    if (ok)
        out = v;
    return ok;
}

// The colour is stored as the signed reading of its 32 bits; the unsigned form is accepted too.
bool ReadColor(const QString& text, quint32& out)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    // The range joins both readings of 32 bits: -1 and 4294967295 pass and both become 0xFFFFFFFF,
    // while 4294967296 is refused.
    if (!ok || v < std::numeric_limits<qint32>::min() || v > qint64(std::numeric_limits<quint32>::max()))
        return false;
    out = static_cast<quint32>(v);
    return true;
}

// One entry's element, matched by name to its setter; other names are ignored.
void ReadField(SlideshowRecord& r, const QStringView name, const QString& text)
{
    bool b = false;
    qint32 i = 0;
    // The type names must match exactly, case included; other text keeps the record's present
    // type.
    if (name == QLatin1String("SSType")) {
        if (text == QLatin1String("sstLocal"))
            r.SetSSType(sstLocal);
        else if (text == QLatin1String("sstGooglePhotos"))
            r.SetSSType(sstGooglePhotos);
    } else if (name == QLatin1String("Folder")) {
        r.SetFolder(text);
    } else if (name == QLatin1String("Name")) {
        r.SetName(text);
    } else if (name == QLatin1String("ScanSubDirs")) {
        if (ReadBool(text, b))
            r.SetScanSubDirs(b);
    } else if (name == QLatin1String("Random")) {
        if (ReadBool(text, b))
            r.SetRandom(b);
    } else if (name == QLatin1String("Loop")) {
        if (ReadBool(text, b))
            r.SetLoop(b);
    } else if (name == QLatin1String("Delay")) {
        if (ReadInt(text, i))
            r.SetDelay(i);
    } else if (name == QLatin1String("TransSpeed")) {
        if (ReadInt(text, i))
            r.SetTransSpeed(i);
    } else if (name == QLatin1String("BackgroundColor")) {
        quint32 c = 0;
        if (ReadColor(text, c))
            r.SetBackgroundColor(c);
    } else if (name == QLatin1String("Image")) {
        r.SetImage(text);
    } else if (name == QLatin1String("ItemsCount")) {
        if (ReadInt(text, i))
            r.SetItemsCount(i);
    } else if (name == QLatin1String("Expires")) {
        TDateTime d = 0;
        if (SlideshowDateTimeFromText(text, d))
            r.SetExpires(d);
    }
}

SlideshowRecord ReadRecord(QXmlStreamReader& x)
{
    // Starts from the defaults, so an element that is absent or does not convert leaves its field
    // at the default. The name of the record's own element is not checked.
    SlideshowRecord r;
    while (x.readNextStartElement()) {
        // The name is copied first because readElementText moves the reader on. That call also
        // consumes the element up to its end tag, so the loop next meets a sibling; nested
        // elements are skipped instead of raising an error.
        const QString name = x.name().toString();
        ReadField(r, name, x.readElementText(QXmlStreamReader::SkipChildElements));
    }
    return r;
}

void Fail(const QXmlStreamReader& x)
{
    throw EXMLDocError(QStringLiteral("%1 (line %2, column %3)")
                           .arg(x.errorString())
                           .arg(x.lineNumber())
                           .arg(x.columnNumber()));
}

} // namespace

QString SlideshowDateTimeText(TDateTime Value)
{
    const QDateTime local = DelphiToQDateTime(Value);
    QString text = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // The offset is the one in force at that moment, so summer and winter dates can differ.
    const int minutes = local.offsetFromUtc() / 60; // whole minutes, towards zero
    if (minutes == 0)
        return text + QLatin1Char('Z');
    // The sign is written separately, so hours and minutes come from the absolute value: an offset
    // of -19800 seconds is -330 minutes, which gives "-05:30".
    const int a = std::abs(minutes);
    text += minutes < 0 ? QLatin1Char('-') : QLatin1Char('+');
    text += QStringLiteral("%1:%2").arg(a / 60, 2, 10, QLatin1Char('0')).arg(a % 60, 2, 10, QLatin1Char('0'));
    return text;
}

bool SlideshowDateTimeFromText(const QString& Text, TDateTime& Value)
{
    // Text with an offset or "Z" is converted to local time below; text without a zone is taken as
    // local already. Value is not touched on failure.
    const QDateTime dt = QDateTime::fromString(Text.trimmed(), Qt::ISODateWithMs);
    if (!dt.isValid())
        return false;
    const QDateTime local = dt.toLocalTime();
    // The check is made on the local date, after the zone conversion.
    Value = local.date() < QDate(1900, 1, 1) ? 0 : QDateTimeToDelphi(local);
    return true;
}

QByteArray SlideshowDBToXml(const TSlideshowDB& DB)
{
    QByteArray body;
    // No XML declaration is written; the byte-order mark added at the end is what marks the text
    // as UTF-8.
    QXmlStreamWriter w(&body);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartElement(QStringLiteral("TGX_SlideshowDB"));
    w.writeStartElement(QStringLiteral("Slideshows"));
    for (const SlideshowRecord& r : DB.Slideshows) {
        w.writeStartElement(QStringLiteral("SlideshowRecord"));
        w.writeTextElement(QStringLiteral("SSType"), TypeText(r.GetSSType()));
        w.writeTextElement(QStringLiteral("Folder"), r.GetFolder());
        w.writeTextElement(QStringLiteral("Name"), r.GetName());
        w.writeTextElement(QStringLiteral("ScanSubDirs"), BoolText(r.GetScanSubDirs()));
        w.writeTextElement(QStringLiteral("Random"), BoolText(r.GetRandom()));
        w.writeTextElement(QStringLiteral("Loop"), BoolText(r.GetLoop()));
        w.writeTextElement(QStringLiteral("Delay"), QString::number(r.GetDelay()));
        w.writeTextElement(QStringLiteral("TransSpeed"), QString::number(r.GetTransSpeed()));
        // The cast keeps the bits and changes only the reading: 0xFF000000 is written as
        // -16777216, and ReadColor restores the same value.
        w.writeTextElement(
            QStringLiteral("BackgroundColor"), QString::number(static_cast<qint32>(r.GetBackgroundColor())));
        w.writeTextElement(QStringLiteral("Image"), r.GetImage());
        w.writeTextElement(QStringLiteral("ItemsCount"), QString::number(r.GetItemsCount()));
        w.writeTextElement(QStringLiteral("Expires"), SlideshowDateTimeText(r.GetExpires()));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    // the writer starts its formatting with a line break; the file starts with the BOM instead
    while (body.startsWith('\n'))
        body.remove(0, 1);
    if (!body.endsWith('\n'))
        body += '\n';
    return QByteArray("\xEF\xBB\xBF") + body;
}

void SlideshowDBFromXml(const QByteArray& Bytes, TSlideshowDB& DB)
{
    QXmlStreamReader x(Bytes);
    // Everything is collected here first, so a fault late in the document cannot leave DB half
    // replaced.
    TSlideshowDB read;
    bool hasList = false;
    if (x.readNextStartElement()) {
        // the root, whatever its name
        while (x.readNextStartElement()) {
            if (x.name() == QLatin1String("Slideshows")) {
                // Tells an empty list from a missing one: an empty Slideshows element empties DB's
                // list, a document without the element leaves it alone.
                hasList = true;
                // If the element occurs twice, the last one counts.
                read.Slideshows.clear();
                while (x.readNextStartElement())
                    read.Slideshows.append(ReadRecord(x));
            } else {
                x.skipCurrentElement();
            }
        }
    }
    // anything after the root (or a missing root) is a fault of the document
    while (!x.atEnd() && !x.hasError())
        x.readNext();
    // Must come before the assignment to DB, since Fail throws.
    if (x.hasError())
        Fail(x);
    if (hasList)
        DB.Slideshows = read.Slideshows;
}

QString SlideshowDBFileName() { return ProgramPath(QStringLiteral("TGX_SlideshowDB.xml")); }

void SaveSlideshowDB()
{
    // Does not clear SSChanged.
    AtomicWriteFileOrThrow(SlideshowDBFileName(), SlideshowDBToXml(SlideshowDB));
}

void ReadSlideshowDBFile()
{
    QFile f(SlideshowDBFileName());
    // A missing file is not an error; SlideshowDB then keeps its present content.
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(f.fileName(), f.errorString()));
    SlideshowDBFromXml(f.readAll(), SlideshowDB);
}
