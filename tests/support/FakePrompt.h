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
    QStringList shown;
    QList<int> answers;     // consumed front first
    int defaultAnswer = -1; // -1: mrOk or mrYes, whichever the buttons offer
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
