/*
 * Picks the override or the configured language and loads it, either directly or on a
 * self-deleting thread.
 */
#include "frontend/data/TGX_Languages.h"
#include "frontend/data/TGX_Settings.h"
#include "shared/TGX_Translations.h"

void LoadLanguages(const QString& Override)
{
    LoadLanguageFile(Override.isEmpty() ? Settings.Language : Override);
}

LoadTranslations::LoadTranslations(QString language) : language_(std::move(language)) {}

LoadTranslations* LoadTranslations::Start(const QString& Override)
{
    // Settings is read here, on the caller's thread; run() uses only the stored copy.
    auto* t = new LoadTranslations(Override.isEmpty() ? Settings.Language : Override);
    t->Override = Override;
    QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
    return t;
}

void LoadTranslations::run()
{
    // An exception escaping run() would end the whole program.
    try {
        LoadLanguageFile(language_);
    } catch (...) {
        // Logged by the loader; the previous texts stay in force.
    }
}
