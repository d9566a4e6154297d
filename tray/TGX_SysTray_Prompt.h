#pragma once
// The tray service's message boxes: plain messages and questions (QMessageBox), and the wide
// question with buttons of its own captions (ShowWideMessageDialog).
#include "platform/Prompt.h"

#include <QStringList>

namespace TGX_SysTray {

class tTrayPrompt final : public IPrompt
{
public:
    int Show(const QString& text, TMsgDlgType type, unsigned buttons) override;
    // ShowWideMessageDialog: a dialog of 800 x 400 pixels whose text wraps at 700 pixels and
    // whose buttons, 200 pixels wide, sit at top 280 and left 150 + 300 x their position.
    int ShowChoice(const QString& caption, const QString& text, TMsgDlgType type, const QStringList& buttons,
        int defaultButton) override;
};

} // namespace TGX_SysTray
