#pragma once
// A push button whose caption wraps at blanks to fit its width (the main windows' tall
// "Minimize to System Tray" buttons); a caption that does not fit even so is drawn smaller
// (a countdown such as "Stop (00:25 )" in a short button), never cut.
#include <QFont>
#include <QPushButton>
#include <QRect>
#include <QString>

class TWordWrapButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override;
};

// Font, made smaller step by step (down to half its size) until Text, wrapped at blanks, fits Box.
QFont FittedWrappedFont(const QFont& Font, const QRect& Box, const QString& Text);
