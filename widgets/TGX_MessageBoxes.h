#pragma once
// The message boxes of the windowed desktop programs (the controller and the exporter): plain
// messages and questions captioned with the program's name (or a caption of their own), sized
// to their text, and the wide question whose buttons carry captions of their own
// (MessageDlgCustomButtons). Every box registers a window endpoint while it is shown, so that
// a script or a test can read and answer it.
#include "platform/Prompt.h"

#include <QString>
#include <QStringList>
#include <utility>

class QDialog;
class QFont;
class QWidget;
class TWindowEndpoint;

// The window class under which every box registers while it is shown (caption as title).
inline const QString kMessageFormClass = QStringLiteral("TMessageForm");

// Makes the endpoint answer for a box while it is shown (then listens): its description
// ("Text", the items of a choice list with the one "Chosen", each "Button"), a click on a
// button by caption, a key typed into the focused control, a picture, and a close that
// cancels. Text is the box's message. The endpoint must not outlive the dialog.
void RegisterBoxEndpoint(TWindowEndpoint& endpoint, QDialog& dialog, const QString& text);

// MessageDlgCustomButtons: a dialog of 800 x 400 pixels with the caption, the type's icon
// and the text word-wrapped in 700 x 250 pixels; button i (caption Captions[i], 200 pixels
// wide) at left 150 + 300 x i, top 280; DefaultButton is the default. A text that needs more
// room than that makes the dialog taller. Returns the index of the button chosen, -1 when the
// dialog was closed otherwise.
int MessageDlgCustomButtons(const QString& Caption, const QString& Text, TMsgDlgType Type, int DefaultButton, const QStringList& Captions,
    QWidget* Parent = nullptr);

// The width a message box gives its text: the widest line in the box's font plus a little,
// at most Room (lines wider than that wrap).
int MessageTextWidth(const QString& Text, const QFont& Font, int Room);

// The prompt of a windowed desktop program: boxes captioned Caption (ShowCaptioned: their own),
// as wide as their longest line while the screen has room, the text shown as plain text.
class TDesktopPrompt : public IPrompt
{
public:
    explicit TDesktopPrompt(QString Caption) : caption_(std::move(Caption)) {}
    int Show(const QString& text, TMsgDlgType type, unsigned buttons) override;
    int ShowCaptioned(const QString& caption, const QString& text, TMsgDlgType type, unsigned buttons) override;
    int ShowChoice(const QString& caption, const QString& text, TMsgDlgType type, const QStringList& buttons, int defaultButton) override;

private:
    QString caption_;
};
