#pragma once
// TForm: a frameless window showing one graphics scene whose coordinates are the
// window's client pixels (logical units). Its root control (named after the form)
// always covers the client area; screens are children of a TScaledLayout inside it.
//
// Mouse input: a press and release on the same control that takes clicks (see
// TControl::HitTest) runs that control's OnClick; double clicks run OnDblClick;
// moving over controls runs OnMouseEnter/OnMouseLeave. A stroke drawn with the
// button held that forms a standard gesture (UiGesture.h) goes to OnGesture of the
// control a click at its start would reach, or of its nearest ancestor that has one,
// instead of a click.
// Keys go to OnKeyDown, their releases to OnKeyUp.
#include "platform/ui/UiControl.h"
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <functional>

class QGraphicsScene;
class QTimer;

namespace ui {

class TForm : public QGraphicsView
{
    Q_OBJECT
public:
    explicit TForm(const QString& name, QWidget* parent = nullptr);
    ~TForm() override;

    QString Name() const { return objectName(); }
    QGraphicsScene* Scene() const { return scene_; }
    TControl* Root() const { return root_; }

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& c) { setWindowTitle(c); }
    // Colour behind every control (transparent = see-through window when shown).
    QColor Fill() const { return fill_; }
    void SetFill(const QColor& c);

    // Client size in logical units; also sets the scene and the root control.
    void SetClientSize(int w, int h);
    QSize ClientSize() const { return viewport()->size(); }
    // Frameless, full screen on the primary screen.
    void ShowFullScreen();
    void SetStaysOnTop(bool on);
    // While on, a change repaints only where the changed controls are (with their effects),
    // not the whole client area: for a while when a few controls change often and nothing
    // moves. Turning it off repaints the whole client area once.
    void SetRepaintChangedOnly(bool on);
    // A control that paints opaque over a part of the client area, which CoveredRect gives
    // (scene units, empty: none) when the window is painted: controls stacked under it that
    // lie wholly inside that part, and the fill behind them, are not drawn (a full-screen
    // picture behind a screensaver costs nothing). Pictures grabbed with Grab are drawn whole.
    // A form has a cover per control that asked (a second call for the same control replaces
    // its rule); an empty CoveredRect removes the control's.
    void SetOpaqueCover(TControl* Cover, std::function<QRectF()> CoveredRect);
    // The next paint draws again only pictures the window showed before at the same size (its
    // pixels moved, and the rows that come into sight are drawn): it looks for no pictures to
    // scale ahead on the other cores. (A picture it does draw at a new size is scaled where it
    // is drawn.)
    void SetNextPaintScalesNothing();
    // The next paint, when it draws no more than Drawn (what a move of the window's pixels left
    // to draw: the rows that came into sight) and an opaque cover hides all of it, draws the
    // cover, what is in it and what is stacked over it as the toolkit draws them, without a
    // walk over the controls under the cover (a paint that also draws other changes, or one
    // that meets a control drawn through an effect, a kept picture or a clip of its own, is
    // drawn the toolkit's way).
    void SetNextPaintMovedOnly(const QRegion& Drawn);
    // While Hold gives true (keys wait behind the one being handled, say) the window is not
    // painted: the next change replaces what such a paint would show. Once it gives false what
    // the paints left out would have painted is painted (the parts of the client area that
    // changed meanwhile, not all of it). An empty Hold paints always.
    void SetPaintHold(std::function<bool()> Hold);
    // While Ms is above 0 the window is painted at most once per Ms milliseconds: changes that
    // come sooner (an animation that steps faster than the screen shows frames) are painted
    // together with the next frame. 0 (the default) paints every change at once; turning the
    // interval off paints at once what waits.
    void SetFrameInterval(int Ms);
    // How many times the window has been painted so far (paints left out under the hold not
    // counted).
    int Paints() const { return paints_; }

    QObject* FindObject(const QString& name) const { return root_->FindObject(name); }
    TControl* FindControl(const QString& name) const { return root_->FindControl(name); }
    template <class T>
    T* Find(const QString& name) const { return root_->Find<T>(name); }
    QHash<QString, QObject*> ObjectsByName() const { return root_->ObjectsByName(); }

    // The control a click at a scene point would reach (nullptr: none).
    TControl* ControlAt(const QPointF& scenePos) const { return HitTestAt(root_, scenePos); }
    // Runs the click of the control at that point; returns it (nullptr: none).
    TControl* ClickAt(const QPointF& scenePos);
    // Where the last click (or press) landed, in scene coordinates.
    QPointF LastClickScenePos() const { return lastClick_; }

    // Draws the whole client area into an image (works without showing the form).
    QImage Grab() const;
    // One line per named control, depth first in creation order: name, position in its
    // parent, width, height, opacity on screen (its own times its parents'), shown (1 or 0)
    // and, for labels, the text; tab-separated, UTF-8.
    QByteArray DescribeControls() const;
    // Clicks the middle of the named control as a mouse would (the control on top there
    // takes it); false when no such control is shown.
    bool ClickControl(const QString& name);

    // The control that has the input focus (nullptr: none). A focusable control (UiFocus.h)
    // that is shown and enabled gets each key before OnKeyDown.
    TControl* Focused() const { return focused_; }
    void SetFocused(TControl* c);

    std::function<void(QKeyEvent*)> OnKeyDown;
    std::function<void(QKeyEvent*)> OnKeyUp;
    std::function<void(const QPointF& scenePos)> OnMouseMove;
    std::function<void()> OnResize;
    std::function<void()> OnShow;
    std::function<void(bool* accept)> OnClose;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void SyncSize();
    void SetHover(TControl* c);

    QGraphicsScene* scene_;
    TControl* root_;
    QColor fill_ = Qt::black;
    QPointer<TControl> pressed_;
    QPointF lastClick_;
    QList<QPointF> stroke_;
    bool stroking_ = false;
    QPointer<TControl> hover_;
    QPointer<TControl> focused_;
    struct tOpaqueCover
    {
        QPointer<TControl> Cover;
        std::function<QRectF()> CoveredRect;
    };
    QList<tOpaqueCover> covers_;
    int paints_ = 0;
    bool scalesNothing_ = false;
    QRegion movedOnly_; // what the next paint may draw over a cover alone
    bool PaintOverCover(const QRegion& Region);
    std::function<bool()> paintHold_;
    bool paintHeld_ = false;
    QRegion heldRegion_; // what the paints left out under the hold would have painted
    QTimer* paintHoldCheck_ = nullptr;
    int frameMs_ = 0;
    QElapsedTimer lastFrame_;
    QTimer* nextFrame_ = nullptr;
};

// Whether Painter paints the window now and the window has an opaque cover over the whole of
// Item, stacked above it (the item need not be drawn). Drawings into pictures that are kept
// (an effect's source, a control's cache) are never left out.
bool HiddenUnderOpaqueCover(const QGraphicsItem* Item, const QPainter* Painter);

} // namespace ui
