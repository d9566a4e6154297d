/*
 * Lets the user edit the list of slideshows in a modal window, working directly on
 * SlideshowDB.Slideshows, with SSIndex as the selected entry and SSChanged as the mark for unsaved
 * edits. An editor's handler stores a value only if it differs from the entry, then ApplyChange
 * sets the mark and UpdateLabels refills the window from the entry. That refill fires the same
 * handlers again, and their comparison is what ends the loop. SAVE writes the list, DISCARD loads
 * it again, and EXIT is enabled only while nothing is unsaved. ShowSlideshowManager hides the main
 * form, runs the window and restores full screen afterwards.
 */
#include "frontend/views/photos/SlideshowManager.h"

#include "frontend/data/TGX_GooglePhotoAlbums.h"
#include "frontend/data/TGX_SlideshowDB.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/data/TGX_PointerLogic.h"
#include "frontend/data/TGX_SlideShowService.h"
#include "frontend/views/photos/SlideshowManagerLogic.h"
#include "frontend/views/common/TGX_SkinArt.h"
#include "platform/DelphiDateTime.h"
#include "platform/Exceptions.h"
#include "platform/PathMap.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"
#include "platform/ui/UiForm.h"
#include "shared/TGX_Logging.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

namespace {

const QColor kButtonOn = QColor::fromRgba(0xFF000000u);
const QColor kButtonOff = QColor::fromRgba(0xFF808080u);
const QString kConnect = QStringLiteral("Connect to Google Photos");
const QString kAddAlbum = QStringLiteral("Add Google Photos Album");

// List lines draw "&&" as one "&", as the names are stored for the list.
class tMnemonicTextDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The style first draws the item with its text removed, which gives the background, selection
    // and icon. The text is then drawn separately with TextShowMnemonic, the flag that turns "&&"
    // into a single "&".
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const QString text = o.text;
        o.text.clear();
        QStyle* style = o.widget ? o.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &o, o.widget);
        const QPalette::ColorRole role = (o.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
        style->drawItemText(p, r.adjusted(4, 0, 0, 0), int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic), o.palette, true, text, role);
    }
};

// The online service's button picture: four coloured petals.
QIcon ServiceIcon()
{
    QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor colours[] = {QColor(0xEA, 0x43, 0x35), QColor(0xFB, 0xBC, 0x04), QColor(0x34, 0xA8, 0x53), QColor(0x42, 0x85, 0xF4)};
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.translate(32, 32);
        // The same quarter pie is drawn four times, turned by 90 degrees about the centre at (32,
        // 32). drawPie counts in sixteenths of a degree, hence the span of 90 * 16.
        p.rotate(90 * i);
        p.setBrush(colours[i]);
        p.drawPie(QRectF(-28, -28, 56, 56), 0, 90 * 16);
        p.restore();
    }
    return QIcon(QPixmap::fromImage(img));
}

QIcon ColourIcon(const QColor& c)
{
    QPixmap px(32, 32);
    px.fill(c);
    QPainter p(&px);
    p.setPen(Qt::black);
    // An outline drawn with a one-pixel pen reaches one pixel past the given size, so 31 keeps the
    // border inside the 32-pixel icon.
    p.drawRect(0, 0, 31, 31);
    return QIcon(px);
}

} // namespace

tSlideshowSwatch::tSlideshowSwatch(QWidget* Parent) : QWidget(Parent) {}

void tSlideshowSwatch::SetFill(const QColor& c)
{
    fill_ = c;
    update();
}

void tSlideshowSwatch::SetPicture(const QImage& p)
{
    picture_ = p;
    update();
}

// The fill goes under the picture, so it shows wherever the fitted picture leaves the box
// uncovered. In a box of 208 by 117, a picture of 4000 by 3000 becomes 156 by 117 and starts at x
// = 26, leaving 26 pixels of fill on either side.
void tSlideshowSwatch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (picture_.isNull() || fill_.alpha() > 0)
        p.fillRect(rect(), fill_);
    if (!picture_.isNull()) {
        // fitted: aspect kept, centred, never enlarged beyond the box
        const QSize s = picture_.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect r(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
        p.drawImage(r, picture_);
    }
    if (Bordered) {
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// A click counts when the left button is released inside the swatch, so dragging off it before
// letting go cancels the click.
void tSlideshowSwatch::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick)
        OnClick();
}

// Only notes the control's design rectangle and font size in places_; ScaleControls later turns
// them into real geometry. A control that skips this call is never positioned, and a FontPx of 0
// leaves its font alone.
template <class T>
T* TForm_ConfigSlideshow::Place(T* Control, const char* Name, QRectF Rect, qreal FontPx)
{
    Control->setObjectName(QLatin1String(Name));
    places_.append({Control, Rect, FontPx});
    return Control;
}

TForm_ConfigSlideshow::TForm_ConfigSlideshow(QWidget* Owner) : QDialog(Owner)
{
    setObjectName(QStringLiteral("Form_ConfigSlideshow"));
    // fixed border, no close box
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(QFont(QStringLiteral("Segoe UI")));
    // The order matters: BuildControls fills places_, the fixed size then gives the scale, and
    // ScaleControls needs both. FormCreate comes last because it sets the text and visibility of
    // buttons built here.
    BuildControls();
    setFixedSize(PreferredSize(Owner));
    ScaleControls();
    FormCreate();
}

TForm_ConfigSlideshow::~TForm_ConfigSlideshow()
{
    // the loopback sign-in ends with the window
    SlideShows().CloseSignIn();
}

// The factor never exceeds 1, so a large screen gets the design size. When no screen is found the
// design size itself stands in for the free area, and the height limit then gives a factor of 0.9.
QSize TForm_ConfigSlideshow::PreferredSize(QWidget* Owner)
{
    QScreen* screen = Owner ? Owner->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, kDesignWidth, kDesignHeight);
    // the design size, shrunk (aspect kept) to leave room for the frame on a small screen
    const double k = std::min({1.0, avail.width() * 0.95 / kDesignWidth, avail.height() * 0.9 / kDesignHeight});
    return QSize(int(kDesignWidth * k), int(kDesignHeight * k));
}

// Rectangles are in design units relative to the parent, so those of Panel1's children start at
// the panel's corner. The signals are connected at the end, so values set while building, such as
// the slider ranges, reach no handler.
void TForm_ConfigSlideshow::BuildControls()
{
    const auto button = [this](QWidget* parent, const char* name, const QString& text, QRectF r, qreal px) {
        return Place(new QPushButton(text, parent), name, r, px);
    };
    const auto label = [this](QWidget* parent, const char* name, const QString& text, QRectF r, qreal px) {
        auto* l = Place(new QLabel(text, parent), name, r, px);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    };
    const auto check = [this](QWidget* parent, const char* name, const QString& text, QRectF r) {
        auto* c = Place(new QCheckBox(text, parent), name, r, 18);
        return c;
    };

    btnAdd = button(this, "btnAdd", QStringLiteral("Add Local Slideshow"), {8, 8, 313, 44}, 24);
    btnOnlineServices = button(this, "btnOnlineServices", QStringLiteral("Add Online Slideshow"), {328, 8, 337, 44}, 24);
    btnDelete = button(this, "btnDelete", QStringLiteral("Remove Selected Slideshow"), {672, 8, 337, 44}, 22);
    // drawn at scale 2: twice its design size on screen
    ListBox_Folders = Place(new QListWidget(this), "ListBox_Folders", {8, 56, 400, 694}, 24);
    // A view does not take ownership of its delegate, so the list is made the delegate's parent
    // and deletes it.
    ListBox_Folders->setItemDelegate(new tMnemonicTextDelegate(ListBox_Folders));
    ListBox_Folders->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Panel1 = Place(new QFrame(this), "Panel1", {416, 56, 593, 657}, 0);
    Panel1->setFrameShape(QFrame::StyledPanel);
    Label_Header_Folder = label(Panel1, "Label_Header_Folder", QStringLiteral("Main Image Folder for this Slideshow:"), {12, 8, 573, 28}, 18);
    Label_Folder = label(Panel1, "Label_Folder", QString(), {12, 40, 573, 22}, 16);
    Label_Header_Name = label(Panel1, "Label_Header_Name", QStringLiteral("Slideshow Name:"), {12, 80, 573, 28}, 18);
    Edit_Name = Place(new QLineEdit(Panel1), "Edit_Name", {12, 108, 573, 44}, 22);
    CheckBox_ScanSubDir = check(Panel1, "CheckBox_ScanSubDir", QStringLiteral("Also Show Images from Subdirectories"), {12, 173, 573, 30});
    CheckBox_Random = check(Panel1, "CheckBox_Random", QStringLiteral("Show Images in Random Order"), {12, 208, 573, 30});
    CheckBox_Loop = check(Panel1, "CheckBox_Loop", QStringLiteral("Loop Slideshow"), {12, 244, 573, 30});
    Label_Header_Delay = label(Panel1, "Label_Header_Delay", QString(), {180, 280, 400, 28}, 18);
    TrackBar_Delay = Place(new QSlider(Qt::Horizontal, Panel1), "TrackBar_Delay", {42, 312, 540, 19}, 0);
    TrackBar_Delay->setRange(1, 60);
    TrackBar_Delay->setSingleStep(1);
    TrackBar_Delay->setPageStep(1);
    Label_Header_TransitionSpeed = label(Panel1, "Label_Header_TransitionSpeed", QString(), {180, 352, 400, 28}, 18);
    TrackBar_TransitionSpeed = Place(new QSlider(Qt::Horizontal, Panel1), "TrackBar_TransitionSpeed", {72, 384, 480, 19}, 0);
    TrackBar_TransitionSpeed->setRange(1, 3);
    TrackBar_TransitionSpeed->setPageStep(1);
    // The value is a duration in seconds, so the slider is mirrored: 3 lies at the left above
    // "Slow" and 1 at the right above "Fast". The inverted controls make the wheel and the paging
    // keys follow the same direction.
    TrackBar_TransitionSpeed->setInvertedAppearance(true);
    TrackBar_TransitionSpeed->setInvertedControls(true);
    // The leading bar and line break put a tick mark above the word. The labels are 180 wide and
    // centred, so the ticks fall at 78, 312 and 546, under the left end, the middle and the right
    // end of a track running from 72 to 552.
    const auto footer = [&](const char* name, const QString& text, qreal x) {
        auto* l = label(Panel1, name, QStringLiteral("|\n") + text, {x, 392, 180, 54}, 16);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        return l;
    };
    Label_Footer_Slow = footer("Label_Footer_Slow", QStringLiteral("Slow"), -12);
    Label_Footer_Medium = footer("Label_Footer_Medium", QStringLiteral("Medium"), 222);
    Label_Footer_Fast = footer("Label_Footer_Fast", QStringLiteral("Fast"), 456);
    Label_ItemsAndRuntime = label(Panel1, "Label_ItemsAndRuntime", QString(), {12, 464, 573, 52}, 18);
    Label_Header_BackgroundColor = label(Panel1, "Label_Header_BackgroundColor", QStringLiteral("Background\nColor:"), {12, 536, 120, 56}, 18);
    Label_Header_BackgroundColor->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Rectangle_BackgroundColor = Place(new tSlideshowSwatch(Panel1), "Rectangle_BackgroundColor", {44, 600, 50, 50}, 0);
    Label_Image = label(Panel1, "Label_Image", QStringLiteral("Default\nImage:"), {260, 552, 90, 56}, 18);
    Label_Image->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // This swatch lies behind Image_Default and reaches three units beyond it on each side. As
    // Image_Default has a transparent fill, the slideshow's background colour shows around the
    // picture, much as it will behind the running show. It must be created first, because later
    // siblings are stacked on top.
    Rectangle_Background2 = Place(new tSlideshowSwatch(Panel1), "Rectangle_Background2", {357, 525, 214, 123}, 0);
    Rectangle_Background2->Bordered = false;
    Image_Default = Place(new tSlideshowSwatch(Panel1), "Image_Default", {360, 528, 208, 117}, 0);
    Image_Default->Bordered = false;
    Image_Default->SetFill(Qt::transparent);
    // drawn at scale 2, over the editors
    ColorListBox1 = Place(new QListWidget(Panel1), "ColorListBox1", {193, 329, 400, 304}, 24);
    ColorListBox1->setIconSize(QSize(32, 32));
    for (const QString& name : QColor::colorNames()) {
        auto* item = new QListWidgetItem(ColourIcon(QColor::fromString(name)), name, ColorListBox1);
        // The colour is kept with the line, so a click and the search for the current colour read
        // a value and need not parse the name again.
        item->setData(Qt::UserRole, QColor::fromString(name));
    }
    ColorListBox1->hide();

    btnDiscard = button(this, "btnDiscard", QStringLiteral("DISCARD"), {416, 720, 184, 44}, 22);
    btnSave = button(this, "btnSave", QStringLiteral("SAVE"), {620, 720, 185, 44}, 22);
    btnExit = button(this, "btnExit", QStringLiteral("EXIT"), {824, 720, 185, 44}, 22);

    Panel_CloudServices = Place(new QFrame(this), "Panel_CloudServices", {152, 56, 689, 81}, 0);
    // A plain frame paints no background of its own. Filling it with the palette's Window colour,
    // set to white below, keeps the controls underneath from showing through.
    Panel_CloudServices->setAutoFillBackground(true);
    QPalette white = Panel_CloudServices->palette();
    white.setColor(QPalette::Window, Qt::white);
    Panel_CloudServices->setPalette(white);
    Panel_CloudServices->setFrameShape(QFrame::Box);
    btnGooglePhotos = button(Panel_CloudServices, "btnGooglePhotos", kConnect, {16, 16, 321, 49}, 18);
    btnGooglePhotos->setIcon(ServiceIcon());
    btnDisconnectGooglePhotos = button(Panel_CloudServices, "btnDisconnectGooglePhotos", QStringLiteral("Disconnect Google Photos"), {352, 16, 321, 49}, 18);
    Panel_CloudServices->hide();

    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(btnOnlineServices, &QPushButton::clicked, this, [this] { btnOnlineServicesClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnDiscard, &QPushButton::clicked, this, [this] { btnDiscardClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
    connect(btnGooglePhotos, &QPushButton::clicked, this, [this] { btnGooglePhotosClick(); });
    connect(btnDisconnectGooglePhotos, &QPushButton::clicked, this, [this] { btnDisconnectGooglePhotosClick(); });
    // itemClicked comes from the user alone, so the setCurrentRow call in UpdateLabels does not
    // lead back here. The signals of the name box, check boxes and sliders also fire when code
    // changes the value, which is why their handlers compare first.
    connect(ListBox_Folders, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ListBox_FoldersItemClick(ListBox_Folders->row(item)); });
    connect(ColorListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { ColorListBox1ItemClick(ColorListBox1->row(item)); });
    connect(Edit_Name, &QLineEdit::textChanged, this, [this] { Edit_NameChange(); });
    connect(CheckBox_ScanSubDir, &QCheckBox::toggled, this, [this] { CheckBox_ScanSubDirChange(); });
    connect(CheckBox_Random, &QCheckBox::toggled, this, [this] { CheckBox_RandomChange(); });
    connect(CheckBox_Loop, &QCheckBox::toggled, this, [this] { CheckBox_LoopChange(); });
    connect(TrackBar_Delay, &QSlider::valueChanged, this, [this] { TrackBar_DelayChange(); });
    connect(TrackBar_TransitionSpeed, &QSlider::valueChanged, this, [this] { TrackBar_TransitionSpeedChange(); });
    Rectangle_BackgroundColor->OnClick = [this] { Rectangle_BackgroundColorClick(); };
    Image_Default->OnClick = [this] { Image_DefaultClick(); };
}

// Both edges are rounded and the size is their difference, so controls that share an edge in the
// design still meet after scaling. At a scale of 0.5, btnAdd runs from 8 to 321 in the design,
// which gives edges 4 and 161 and a width of 157. Fonts follow the smaller of the two scales so
// that text fits in both directions.
void TForm_ConfigSlideshow::ScaleControls()
{
    const double sx = double(width()) / kDesignWidth;
    const double sy = double(height()) / kDesignHeight;
    const double sf = std::min(sx, sy);
    for (const tDesignPlace& d : std::as_const(places_)) {
        if (!d.Control)
            continue;
        // children of the panels are placed in their panel's design space
        const QRectF& r = d.Rect;
        const int x = int(std::lround(r.x() * sx)), y = int(std::lround(r.y() * sy));
        d.Control->setGeometry(x, y, int(std::lround((r.x() + r.width()) * sx)) - x, int(std::lround((r.y() + r.height()) * sy)) - y);
        if (d.FontPx > 0) {
            QFont f = d.Control->font();
            // setPixelSize needs a value above zero, so a very small scale stops at 1.
            f.setPixelSize(std::max(1, int(std::lround(d.FontPx * sf))));
            d.Control->setFont(f);
        }
    }
    ListBox_Folders->setIconSize(QSize(int(24 * sf), int(24 * sf)));
    ColorListBox1->setIconSize(QSize(int(32 * sf), int(32 * sf)));
    btnGooglePhotos->setIconSize(QSize(int(32 * sf), int(32 * sf)));
}

void TForm_ConfigSlideshow::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    ScaleControls();
}

void TForm_ConfigSlideshow::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (QWidget* owner = parentWidget()) {
        // centred on the owner
        const QRect o = owner->geometry();
        move(o.center() - QPoint(width() / 2, height() / 2));
    }
    // FormShow must run only once: it loads the list again through btnDiscardClick, so running it
    // on a later show would drop unsaved edits.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TForm_ConfigSlideshow::keyPressEvent(QKeyEvent* e)
{
    // Esc does not close the window: it closes through EXIT only
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TForm_ConfigSlideshow::FormCreate()
{
    SetCloudButtons(SlideShows().SetupOAuth2Authenticator());
}

void TForm_ConfigSlideshow::FormShow()
{
    setWindowTitle(QStringLiteral(" TGX v") + TGXVersion + QStringLiteral(" Slideshow Manager"));
    // Set before the first load, because ReportSection writes the faults of UpdateLabels to this
    // file.
    ErrorLogFileNm = ProgramDir() + QStringLiteral("Logs/TGX_SlideshowMgr_Errors.txt");
    btnDiscardClick();
    UpdateLabels(true);
}

// The same button signs in or adds an album, depending on the connection; btnGooglePhotosClick
// decides by the tokens and not by this text.
void TForm_ConfigSlideshow::SetCloudButtons(bool Connected)
{
    btnGooglePhotos->setText(Connected ? kAddAlbum : kConnect);
    btnDisconnectGooglePhotos->setVisible(Connected);
}

// The text colour is set for all palette groups, so the style's own disabled colour does not
// replace the grey chosen here.
void TForm_ConfigSlideshow::SetButtonState(QPushButton* b, bool Enabled)
{
    b->setEnabled(Enabled);
    QPalette p = b->palette();
    p.setColor(QPalette::All, QPalette::ButtonText, Enabled ? kButtonOn : kButtonOff);
    b->setPalette(p);
}

// Doubled affects only the message on screen; the log line has a single opening bracket either
// way.
void TForm_ConfigSlideshow::ReportSection(const QString& Tag, const std::exception& e, bool Doubled)
{
    const QString text = FaultText(e);
    AppendString(ErrorLogFileNm, QStringLiteral("[") + Tag + QStringLiteral("] ") + text);
    ShowMessage((Doubled ? QStringLiteral("[[") : QStringLiteral("[")) + Tag + QStringLiteral("] ") + text);
}

// SSIndex lives outside the form and can be -1, after the last entry is deleted, or past the end,
// after a shorter list is loaded. Code that reads the selected entry has to pass this test first.
bool TForm_ConfigSlideshow::SelectedInList() const
{
    return SSIndex >= 0 && SSIndex < SlideshowDB.Slideshows.size();
}

// Call this after the entry has been changed, never before: UpdateLabels copies the entry back
// into the editors and would overwrite the user's input with the old value.
void TForm_ConfigSlideshow::ApplyChange()
{
    SSChanged = true;
    UpdateLabels(true);
}

// Brings the whole window in line with the list and the selected entry. Each section catches its
// own faults, so a picture that fails to load still leaves the texts and buttons up to date.
// Setting an editor can run its handler, which may store a clamped value and call this method
// again from within.
void TForm_ConfigSlideshow::UpdateLabels(bool UpdateButtons)
{
    TSlideshowRecordArray& list = SlideshowDB.Slideshows;
    const auto section = [this](const char* tag, const std::function<void()>& body) {
        try {
            body();
        } catch (const std::exception& e) {
            ReportSection(QLatin1String(tag), e, true);
        }
    };

    section("UpdateLabels-Listbox", [&] {
        // Existing lines are reused and only the tail grows or shrinks. After one of five shows is
        // removed, the first four lines get new texts and the fifth goes; takeItem hands over
        // ownership, so the item is deleted by hand.
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString line = SlideshowListText(list.at(i).GetName());
            if (i < ListBox_Folders->count())
                ListBox_Folders->item(int(i))->setText(line);
            else
                ListBox_Folders->addItem(line);
        }
        while (ListBox_Folders->count() > list.size()) delete ListBox_Folders->takeItem(ListBox_Folders->count() - 1);
    });
    section("UpdateLabels-ItemCount", [&] {
        // Local images are counted again at each refresh, so a change to the folder's files or to
        // the subdirectory option shows up. This runs before the section that writes the items
        // text, and it does not set SSChanged.
        if (SelectedInList() && list.at(SSIndex).GetSSType() == sstLocal)
            list[SSIndex].SetItemsCount(GetImagecount(MapPath(list.at(SSIndex).GetFolder())));
    });
    if (!list.isEmpty() && SelectedInList()) {
        section("UpdateLabels-1", [&] {
            Panel1->show();
            btnDelete->show();
            ColorListBox1->hide();
            ListBox_Folders->setCurrentRow(SSIndex);
        });
        section("UpdateLabels-2", [&] {
            const SlideshowRecord& e = list.at(SSIndex);
            if (e.GetSSType() == sstGooglePhotos) {
                Label_Folder->setText(QStringLiteral("Google Photos Album:  ") + e.GetFolder());
                CheckBox_ScanSubDir->hide();
            } else {
                Label_Folder->setText(e.GetFolder());
                CheckBox_ScanSubDir->show();
            }
            Label_ItemsAndRuntime->setText(SlideshowItemsText(e));
        });
        section("UpdateLabels-3", [&] {
            // each editor's handler compares with the entry (read anew: a clamped value is stored)
            Edit_Name->setText(list.at(SSIndex).GetName());
            CheckBox_ScanSubDir->setChecked(list.at(SSIndex).GetScanSubDirs());
            CheckBox_Random->setChecked(list.at(SSIndex).GetRandom());
            CheckBox_Loop->setChecked(list.at(SSIndex).GetLoop());
            // The slider holds 1 to 60. A stored delay of 90 moves it to 60, and if that changes
            // its position, TrackBar_DelayChange writes 60 to the entry and sets SSChanged.
            // Callers that only want to show an entry therefore put the flag right after this
            // method returns.
            TrackBar_Delay->setValue(list.at(SSIndex).GetDelay());
            TrackBar_TransitionSpeed->setValue(list.at(SSIndex).GetTransSpeed());
            const QColor fill = QColor::fromRgba(list.at(SSIndex).GetBackgroundColor());
            Rectangle_BackgroundColor->SetFill(fill);
            Rectangle_Background2->SetFill(fill);
        });
        section("UpdateLabels-4", [&] {
            const SlideshowRecord& e = list.at(SSIndex);
            ++cloudRequest_; // a picture still on its way belongs to another selection
            if (!e.GetImage().isEmpty()) {
                if (e.GetSSType() == sstGooglePhotos) {
                    // Hidden until the new picture arrives, so that the previous entry's picture
                    // is not shown for this one.
                    Image_Default->hide();
                    LoadCloudImage(e.GetImage());
                } else {
                    const QString file = MapPath(e.GetImage());
                    if (QFileInfo::exists(file)) {
                        // A file that exists but cannot be read as an image raises an exception,
                        // which the section logs and shows.
                        const QImage picture(file);
                        if (picture.isNull())
                            throw EReadError(QStringLiteral("Cannot load the picture ") + file);
                        Image_Default->SetPicture(picture);
                        Image_Default->show();
                    }
                }
            } else {
                Image_Default->SetPicture(Covers.iMissing.Image());
                Image_Default->show();
            }
        });
        section("UpdateLabels-5", [&] {
            // Read from the sliders and not from the entry, after they have been set above, so the
            // texts give the clamped values.
            Label_Header_Delay->setText(QStringLiteral("Image Duration:  ") + QString::number(TrackBar_Delay->value()) + QStringLiteral(" seconds"));
            Label_Header_TransitionSpeed->setText(QStringLiteral("Transition Speed:  ") + QString::number(TrackBar_TransitionSpeed->value()) + QStringLiteral(" seconds"));
        });
    } else {
        section("UpdateLabels-Alt", [&] {
            Panel1->hide();
            btnDelete->hide();
        });
    }
    if (UpdateButtons)
        section("UpdateLabels-Buttons", [&] {
            SetButtonState(btnExit, !SSChanged);
            SetButtonState(btnSave, SSChanged);
            SetButtonState(btnDiscard, SSChanged);
        });
}

// UpdateLabels sets this box from the entry, which fires the signal again; the comparison then
// finds equal names and stops the loop.
void TForm_ConfigSlideshow::Edit_NameChange()
{
    if (!SelectedInList() || Edit_Name->text() == SlideshowDB.Slideshows.at(SSIndex).GetName())
        return;
    SlideshowDB.Slideshows[SSIndex].SetName(Edit_Name->text());
    ApplyChange();
}

namespace {

// Get and set are member pointers of SlideshowRecord, so one body serves the options, both sliders
// and the colour. It returns true only after a write: with a delay of 5, a slider at 5 gives false
// and nothing happens, while 6 is stored and the caller goes on to ApplyChange. Without a
// selection it returns false.
template <class Get, class Set, class V>
bool StoreIfChanged(Get get, Set set, const V& value)
{
    if (!(SSIndex >= 0 && SSIndex < SlideshowDB.Slideshows.size()))
        return false;
    SlideshowRecord& e = SlideshowDB.Slideshows[SSIndex];
    if ((e.*get)() == value)
        return false;
    (e.*set)(value);
    return true;
}

} // namespace

// ApplyChange also counts the images again, and GetImagecount reads the flag just stored, so the
// item count follows the check box at once.
void TForm_ConfigSlideshow::CheckBox_ScanSubDirChange()
{
    if (StoreIfChanged(&SlideshowRecord::GetScanSubDirs, &SlideshowRecord::SetScanSubDirs, CheckBox_ScanSubDir->isChecked()))
        ApplyChange();
}

void TForm_ConfigSlideshow::CheckBox_RandomChange()
{
    if (StoreIfChanged(&SlideshowRecord::GetRandom, &SlideshowRecord::SetRandom, CheckBox_Random->isChecked()))
        ApplyChange();
}

void TForm_ConfigSlideshow::CheckBox_LoopChange()
{
    if (StoreIfChanged(&SlideshowRecord::GetLoop, &SlideshowRecord::SetLoop, CheckBox_Loop->isChecked()))
        ApplyChange();
}

void TForm_ConfigSlideshow::TrackBar_DelayChange()
{
    if (StoreIfChanged(&SlideshowRecord::GetDelay, &SlideshowRecord::SetDelay, qint32(TrackBar_Delay->value())))
        ApplyChange();
}

void TForm_ConfigSlideshow::TrackBar_TransitionSpeedChange()
{
    if (StoreIfChanged(&SlideshowRecord::GetTransSpeed, &SlideshowRecord::SetTransSpeed, qint32(TrackBar_TransitionSpeed->value())))
        ApplyChange();
}

void TForm_ConfigSlideshow::ColorListBox1ItemClick(int Index)
{
    QListWidgetItem* item = ColorListBox1->item(Index);
    if (!item)
        return;
    const QColor c = item->data(Qt::UserRole).value<QColor>();
    Rectangle_BackgroundColor->SetFill(c);
    // Closed even if the same colour was picked, since in that case nothing is stored and no
    // refresh would hide the list.
    ColorListBox1->hide();
    if (StoreIfChanged(&SlideshowRecord::GetBackgroundColor, &SlideshowRecord::SetBackgroundColor, quint32(c.rgba())))
        ApplyChange();
}

// Opens the list at the current colour, compared by value because the entry holds no name. Where
// two names share a value, such as aqua and cyan, the first one is marked; a colour without a name
// leaves no line selected.
void TForm_ConfigSlideshow::Rectangle_BackgroundColorClick()
{
    const QRgb current = Rectangle_BackgroundColor->Fill().rgba();
    ColorListBox1->clearSelection();
    for (int i = 0; i < ColorListBox1->count(); ++i)
        if (ColorListBox1->item(i)->data(Qt::UserRole).value<QColor>().rgba() == current) {
            ColorListBox1->setCurrentRow(i);
            ColorListBox1->scrollToItem(ColorListBox1->item(i));
            break;
        }
    ColorListBox1->show();
    ColorListBox1->raise();
}

// Only local slideshows can change their picture here; a click on an album's picture does nothing.
// The dialog starts in the slideshow's own folder, and an empty answer means it was cancelled.
void TForm_ConfigSlideshow::Image_DefaultClick()
{
    if (!SelectedInList() || SlideshowDB.Slideshows.at(SSIndex).GetSSType() != sstLocal)
        return;
    const QString file = SelectPictureFile(MapPath(SlideshowDB.Slideshows.at(SSIndex).GetFolder()));
    if (file.isEmpty() || file == SlideshowDB.Slideshows.at(SSIndex).GetImage())
        return;
    SSChanged = true;
    SlideshowDB.Slideshows[SSIndex].SetImage(file);
    UpdateLabels(true);
}

void TForm_ConfigSlideshow::ListBox_FoldersItemClick(int Index)
{
    try {
        SSIndex = Index;
    } catch (const std::exception& e) {
        ReportSection(QStringLiteral("ItemClick-S2"), e, false);
    }
    try {
        // filling the editors is no edit
        const bool keep = SSChanged;
        // This first pass may set SSChanged when an editor clamps a stored value, for example a
        // delay of 90. The flag is then put back, and the second pass, with the editors settled,
        // sets the buttons by the restored flag.
        UpdateLabels(false);
        SSChanged = keep;
    } catch (const std::exception& e) {
        ReportSection(QStringLiteral("ItemClick-S3"), e, false);
    }
    try {
        UpdateLabels(true);
    } catch (const std::exception& e) {
        ReportSection(QStringLiteral("ItemClick-S5"), e, false);
    }
}

void TForm_ConfigSlideshow::btnAddClick()
{
    const QString folder = SelectFolder();
    if (!folder.isEmpty())
        AddLocalSlideshow(folder);
}

// The new entry goes to the end and becomes the selection before ApplyChange, so the editors open
// on it: with three shows in the list it gets index 3.
void TForm_ConfigSlideshow::AddLocalSlideshow(const QString& Folder)
{
    SlideshowDB.Slideshows.append(NewLocalSlideshow(Folder));
    SSIndex = qint32(SlideshowDB.Slideshows.size() - 1);
    ApplyChange();
}

void TForm_ConfigSlideshow::btnOnlineServicesClick()
{
    Panel_CloudServices->setVisible(!Panel_CloudServices->isVisible());
    Panel_CloudServices->raise();
}

// With a refresh token it renews the access token and, if that works, goes straight to the album
// picker. In all other cases it starts the sign-in, whose callback only switches the buttons, so
// an album is added by a further click.
void TForm_ConfigSlideshow::btnGooglePhotosClick()
{
    Panel_CloudServices->hide();
    try {
        if (SlideShows().HasRefreshToken()) {
            SlideShows().RefreshAccessToken();
            if (SlideShows().HasAccessToken()) {
                AddGooglePhotosAlbum();
                return;
            }
        }
        // The sign-in may answer after the window is gone; the QPointer is null by then and the
        // callback does nothing.
        const QPointer<TForm_ConfigSlideshow> self(this);
        SlideShows().Authenticate([self](bool Connected) {
            if (self)
                self->SetCloudButtons(Connected);
        });
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("btnGooglePhotosClick"), e);
    }
}

void TForm_ConfigSlideshow::AddGooglePhotosAlbum()
{
    // Emptied first, so that the range test below cannot accept an album left from an earlier
    // pick.
    GPhotoAlbums.clear();
    SlideShows().RefreshAccessToken();
    // The answer is the album's index plus 100: 102 stands for index 2. With three albums, 103 and
    // above are refused, as is anything below 100.
    const int result = SlideShows().PickGooglePhotosAlbum(this);
    // an answer outside the list picked nothing
    if (result < 100 || result - 100 >= GPhotoAlbums.size())
        return;
    SlideshowDB.Slideshows.append(NewAlbumSlideshow(GPhotoAlbums.at(result - 100), DelphiNow()));
    SSIndex = qint32(SlideshowDB.Slideshows.size() - 1);
    ApplyChange();
}

// The index stays where it is, so the following entry becomes the selection. Removing index 2 of
// three entries moves it back to 1, and removing the only entry gives -1, for which UpdateLabels
// hides the editors.
void TForm_ConfigSlideshow::btnDeleteClick()
{
    TSlideshowRecordArray& list = SlideshowDB.Slideshows;
    if (!SelectedInList())
        return;
    list.removeAt(SSIndex);
    if (SSIndex >= list.size())
        SSIndex = qint32(list.size() - 1);
    ApplyChange();
}

void TForm_ConfigSlideshow::btnSaveClick()
{
    try {
        SaveSlideshowDB();
    } catch (const std::exception& e) {
        // nothing written: the edits stay unsaved
        ReportError(QStringLiteral("btnSaveClick"), e);
        return;
    }
    // The first pass lets the editors settle, the flag is cleared after it, and the second pass
    // sets the buttons. Clearing the flag earlier would let a clamped value set it again.
    UpdateLabels(false);
    SSChanged = false;
    UpdateLabels(true);
}

// Also serves as the first load, called from FormShow. SSIndex is kept: if the loaded list is
// shorter, for example after an added fourth entry is dropped, the index lies past the end and the
// editors stay hidden until a line is clicked.
void TForm_ConfigSlideshow::btnDiscardClick()
{
    // without a file there is nothing to go back to but an empty list
    if (!QFileInfo::exists(SlideshowDBFileName()))
        SlideshowDB.Slideshows.clear();
    SlideShows().LoadSlideshowDB();
    UpdateLabels(false);
    SSChanged = false;
    UpdateLabels(true);
}

void TForm_ConfigSlideshow::btnExitClick()
{
    done(QDialog::Accepted);
}

void TForm_ConfigSlideshow::btnDisconnectGooglePhotosClick()
{
    SlideShows().DisconnectGooglePhotos();
    btnGooglePhotos->setText(kConnect);
    btnDisconnectGooglePhotos->hide();
    Panel_CloudServices->hide();
}

// The subdirectory option is taken from the selected entry, whatever Dir is; without a selection
// only Dir itself is meant to count.
int TForm_ConfigSlideshow::GetImagecount(const QString& Dir) const
{
    return SlideshowImageCount(Dir, SelectedInList() && SlideshowDB.Slideshows.at(SSIndex).GetScanSubDirs());
}

QString TForm_ConfigSlideshow::FindFirstPhoto(const QString& Dir) const
{
    return SlideshowFirstPhoto(Dir, SelectedInList() && SlideshowDB.Slideshows.at(SSIndex).GetScanSubDirs());
}

void TForm_ConfigSlideshow::LoadCloudImage(const QString& URL)
{
    // The number is copied when the request starts, and UpdateLabels raises cloudRequest_ at each
    // refresh that has a selection. An answer to request 7 that arrives when the counter stands at
    // 8 is dropped, so a slow picture cannot replace a newer one.
    const int request = cloudRequest_;
    SlideShows().LoadCloudPicture(this, URL, [this, request](const QImage& Picture) {
        // a picture that could not be fetched leaves the picture hidden
        if (request != cloudRequest_ || Picture.isNull())
            return;
        Image_Default->SetPicture(Picture);
        Image_Default->show();
    });
}

QString TForm_ConfigSlideshow::SelectFolder() { return WinVistaSelectFolder(); }

QString TForm_ConfigSlideshow::SelectPictureFile(const QString& StartDir)
{
    return QFileDialog::getOpenFileName(this, QString(), StartDir, QStringLiteral("Image Files (*.jpg *.jpeg *.png)"));
}

// The call returns only after the manager is closed. The manager is local to the try block, so its
// destructor, which ends the sign-in, has run before the main form goes back to full screen.
void ShowSlideshowManager(ui::TForm& Form)
{
    Form.hide();
    try {
        TForm_ConfigSlideshow manager(&Form);
        // the main form normal and sizable while the manager shows
        Form.setWindowFlag(Qt::FramelessWindowHint, false);
        Form.setWindowState(Qt::WindowNoState);
        manager.exec();
    } catch (const std::exception& e) {
        ReportError(QStringLiteral("ShowSlideshowManager"), e);
    }
    // back to borderless full screen, also after a fault
    Form.ShowFullScreen();
}
