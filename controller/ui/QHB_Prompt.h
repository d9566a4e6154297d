#pragma once
// The controller's message boxes when it has a window: plain messages and questions
// (QMessageBox captioned "Tanager Hubkeeper", or with a caption of their own), and the wide question whose buttons carry
// captions of their own (MessageDlgCustomButtons).
#include "platform/Prompt.h"

#include <QString>
#include <QStringList>

class QDialog;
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
// wide) at left 150 + 300 x i, top 280; DefaultButton is the default. Returns the index of
// the button chosen, -1 when the dialog was closed otherwise.
int MessageDlgCustomButtons(const QString& Caption, const QString& Text, TMsgDlgType Type, int DefaultButton, const QStringList& Captions,
    QWidget* Parent = nullptr);

class TQHBPrompt final : public IPrompt
{
public:
    int Show(const QString& text, TMsgDlgType type, unsigned buttons) override;
    int ShowCaptioned(const QString& caption, const QString& text, TMsgDlgType type, unsigned buttons) override;
    int ShowChoice(const QString& caption, const QString& text, TMsgDlgType type, const QStringList& buttons, int defaultButton) override;
};
