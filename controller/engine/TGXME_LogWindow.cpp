#include "controller/engine/TGXME_LogWindow.h"

void TLogWindow::Add(const QString& Line)
{
    lines_.append(Line);
    emit LineAdded(Line);
}

void TLogWindow::Clear()
{
    lines_.clear();
    emit Cleared();
}

void TButtonModel::SetCaption(const QString& Caption)
{
    if (caption_ == Caption) return;
    caption_ = Caption;
    emit CaptionChanged(caption_);
}
