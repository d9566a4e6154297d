#pragma once
// A push button whose caption wraps at blanks to fit its width (the main windows' tall
// "Minimize to System Tray" buttons).
#include <QPushButton>

class TWordWrapButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override;
};
