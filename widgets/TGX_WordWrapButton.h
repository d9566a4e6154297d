#pragma once
// A push button whose caption wraps at blanks to fit its width (the main windows' tall
// "Minimize to System Tray" buttons); a caption that does not fit even so is drawn smaller
// (a countdown such as "Stop (00:25 )" in a short button, a count that grew long in a log
// button), never cut.
#include <QFont>
#include <QPushButton>
#include <QRect>
#include <QString>

class TWordWrapButton : public QPushButton
{
public:
    using QPushButton::QPushButton;
    // The box the caption is drawn in: inside the frame, 4 pixels from each side, less above and
    // below on a button only a line high.
    QRect CaptionBox() const;

protected:
    void paintEvent(QPaintEvent*) override;
};

// The caption as it is wrapped: a blank before a closing bracket does not break ("Stop (00:25 )"
// never leaves its ")" alone on a line).
QString WrappedCaption(const QString& Text);
// Font, made smaller step by step (down to half its size) until Text, wrapped at blanks, fits Box.
QFont FittedWrappedFont(const QFont& Font, const QRect& Box, const QString& Text);
