/*
 * Builds a key-press event carrying the marker scan code and the virtual-key code, and queues it
 * instead of delivering it at once.
 */
#include "frontend/data/TGX_KeyPost.h"

#include "shared/TGX_VirtualKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

void PostVirtualKey(QObject* Target, quint16 Key, quint8 Shift, const QString& Text)
{
    const int qtKey = VirtualKeyToQtKey(Key);
    QString text = Text;
    if (text.isEmpty() && Key == vk::VK_RETURN)
        text = QStringLiteral("\r");
    else if (text.isEmpty() && Key >= '0' && Key <= '9' && Shift == 0)
        text = QString(QChar(Key)); // a digit types its character too
    auto* e = new QKeyEvent(QEvent::KeyPress, qtKey ? qtKey : Qt::Key_unknown, QtModifiersFromShiftState(Shift),
        kSyntheticKeyScanCode, Key, 0, text);
    // The event queue takes ownership of the event, so it must be heap-allocated and not deleted
    // here.
    QCoreApplication::postEvent(Target, e);
}
