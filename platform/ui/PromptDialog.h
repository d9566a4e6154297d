#pragma once
// The Linux prompt: a message box on the UI thread (Qt Widgets). Programs install it at start:
//   const auto dialog = CreateLinuxPrompt();
//   SetPrompt(dialog.get());
// Without a widget application it behaves as the prompt without a window.
#include "platform/Prompt.h"

#include <QString>
#include <memory>

// The box's text size on a 1080-line screen; it grows and shrinks with the screen like the
// rest of the ten-foot screens.
inline constexpr int kDialogTextAt1080 = 30;
// The box's style for a screen of that many lines: text and buttons at the ten-foot size, the
// button with the keys' focus framed in gold.
QString TenFootDialogStyle(int ScreenHeight);

std::unique_ptr<IPrompt> CreateLinuxPrompt();
