#pragma once
// The test prompt: records every text shown and answers from a script.
#include "platform/Prompt.h"

#include <QList>
#include <QStringList>

class ScriptedPrompts : public IPrompt
{
public:
    int Show(const QString& text, TMsgDlgType, unsigned buttons) override
    {
        shown.append(text);
        if (!answers.isEmpty())
            return answers.takeFirst();
        if (defaultAnswer >= 0)
            return defaultAnswer;
        return (buttons & mbYes) ? mrYes : mrOk;
    }
    // Boxes with a caption of their own: the caption recorded in captions, the text as Show.
    int ShowCaptioned(const QString& caption, const QString& text, TMsgDlgType type, unsigned buttons) override
    {
        captions.append(caption);
        return Show(text, type, buttons);
    }
    // Questions with buttons of their own: recorded as caption, text and the captions joined
    // by "|"; answered from choiceAnswers (button indexes, -1 for a dialog closed without a
    // choice), else the default button.
    int ShowChoice(const QString& caption, const QString& text, TMsgDlgType, const QStringList& buttons, int defaultButton) override
    {
        choices.append(caption + QLatin1Char('\n') + text + QLatin1Char('\n') + buttons.join(QLatin1Char('|')));
        if (!choiceAnswers.isEmpty())
            return choiceAnswers.takeFirst();
        return defaultButton;
    }
    // Folder and file choices: recorded as "folder|" + title + "|" + accept text + "|" + start
    // folder, or "file|" + title + "|" + filter + "|" + start folder; answered from pathAnswers
    // (front first; an empty text is a cancelled choice), else cancelled.
    QString ChooseFolder(const QString& Title, const QString& AcceptText, const QString& StartDir) override
    {
        pathRequests.append(QStringLiteral("folder|") + Title + QLatin1Char('|') + AcceptText + QLatin1Char('|') + StartDir);
        return pathAnswers.isEmpty() ? QString() : pathAnswers.takeFirst();
    }
    QString ChooseFile(const QString& Title, const QString& Filter, const QString& StartDir) override
    {
        pathRequests.append(QStringLiteral("file|") + Title + QLatin1Char('|') + Filter + QLatin1Char('|') + StartDir);
        return pathAnswers.isEmpty() ? QString() : pathAnswers.takeFirst();
    }
    QStringList shown;
    QList<int> answers;     // consumed front first
    int defaultAnswer = -1; // -1: mrOk or mrYes, whichever the buttons offer
    QStringList captions;
    QStringList choices;
    QList<int> choiceAnswers;
    QStringList pathRequests;
    QStringList pathAnswers;
};

// Installs a ScriptedPrompts for the life of the object.
class ScopedScriptedPrompts
{
public:
    ScopedScriptedPrompts() { SetPrompt(&prompts_); }
    ~ScopedScriptedPrompts() { SetPrompt(nullptr); }
    ScopedScriptedPrompts(const ScopedScriptedPrompts&) = delete;
    ScopedScriptedPrompts& operator=(const ScopedScriptedPrompts&) = delete;
    ScriptedPrompts* operator->() { return &prompts_; }
    ScriptedPrompts& get() { return prompts_; }

private:
    ScriptedPrompts prompts_;
};
