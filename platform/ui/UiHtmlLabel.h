#pragma once
// THtmlLabel: rich text (a small HTML subset: paragraphs, line breaks, bold,
// italic, font colours and sizes, lists, links drawn as text) laid out at the
// control's width with QTextDocument. With auto size the height follows the text. Nothing
// the text refers to (pictures, style sheets) is loaded.
#include "platform/ui/UiControl.h"
#include "platform/ui/UiFonts.h"
#include <QColor>

class QTextDocument;

namespace ui {

class THtmlLabel : public TControl
{
    Q_OBJECT
public:
    explicit THtmlLabel(TControl* parent = nullptr, const QString& name = {});
    ~THtmlLabel() override;

    QString Html() const { return html_; }
    void SetHtml(const QString& html);
    void SetDefaultFont(const TFontSettings& f);
    void SetDefaultColor(const QColor& c);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool a);
    // Height of the laid-out text at the current width.
    qreal ContentHeight() const;
    QString PlainText() const;

protected:
    void Paint(QPainter* painter) override;
    void Resized() override;

private:
    void Relayout();
    QTextDocument* doc_;
    QString html_;
    TFontSettings font_;
    QColor color_ = Qt::black;
    bool autoSize_ = false;
    bool adjusting_ = false;
};

} // namespace ui
