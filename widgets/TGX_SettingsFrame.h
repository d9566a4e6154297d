#pragma once
// The frame that the settings dialogs of the controller and the exporter share: a fixed
// 1080 x 682 borderless dialog holding a page control with owner-drawn tabs and the three
// buttons below it, "Online Help", "Saved"/"Save" and "Close"/"Discard".
//
// The dialog is clean (Save reads "Saved" and is disabled, the close button reads "Close")
// or dirty (Save enabled, "Discard"). The dialog that uses the frame fills the pages and
// connects the three buttons' clicked signals to its handlers.
#include <QDialog>
#include <QTabBar>

class QGroupBox;
class QPushButton;
class QTabWidget;

// Tab headers as the settings dialogs paint them: the active tab filled white with its
// caption bold, two points smaller than the bar's font, at (left + 6, top + 8) of the tab's
// rectangle; an inactive tab's rectangle enlarged by 2 to the left and right and by 3 at the
// top and bottom, filled silver, its caption in the bar's font at (left, top + 4).
class TSettingsTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit TSettingsTabBar(QWidget* parent = nullptr);

    // PageControl1DrawTab: paints one tab header into Rect.
    void PageControl1DrawTab(QPainter& Canvas, int TabIndex, const QRect& Rect, bool Active) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    QSize tabSizeHint(int index) const override;
};

class TSettingsDialogFrame : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 1080;
    static constexpr int kHeight = 682;

    explicit TSettingsDialogFrame(QWidget* parent = nullptr);

    // Adds a page with its tab caption (blanks kept); the page's widget is returned for its
    // controls. Name is the page's object name ("TabSheet_0_Startup").
    QWidget* AddPage(const QString& Name, const QString& Caption);

    // Clean: "Close", "Saved", Save disabled. Dirty: "Discard", "Save", Save enabled.
    void MarkClean();
    void MarkDirty();
    bool IsDirty() const;

    // A group box with the window-caption colour as its background.
    static QGroupBox* CaptionColouredGroup(const QString& Title, QWidget* parent);

    QTabWidget* PageControl_Settings = nullptr;
    TSettingsTabBar* TabBar = nullptr;
    QPushButton* Button_Help = nullptr;
    QPushButton* Button_Save = nullptr;
    QPushButton* Button_Close = nullptr;
};
