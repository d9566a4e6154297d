#pragma once
// The update prompt panel's layout, shared by its creation (UpgradeAlert.cpp) and its painting
// (the form's ShowUpdatePrompt and ShowChangelog).
#include <QtGlobal>

namespace ui {
class TControl;
} // namespace ui

inline constexpr double kUpgradeNotesTop = 76;
inline constexpr double kUpgradeNotesWidth = 804;
// The answers' colour while they fade in.
inline constexpr quint32 kUpgradeAnswerGrey = 0xFFA9A9A9;

// Centres the panel on the 1920 x 1080 design.
void CentreUpgradePanel(ui::TControl* panel);
