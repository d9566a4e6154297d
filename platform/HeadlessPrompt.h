#pragma once
// The prompt of a program that runs without a display (platform/Prompt.h): nobody can
// answer a message box, so each text is handed to a log and the safe answer is taken:
// Cancel when offered, else No, else OK.
#include "platform/Prompt.h"

#include <functional>

class THeadlessPrompt : public IPrompt
{
public:
    explicit THeadlessPrompt(std::function<void(const QString&)> Log) : log_(std::move(Log)) {}
    int Show(const QString& text, TMsgDlgType type, unsigned buttons) override;

private:
    std::function<void(const QString&)> log_;
};
