#pragma once
// Loading the translation of the chosen language, on the calling thread or on a worker.
#include <QString>
#include <QThread>

// Loads Languages/<Override, else Settings.Language>.json into a new translation object and
// swaps it in. A missing file (or a name that is no plain file name) changes nothing; a
// malformed file leaves the current texts in force, is logged and raises the fault.
void LoadLanguages(const QString& Override);

// Worker thread: created running, frees itself when done; runs LoadLanguages(Override).
// A fault ends the thread after it was logged. The language is read when the thread is
// created, so the thread does not touch Settings.
class LoadTranslations : public QThread
{
public:
    static LoadTranslations* Start(const QString& Override);
    QString Override;

protected:
    void run() override;

private:
    explicit LoadTranslations(QString language);
    QString language_;
};
