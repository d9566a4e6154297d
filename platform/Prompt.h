#pragma once
// The one way the programs show message boxes. In a program a real dialog opens on the
// UI thread (a worker thread's text is handed over to it); in tests, answers are scripted
// and every text shown is captured.
#include <QString>
#include <QStringList>
#include <functional>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
// Buttons and results keep the numbering of the original dialogs: mrOk 1, mrCancel 2,
// mrAbort 3, mrRetry 4, mrIgnore 5, mrYes 6, mrNo 7.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };
enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64 };

class PromptService
{
public:
    virtual ~PromptService() = default;
    // Returns the modal result. Called on the UI thread only.
    virtual int Show(const QString& text, TMsgDlgType type, unsigned buttons) = 0;
};

// The service in force (the dialog service by default).
PromptService& Prompts();
void SetPromptService(PromptService* service);   // nullptr restores the dialog service

// A plain message with an OK button. From a worker thread the text is queued to the
// UI thread and the call returns at once.
void ShowMessage(const QString& text);
// A question; from a worker thread the call blocks until the UI thread answered.
int MessageDlg(const QString& text, TMsgDlgType type, unsigned buttons);

// Test service: records texts, answers from a script (mrOk/mrYes by default).
class ScriptedPrompts : public PromptService
{
public:
    int Show(const QString& text, TMsgDlgType type, unsigned buttons) override;
    QStringList shown;
    QList<int> answers;                 // consumed front first
    int defaultAnswer = -1;             // -1: mrOk or mrYes, whichever the buttons offer
};

// Installs a ScriptedPrompts for the life of the object.
class ScopedScriptedPrompts
{
public:
    ScopedScriptedPrompts();
    ~ScopedScriptedPrompts();
    ScriptedPrompts* operator->() { return &prompts_; }
    ScriptedPrompts& get() { return prompts_; }

private:
    ScriptedPrompts prompts_;
};
