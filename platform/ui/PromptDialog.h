#pragma once
// The Linux prompt: a message box on the UI thread (Qt Widgets). Programs install it at start:
//   const auto dialog = CreateLinuxPrompt();
//   SetPrompt(dialog.get());
// Without a widget application it behaves as the prompt without a window.
#include "platform/Prompt.h"

#include <memory>

std::unique_ptr<IPrompt> CreateLinuxPrompt();
