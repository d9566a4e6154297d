// The screens of the list by row: the screen that owns the focused row takes its keys.
#include "frontend/data/TGX_KeyState.h"
#include "frontend/shell/TGX_Main.h"

tScreen* TForm1::ScreenOfRow(tRowTypes R) const
{
    for (const std::unique_ptr<tScreen>& s : Screens)
        if (s->OwnsRow(R))
            return s.get();
    return nullptr;
}

bool TForm1::ScreenRowKey(const QString& Key)
{
    tScreen* screen = ScreenOfRow(Row);
    if (!screen)
        return false;
    screen->RowKey(Key);
    return true;
}
