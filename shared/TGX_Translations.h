#pragma once
// User-interface texts of one language. tTranslations holds one text per field ("f" + the
// text's name); Languages/<language>.json fills them, each JSON member named after its field
// without the leading "f" and with a lower-case first letter ("whosWatching" -> fWhosWatching).
// The built-in texts are the English ones, so a reader always gets a usable text.
#include <QString>
#include <QByteArray>
#include <QList>
#include <memory>
#include <mutex>

class tTranslations
{
public:
#define TGX_TRANSLATION(name, text) QString name = QStringLiteral(text);
#include "shared/TGX_TranslationFields.inc"
#undef TGX_TRANSLATION

    struct Field
    {
        QString FieldName;  // "fWhosWatching"
        QString MemberName; // "whosWatching"
        QString tTranslations::*Member;
    };
    // Every field in declared order.
    static const QList<Field>& Fields();
    // The text of a field given by its field name ("fNone"); empty for an unknown name.
    QString Text(const QString& fieldName) const;
    // Sets a field by its field name; false for an unknown name.
    bool SetText(const QString& fieldName, const QString& text);

    bool operator==(const tTranslations&) const = default;
};

// Parses a language file. Members matching no field are ignored; fields the file lacks keep
// their English text; a member holding a number is taken as its decimal text. Raises
// EJSONException when the text is no JSON object or a member holds another kind of value.
tTranslations ParseTranslations(const QByteArray& bytes);
// The English texts as a language file (the shipped English.json has exactly these).
QByteArray TranslationsToJson(const tTranslations& t);

// The translation in force. Readers take a snapshot (Translation->fNone, or Translation.get())
// that stays valid however often another thread swaps in a new object.
class tTranslationHolder
{
public:
    std::shared_ptr<const tTranslations> get() const;
    void set(std::shared_ptr<const tTranslations> t);
    std::shared_ptr<const tTranslations> operator->() const { return get(); }
    void resetToEnglish();

private:
    mutable std::mutex lock_;
    mutable std::shared_ptr<const tTranslations> current_;
};
// Reset by ResetTranslationsGlobals.
inline tTranslationHolder Translation;

// Puts Translation back to English, as an untouched holder reads (the tests run it before
// every test). Registered in TGX_Translations.cpp, which every reader of Translation links.
void ResetTranslationsGlobals();

// True when a language (or skin, or cover-profile) name may become part of a file path: not
// empty, no path separator, no "..".
bool IsSafeFileNamePart(const QString& name);

// Loads ProgramDir/Languages/<Language>.json into a new object and swaps it in. A missing file,
// or a name that is not a plain file name, leaves the current translation and returns false.
// A malformed file leaves the current translation, logs the fault and raises it.
bool LoadLanguageFile(const QString& Language);
