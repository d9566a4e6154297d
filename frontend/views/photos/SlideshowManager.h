#pragma once
// The slideshow manager: a mouse-driven dialog that adds, edits and removes the photo
// slideshows (folders and online albums) and writes them on SAVE. Its controls keep their
// places in a 1024 x 768 design and scale with the window.
#include <QColor>
#include <QDialog>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
namespace ui {
class TForm;
} // namespace ui

// A filled rectangle (the backdrop colour) that may hold a picture fitted inside it.
class tSlideshowSwatch : public QWidget
{
public:
    explicit tSlideshowSwatch(QWidget* Parent);
    QColor Fill() const { return fill_; }
    void SetFill(const QColor& c);
    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& p);
    bool Bordered = true;
    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QColor fill_ = Qt::black;
    QImage picture_;
};

class TForm_ConfigSlideshow : public QDialog
{
public:
    explicit TForm_ConfigSlideshow(QWidget* Owner = nullptr);
    ~TForm_ConfigSlideshow() override;

    static constexpr int kDesignWidth = 1024;
    static constexpr int kDesignHeight = 768;

    QPushButton* btnAdd = nullptr;
    QPushButton* btnOnlineServices = nullptr;
    QPushButton* btnDelete = nullptr;
    QListWidget* ListBox_Folders = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Label_Header_Folder = nullptr;
    QLabel* Label_Folder = nullptr;
    QLabel* Label_Header_Name = nullptr;
    QLineEdit* Edit_Name = nullptr;
    QCheckBox* CheckBox_ScanSubDir = nullptr;
    QCheckBox* CheckBox_Random = nullptr;
    QCheckBox* CheckBox_Loop = nullptr;
    QLabel* Label_Header_Delay = nullptr;
    QSlider* TrackBar_Delay = nullptr;
    QLabel* Label_Header_TransitionSpeed = nullptr;
    QSlider* TrackBar_TransitionSpeed = nullptr; // turned: 3 at the left end
    QLabel* Label_Footer_Slow = nullptr;
    QLabel* Label_Footer_Medium = nullptr;
    QLabel* Label_Footer_Fast = nullptr;
    QLabel* Label_ItemsAndRuntime = nullptr;
    QLabel* Label_Header_BackgroundColor = nullptr;
    tSlideshowSwatch* Rectangle_BackgroundColor = nullptr;
    QListWidget* ColorListBox1 = nullptr;
    QLabel* Label_Image = nullptr;
    tSlideshowSwatch* Rectangle_Background2 = nullptr;
    tSlideshowSwatch* Image_Default = nullptr;
    QPushButton* btnDiscard = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;
    QFrame* Panel_CloudServices = nullptr;
    QPushButton* btnGooglePhotos = nullptr;
    QPushButton* btnDisconnectGooglePhotos = nullptr;

    void ApplyChange();
    void UpdateLabels(bool UpdateButtons);

    void Edit_NameChange();
    void CheckBox_ScanSubDirChange();
    void CheckBox_RandomChange();
    void CheckBox_LoopChange();
    void TrackBar_DelayChange();
    void TrackBar_TransitionSpeedChange();
    void ColorListBox1ItemClick(int Index);
    void Rectangle_BackgroundColorClick();
    void Image_DefaultClick();
    void ListBox_FoldersItemClick(int Index);
    void btnAddClick();
    void btnOnlineServicesClick();
    void btnGooglePhotosClick();
    void AddGooglePhotosAlbum();
    void btnDeleteClick();
    void btnSaveClick();
    void btnDiscardClick();
    void btnExitClick();
    void btnDisconnectGooglePhotosClick();
    void FormShow();

    // Appends a local entry for Folder and selects it (the add button after its picker).
    void AddLocalSlideshow(const QString& Folder);
    // Picture count and first picture of Dir, sub-folders as the selected entry says.
    int GetImagecount(const QString& Dir) const;
    QString FindFirstPhoto(const QString& Dir) const;
    // Fetches an album picture into Image_Default; only the latest request is shown.
    void LoadCloudImage(const QString& URL);

    // The window's size: the design scaled to fit the screen the owner is on.
    static QSize PreferredSize(QWidget* Owner);
    // Puts every control at its design place scaled to the current client size.
    void ScaleControls();

protected:
    // The system's pickers; tests answer them.
    virtual QString SelectFolder();
    virtual QString SelectPictureFile(const QString& StartDir);

    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct tDesignPlace
    {
        QPointer<QWidget> Control;
        QRectF Rect;
        qreal FontPx = 0;
    };
    template <class T>
    T* Place(T* Control, const char* Name, QRectF Rect, qreal FontPx);
    void BuildControls();
    void FormCreate();
    void SetCloudButtons(bool Connected);
    void SetButtonState(QPushButton* b, bool Enabled);
    void ReportSection(const QString& Tag, const std::exception& e, bool Doubled);
    bool SelectedInList() const;

    QList<tDesignPlace> places_;
    bool shown_ = false;
    int cloudRequest_ = 0;
};

// The settings cell that opens the manager: the main form is hidden, the manager shown
// modally, and the main form returns to borderless full screen afterwards.
void ShowSlideshowManager(ui::TForm& Form);
