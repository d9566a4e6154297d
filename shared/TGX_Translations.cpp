/*
 * Connects the texts of tTranslations with JSON through one field table. Fields builds the table
 * once, and two hash indexes, by field name and by JSON member name, lead to positions in it;
 * reading, writing and access by name all go through its member pointers. LoadLanguageFile checks
 * the name, lets ParseTranslations fill a fresh object and hands it to Translation only when
 * complete, so a failed load leaves the texts in force untouched. Translation shares constant
 * objects under a mutex, and a reader's shared_ptr keeps its object alive after a swap.
 */
#include "shared/TGX_Translations.h"
#include "platform/Exceptions.h"
#include "platform/ProgramDir.h"
#include "shared/TGX_JsonText.h"
#include "shared/TGX_Logging.h"
#include "shared/TGX_SharedLog.h"
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Removes the first character, whatever it is, and lower-cases the next one: "fNone" gives "none".
// Both the table and the JSON form rely on this rule, so changing it renames the members of all
// language files.
QString memberNameOf(const QString& fieldName)
{
    QString m = fieldName.mid(1);
    if (!m.isEmpty()) m[0] = m[0].toLower();
    return m;
}

// Built on the first call, which C++ makes thread-safe for local statics. The values are positions
// in Fields(), and they stay valid because that list does not change once built.
const QHash<QString, int>& fieldIndex()
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto& f = tTranslations::Fields();
        for (int i = 0; i < f.size(); ++i) h.insert(f[i].FieldName, i);
        return h;
    }();
    return index;
}

// insert overwrites an equal key, so two fields whose names differ only in the case of the letter
// after the "f" would share one JSON member, and the later one would receive it.
const QHash<QString, int>& memberIndex()
{
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto& f = tTranslations::Fields();
        for (int i = 0; i < f.size(); ++i) h.insert(f[i].MemberName, i);
        return h;
    }();
    return index;
}

} // namespace

// The field list included here also declares the data members in the header, so a text added to it
// appears in the class, in this table and in the JSON without further edits. Its order is the
// order TranslationsToJson writes.
const QList<tTranslations::Field>& tTranslations::Fields()
{
    static const QList<Field> fields = [] {
        QList<Field> l;
// For a field fNone this appends {"fNone", "none", &tTranslations::fNone}. The default text is not
// needed here, since the class itself initialises its members with it.
#define TGX_TRANSLATION(name, text) l.append(Field{QStringLiteral(#name), memberNameOf(QStringLiteral(#name)), &tTranslations::name});
#include "shared/TGX_TranslationFields.inc"
#undef TGX_TRANSLATION
        return l;
    }();
    return fields;
}

// The lookup is case-sensitive. An empty result can mean an unknown name or a field whose text is
// empty.
QString tTranslations::Text(const QString& fieldName) const
{
    const auto it = fieldIndex().constFind(fieldName);
    if (it == fieldIndex().constEnd()) return QString();
    return this->*(Fields()[*it].Member);
}

// Needs an object that is not const. The one held by Translation is const, so to change a text in
// force, alter a copy and pass it to Translation.set.
bool tTranslations::SetText(const QString& fieldName, const QString& text)
{
    const auto it = fieldIndex().constFind(fieldName);
    if (it == fieldIndex().constEnd()) return false;
    this->*(Fields()[*it].Member) = text;
    return true;
}

tTranslations ParseTranslations(const QByteArray& bytes)
{
    const QJsonObject root = ParseJsonObjectText(bytes);
    // Starts with the built-in English texts, which is how fields the file lacks keep them.
    tTranslations t;
    const auto& fields = tTranslations::Fields();
    for (auto it = root.constBegin(); it != root.constEnd(); ++it) {
        const auto idx = memberIndex().constFind(it.key());
        if (idx == memberIndex().constEnd()) continue; // no such text: ignored
        const QJsonValue v = it.value();
        QString text;
        // Fifteen significant digits keep a number as it was typed in usual cases: 12 gives "12"
        // and 0.1 gives "0.1" without binary rounding digits. A null leaves the English text in
        // place. A boolean, array or object raises, and the partly filled object is discarded.
        if (v.isString())
            text = v.toString();
        else if (v.isDouble())
            text = QString::number(v.toDouble(), 'g', 15);
        else if (v.isNull())
            continue;
        else
            throw EJSONException(QStringLiteral("member \"%1\" is not a text").arg(it.key()));
        t.*(fields[*idx].Member) = text;
    }
    return t;
}

QByteArray TranslationsToJson(const tTranslations& t)
{
    // Written member by member to keep the declared order.
    QByteArray out = "{\n";
    const auto& fields = tTranslations::Fields();
    for (int i = 0; i < fields.size(); ++i) {
        // QJsonObject orders its keys by name, so a single object for all texts would lose the
        // declared order. One object per text still leaves quoting and escaping to Qt.
        QJsonObject one;
        one.insert(fields[i].MemberName, t.*(fields[i].Member));
        QByteArray line = QJsonDocument(one).toJson(QJsonDocument::Compact); // {"k":"v"}
        line = line.mid(1, line.size() - 2);
        // In "none":"None" the first quote followed by a colon stands at 5, so colon is 6 and a
        // blank can be put after it. The first match is always the end of the key, because keys
        // come from C++ identifiers and hold no quotes; the same pair inside a text comes later.
        const int colon = line.indexOf("\":") + 1;
        out += "  " + line.left(colon) + ": " + line.mid(colon + 1);
        out += (i + 1 < fields.size()) ? ",\n" : "\n";
    }
    out += "}\n";
    return out;
}

// Creates the English object on first use, under the lock, so that threads arriving together get
// the same one. The result is never null.
std::shared_ptr<const tTranslations> tTranslationHolder::get() const
{
    std::lock_guard<std::mutex> g(lock_);
    if (!current_) current_ = std::make_shared<const tTranslations>();
    return current_;
}

void tTranslationHolder::set(std::shared_ptr<const tTranslations> t)
{
    // Null is replaced by the English texts because readers use the pointer without a test.
    if (!t) t = std::make_shared<const tTranslations>();
    std::lock_guard<std::mutex> g(lock_);
    // Swapping moves the old object into the parameter t, which outlives the lock guard. If this
    // was the last reference, its texts are freed after the mutex is released, so readers do not
    // wait for it.
    current_.swap(t);
    // The previous object is released here (or by its last reader), never while read.
}

void tTranslationHolder::resetToEnglish() { set(std::make_shared<const tTranslations>()); }

// Refuses ".." anywhere, so "a..b" fails as well. A NUL is refused because system calls taking C
// strings would end the path there.
bool IsSafeFileNamePart(const QString& name)
{
    if (name.isEmpty()) return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return false;
    if (name.contains(QLatin1String(".."))) return false;
    if (name.contains(QChar(0))) return false;
    return true;
}

// Tells two outcomes apart for the caller: false when there is no usable file to read, an
// exception when the file was read but its content is wrong. Each case is noted in the log first.
bool LoadLanguageFile(const QString& Language)
{
    if (!IsSafeFileNamePart(Language)) {
        SharedLogFault(QStringLiteral("[LoadLanguages] Refused language name \"%1\"").arg(LogSafeText(Language)));
        return false;
    }
    // The name goes into the path unchanged, which is why the check above has to come first.
    // "German" leads to Languages/German.json under the program's folder.
    const QString fileName = ProgramPath(QStringLiteral("Languages/") + Language + QStringLiteral(".json"));
    if (!QFileInfo(fileName).isFile()) {
        SharedLogFault(QStringLiteral("[LoadLanguages] Language file not found: ") + LogSafeText(fileName));
        return false;
    }
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        SharedLogFault(QStringLiteral("[LoadLanguages] Cannot open ") + LogSafeText(fileName) + QStringLiteral(": ") + f.errorString());
        return false;
    }
    try {
        // Parsing finishes before set is called, so other threads see either the old texts or the
        // complete new ones.
        auto t = std::make_shared<const tTranslations>(ParseTranslations(f.readAll()));
        Translation.set(std::move(t));
        return true;
    } catch (const std::exception& e) {
        // The bare throw that follows passes on the original exception with its own type, so a
        // caller can still catch EJSONException.
        SharedLogFault(LogSafeText(FormatFault(QStringLiteral("LoadLanguages"), e)) + QStringLiteral(" (") + LogSafeText(fileName) + QStringLiteral(")"));
        throw;
    }
}

#include "platform/GlobalsReset.h"

void ResetTranslationsGlobals()
{
    Translation.resetToEnglish();
}
namespace {
// Hands the reset function over during static initialisation, so no code has to register it by
// hand.
const tGlobalsResetRegistrar TranslationsGlobalsRegistrar{ResetTranslationsGlobals};
}
