#pragma once
// Focusable controls: TButton and TListBox. The form hands a key to the control that has the
// input focus before its own key handler: a focused button takes Enter, and Space without
// shift keys, as its click; a focused list takes the Up and Down arrows that move its
// selection. Keys the focused control does not take (and every key while no control, or a
// hidden or disabled one, has the focus) go to the form's OnKeyDown.
#include "platform/ui/UiLabel.h"

#include <QStringList>

class QKeyEvent;

namespace ui {

class TFocusable
{
public:
    virtual ~TFocusable() = default;
    // True when the control took the key (the form's handler then does not run).
    virtual bool FocusKeyDown(QKeyEvent* e) = 0;
};

// A push button: rounded face with its text centred; a focused button shows a ring.
class TButton : public TText, public TFocusable
{
    Q_OBJECT
public:
    explicit TButton(TControl* parent = nullptr, const QString& name = {});
    bool FocusKeyDown(QKeyEvent* e) override;
    bool IsFocused() const;

protected:
    void Paint(QPainter* painter) override;
};

// A list of text items with one selected item. Each item is a child text control named
// "<list>_Item<i>" that takes clicks; a click or an arrow key that changes the selection
// runs OnChange, a click runs OnClick as well.
class TListBox : public TControl, public TFocusable
{
    Q_OBJECT
public:
    explicit TListBox(TControl* parent = nullptr, const QString& name = {});

    void SetItems(const QStringList& items);
    QStringList Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }
    int ItemIndex() const { return index_; }
    // Selects an item (-1: none) without running OnChange.
    void SetItemIndex(int index);
    QString Selected() const;
    void SetItemHeight(qreal h);
    void SetFont(const QString& family, qreal size);

    bool FocusKeyDown(QKeyEvent* e) override;
    Handler OnChange;

protected:
    void Paint(QPainter* painter) override;
    void Resized() override;

private:
    void Layout();
    void Select(int index, bool click);

    QStringList items_;
    QList<TText*> rows_;
    int index_ = -1;
    qreal itemHeight_ = 30;
    QString family_ = QStringLiteral("Segoe UI");
    qreal fontSize_ = 18;
};

} // namespace ui
