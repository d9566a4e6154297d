#pragma once
// Text controls: TLabel (left-aligned, vertically centred, no click by default) and
// TText (centred both ways, takes clicks). Font, colour, alignment, word wrap,
// trimming with an ellipsis and auto size.
#include "platform/ui/UiControl.h"
#include "platform/ui/UiFonts.h"
#include <QColor>
#include <QImage>

namespace ui {

enum class TTextAlign {
    Center,
    Leading,
    Trailing
};
enum class TTextTrimming {
    None,
    Character,
    Word
};

struct TTextSettings
{
    TFontSettings Font;
    QColor FontColor = Qt::black;
    TTextAlign HorzAlign = TTextAlign::Leading;
    TTextAlign VertAlign = TTextAlign::Center;
    bool WordWrap = false;
    TTextTrimming Trimming = TTextTrimming::None;
};

class TLabel : public TControl
{
    Q_OBJECT
public:
    explicit TLabel(TControl* parent = nullptr, const QString& name = {});

    QString Text() const { return text_; }
    void SetText(const QString& text);
    const TTextSettings& TextSettings() const { return settings_; }
    void SetTextSettings(const TTextSettings& s);
    void SetFont(const QString& family, qreal size);
    void SetFontSize(qreal size);
    void SetFontColor(const QColor& c);
    QColor FontColor() const { return settings_.FontColor; }
    void SetHorzAlign(TTextAlign a);
    void SetVertAlign(TTextAlign a);
    void SetWordWrap(bool w);
    void SetTrimming(TTextTrimming t);
    // Auto size: without word wrap width and height follow the text; with word wrap
    // the width stays and the height follows the wrapped text.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool a);

    // The single line actually drawn (after trimming) when word wrap is off; the
    // whole text otherwise; "&&" as "&", a lone "&" dropped (AcceleratorText).
    QString DisplayedText() const;
    // Size the text needs (with word wrap: at the current width).
    QSizeF TextSize() const;
    // The box the drawn text takes in the label (aligned as drawn, within the painted area);
    // empty without text.
    QRectF InkRect() const;

    // A label without text draws nothing (a kind of label that draws more than its text says
    // otherwise). Such a label is left out of the repaints: showing, hiding, fading or raising
    // it repaints nothing.
    bool DrawsNothing() const override { return text_.isEmpty(); }

protected:
    void Paint(QPainter* painter) override;
    void Resized() override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void Changed();
    // Marks the label as one without contents while it draws nothing; Before (scene units) is
    // where it drew until now, repainted when it stops drawing.
    void SyncContents(const QRectF& Before);
    QRectF DrawnSceneRect() const;
    int Flags() const;

    QString text_;
    TTextSettings settings_;
    // Text that Qt draws as outlines, as last filled (see Paint): the picture and what it shows.
    QImage drawnText_;
    QString drawnTextKey_;
    bool autoSize_ = false;
    bool adjusting_ = false;
};

class TText : public TLabel
{
    Q_OBJECT
public:
    explicit TText(TControl* parent = nullptr, const QString& name = {});
};

// The text a label shows for its stored text: "&&" shows as one "&", a lone "&" (an
// accelerator mark) is dropped.
QString AcceleratorText(const QString& text);

// Elides text to fit width with "…": Character cuts anywhere, Word at a word end.
QString TrimText(const QString& text, const QFont& font, qreal width, TTextTrimming trimming);

} // namespace ui
