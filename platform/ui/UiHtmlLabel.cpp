#include "platform/ui/UiHtmlLabel.h"
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <cmath>

namespace ui {

namespace {

// Text from outside is shown as it stands: no picture or style sheet is fetched, neither
// from the network nor from local files.
class TNoResourceDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    // A picture is answered with one transparent pixel: an empty answer would make the
    // layout read the file itself.
    QVariant loadResource(int type, const QUrl&) override
    {
        if (type == QTextDocument::ImageResource) {
            QImage none(1, 1, QImage::Format_ARGB32);
            none.fill(Qt::transparent);
            return none;
        }
        return QVariant();
    }
};

} // namespace

THtmlLabel::THtmlLabel(TControl* parent, const QString& name)
    : TControl(parent, name), doc_(new TNoResourceDocument(this))
{
    SetHitTest(false);
    doc_->setDocumentMargin(0);
    SetSize(200, 50);
}

THtmlLabel::~THtmlLabel() = default;

void THtmlLabel::Relayout()
{
    doc_->setDefaultFont(MakeFont(font_));
    doc_->setDefaultStyleSheet(QStringLiteral("body { color: %1; }").arg(color_.name(QColor::HexArgb)));
    doc_->setHtml(html_);
    doc_->setTextWidth(Width());
    if (autoSize_ && !adjusting_) {
        adjusting_ = true;
        SetHeight(std::ceil(ContentHeight()));
        adjusting_ = false;
    }
    update();
}

void THtmlLabel::SetHtml(const QString& html)
{
    html_ = html;
    Relayout();
}

void THtmlLabel::SetDefaultFont(const TFontSettings& f)
{
    font_ = f;
    Relayout();
}

void THtmlLabel::SetDefaultColor(const QColor& c)
{
    color_ = c;
    Relayout();
}

void THtmlLabel::SetAutoSize(bool a)
{
    autoSize_ = a;
    Relayout();
}

qreal THtmlLabel::ContentHeight() const
{
    return doc_->size().height();
}

QString THtmlLabel::PlainText() const
{
    return doc_->toPlainText();
}

void THtmlLabel::Resized()
{
    if (!adjusting_ && doc_)
        Relayout();
}

void THtmlLabel::Paint(QPainter* painter)
{
    painter->save();
    painter->setClipRect(LocalRect());
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette.setColor(QPalette::Text, color_);
    ctx.clip = LocalRect();
    doc_->documentLayout()->draw(painter, ctx);
    painter->restore();
}

} // namespace ui
