#pragma once
// The one way the programs show message boxes. A program installs the dialog prompt
// (platform/ui/PromptDialog.h) at start; a worker thread's text is handed over to the UI
// thread. Tests install a scripted prompt (tests/support/FakePrompt.h).
#include <QString>
#include <QStringList>

enum class TMsgDlgType {
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom
};
// Buttons and results keep the numbering of the original dialogs: mrOk 1, mrCancel 2,
// mrAbort 3, mrRetry 4, mrIgnore 5, mrYes 6, mrNo 7.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7
};
enum TMsgDlgBtn : unsigned {
    mbYes = 1,
    mbNo = 2,
    mbOK = 4,
    mbCancel = 8,
    mbAbort = 16,
    mbRetry = 32,
    mbIgnore = 64
};

class IPrompt
{
public:
    virtual ~IPrompt() = default;
    // Returns the modal result. Called on the UI thread only.
    virtual int Show(const QString& text, TMsgDlgType type, unsigned buttons) = 0;
    // A box with a caption of its own instead of the program's name. This form shows the
    // text alone.
    virtual int ShowCaptioned(const QString& caption, const QString& text, TMsgDlgType type, unsigned buttons)
    {
        Q_UNUSED(caption);
        return Show(text, type, buttons);
    }
    // A question whose buttons carry captions of their own, in order; returns the index of
    // the button chosen, -1 when the dialog was closed without a choice. Called on the UI
    // thread only. This form shows the caption and text as a plain message and answers the
    // default button.
    virtual int ShowChoice(const QString& caption, const QString& text, TMsgDlgType type, const QStringList& buttons,
        int defaultButton)
    {
        Show(caption + QLatin1Char('\n') + text, type, mbOK);
        return defaultButton >= 0 && defaultButton < buttons.size() ? defaultButton : -1;
    }
    // A folder choice titled Title, its accept button AcceptText, starting in StartDir; the
    // chosen folder, empty when cancelled. Called on the UI thread only. This form has no window
    // to choose in: it writes the title to the warning output and answers as cancelled.
    virtual QString ChooseFolder(const QString& Title, const QString& AcceptText, const QString& StartDir)
    {
        Q_UNUSED(AcceptText);
        Q_UNUSED(StartDir);
        Show(Title, TMsgDlgType::mtCustom, mbOK);
        return QString();
    }
    // A choice of an existing file: Filter in the form "Image (*.jpg *.png);;All files (*)"
    // (the first entry in force), starting in StartDir; the chosen file, empty when cancelled.
    // Called on the UI thread only; this form answers as cancelled.
    virtual QString ChooseFile(const QString& Title, const QString& Filter, const QString& StartDir)
    {
        Q_UNUSED(Filter);
        Q_UNUSED(StartDir);
        Show(Title, TMsgDlgType::mtCustom, mbOK);
        return QString();
    }
};

// The prompt in force: the installed one, else one without a window that writes the text
// to the warning output and answers Yes or OK, whichever the buttons offer.
IPrompt& Prompt();
// Installs a prompt the caller keeps alive; nullptr restores the one without a window.
void SetPrompt(IPrompt* prompt);

// A plain message with an OK button. From a worker thread the text is queued to the
// UI thread and the call returns at once.
void ShowMessage(const QString& text);
// A question; from a worker thread the call blocks until the UI thread answered.
int MessageDlg(const QString& text, TMsgDlgType type, unsigned buttons);
// The same with a caption of its own.
int MessageDlgCaptioned(const QString& caption, const QString& text, TMsgDlgType type, unsigned buttons);
