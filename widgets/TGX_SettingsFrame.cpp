/*
 * Provides the shared settings dialog: a tab bar that paints its own headers, a page control using
 * that bar, and a button row whose texts and enabled state follow unsaved changes. The constructor
 * builds the empty frame in its clean state, and AddPage then supplies the pages. MarkDirty and
 * MarkClean switch the buttons, and IsDirty reads the state back from the Save button, as there is
 * no separate flag.
 */
#include "widgets/TGX_SettingsFrame.h"

#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The window-caption colour of the desktop theme the dialogs were designed on.
const QColor kCaptionColour(0x99, 0xB4, 0xD1);
const QColor kSilver(0xC0, 0xC0, 0xC0);

QFont ActiveTabFont(const QFont& base)
{
    QFont f = base;
    f.setBold(true);
    // A font sized in pixels reports -1 points, and setPointSizeF needs a value above zero, so
    // such fonts and tiny ones only become bold.
    if (f.pointSizeF() > 2) f.setPointSizeF(f.pointSizeF() - 2);
    return f;
}

// The page control with the owner-drawn bar, set before any page is added.
class TSettingsPageControl : public QTabWidget
{
public:
    // QTabWidget requires its tab bar to be set before any tab is added, so this happens in the
    // constructor. The page control owns the bar; Bar keeps its own type for access without a
    // cast.
    explicit TSettingsPageControl(QWidget* parent) : QTabWidget(parent), Bar(new TSettingsTabBar(this)) { setTabBar(Bar); }
    TSettingsTabBar* Bar;
};

} // namespace

TSettingsTabBar::TSettingsTabBar(QWidget* parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("PageControl1"));
    setDrawBase(false);
    setExpanding(false);
}

// Pen, brush and font changes are undone by save and restore, so one tab's settings do not leak
// into the next. TextDontClip matters because the active caption's rectangle is shifted by 6 and 8
// without being made smaller.
void TSettingsTabBar::PageControl1DrawTab(QPainter& Canvas, int TabIndex, const QRect& Rect, bool Active) const
{
    Canvas.save();
    Canvas.setPen(Qt::NoPen);
    const QString caption = tabText(TabIndex);
    if (Active) {
        Canvas.setBrush(Qt::white);
        Canvas.drawRect(Rect);
        Canvas.setFont(ActiveTabFont(font()));
        Canvas.setPen(Qt::black);
        Canvas.drawText(QRect(Rect.left() + 6, Rect.top() + 8, Rect.width(), Rect.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, caption);
    } else {
        // A tab at left 100, 80 wide and 30 high is filled from 98, 84 wide and 36 high, so
        // neighbouring inactive tabs overlap.
        const QRect r = Rect.adjusted(-2, -3, 2, 3);
        Canvas.setBrush(kSilver);
        Canvas.drawRect(r);
        Canvas.setFont(font());
        Canvas.setPen(Qt::black);
        Canvas.drawText(QRect(r.left(), r.top() + 4, r.width(), r.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, caption);
    }
    Canvas.restore();
}

void TSettingsTabBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Inactive tabs first, so that the active one is drawn over their enlarged rectangles.
    for (int i = 0; i < count(); ++i)
        if (i != currentIndex()) PageControl1DrawTab(p, i, tabRect(i), false);
    if (currentIndex() >= 0) PageControl1DrawTab(p, currentIndex(), tabRect(currentIndex()), true);
}

QSize TSettingsTabBar::tabSizeHint(int index) const
{
    const QFontMetrics normal(font()), bold(ActiveTabFont(font()));
    // Either font can be the wider one, bold but smaller against normal, so the larger width is
    // used and a tab keeps its size when it becomes active. The 16 extra pixels cover the active
    // caption's indent of 6 and leave 10 on its right.
    const int w = std::max(normal.horizontalAdvance(tabText(index)), bold.horizontalAdvance(tabText(index))) + 16;
    return QSize(w, normal.height() + 14);
}

TSettingsDialogFrame::TSettingsDialogFrame(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    setModal(true);

    auto* pages = new TSettingsPageControl(this);
    TabBar = pages->Bar;
    PageControl_Settings = pages;
    PageControl_Settings->setObjectName(QStringLiteral("PageControl_Settings"));

    Button_Help = new QPushButton(QStringLiteral("Online Help"), this);
    Button_Help->setObjectName(QStringLiteral("Button_Help"));
    Button_Save = new QPushButton(QStringLiteral("Saved"), this);
    Button_Save->setObjectName(QStringLiteral("Button_Save"));
    // Must match what MarkClean sets, since IsDirty relies on this state from the start.
    Button_Save->setEnabled(false);
    Button_Close = new QPushButton(QStringLiteral("Close"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    for (QPushButton* b : {Button_Help, Button_Save, Button_Close}) {
        b->setMinimumSize(140, 34);
        b->setAutoDefault(false);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_Help);
    buttons->addStretch(1);
    buttons->addWidget(Button_Save);
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(PageControl_Settings, 1);
    layout->addLayout(buttons);
}

QWidget* TSettingsDialogFrame::AddPage(const QString& Name, const QString& Caption)
{
    // Created without a parent, because addTab hands the page to the page control.
    auto* page = new QWidget;
    page->setObjectName(Name);
    // Without the automatic fill the white Window colour set below would not be painted.
    page->setAutoFillBackground(true);
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, Qt::white);
    page->setPalette(pal);
    PageControl_Settings->addTab(page, Caption);
    return page;
}

void TSettingsDialogFrame::MarkClean()
{
    Button_Close->setText(QStringLiteral("Close"));
    Button_Save->setText(QStringLiteral("Saved"));
    Button_Save->setEnabled(false);
}

void TSettingsDialogFrame::MarkDirty()
{
    Button_Close->setText(QStringLiteral("Discard"));
    Button_Save->setText(QStringLiteral("Save"));
    Button_Save->setEnabled(true);
}

// Code that enables or disables Save directly also changes the answer, and disabling the whole
// dialog makes it read as clean, because child widgets are disabled along with their parent.
bool TSettingsDialogFrame::IsDirty() const { return Button_Save->isEnabled(); }

QGroupBox* TSettingsDialogFrame::CaptionColouredGroup(const QString& Title, QWidget* parent)
{
    auto* g = new QGroupBox(Title, parent);
    g->setAutoFillBackground(true);
    QPalette pal = g->palette();
    pal.setColor(QPalette::Window, kCaptionColour);
    g->setPalette(pal);
    return g;
}
