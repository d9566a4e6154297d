#pragma once
// What a shown form's window shows, for tests that compare it with drawing every control.
#include "platform/ui/UiForm.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

namespace window_picture {

// Lets the window take every pending change and paint it.
inline void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// What the window shows now (its backing store), without painting it anew.
inline QImage OnScreen(ui::TForm& form)
{
    return form.screen()->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
}

// What the window shows after painting all of it anew.
inline QImage FullRepaint(ui::TForm& form)
{
    form.viewport()->update();
    Settle();
    return OnScreen(form);
}

} // namespace window_picture
