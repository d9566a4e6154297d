#pragma once
// The remote mapper ("TGX Advanced Remote Mapper Configuration"): a dialog that edits the
// working copy EdtRemCon of the remote-button mapping and, on Save, makes it the live RemCon
// and writes the mapping files. The Main Settings tab holds the global settings, the four
// system buttons and one summary panel per profile; each profile has a tab of its own with
// one editor per button. Controls that the change handlers must identify carry the name
// Role + "_P_" + P + "_B_" + B as their objectName (RemoteMapperLogic.h).
//
// The window is created on its first opening and kept for the life of the program, so a
// later opening shows the edits as the user left them.
#include "frontend/views/mapper/RemoteMapperLogic.h"

#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QScreen;
class QScrollArea;
class QStandardItemModel;
class QTabWidget;
class QTimer;
class TWindowEndpoint;

// A small picture that can be clicked and shows its highlighted form under the pointer.
class tMapperImage : public QLabel
{
public:
    explicit tMapperImage(QWidget* Parent);
    void SetPictures(const QPixmap& Plain, const QPixmap& Highlighted);
    std::function<void(tMapperImage*)> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    QPixmap plain_, highlighted_;
};

// The controls of one press of a button editor; row groups stay nullptr until built.
struct THotKey
{
    QCheckBox *ChkCTRL = nullptr, *ChkALT = nullptr, *ChkSHFT = nullptr, *ChkWIN = nullptr;
    QLabel* LblVirtKey = nullptr;
    QComboBox* CbxVirtKey = nullptr;
};
struct TMediaCmd
{
    QLabel* LblMediaCmd = nullptr;
    QComboBox* CbxMediaCmd = nullptr;
};
struct TCustExe
{
    QLabel* LblExe = nullptr;
    QLineEdit* EdtExe = nullptr;
    QLabel* LblParams = nullptr;
    QLineEdit* EdtParams = nullptr;
    QLabel* LblStartIn = nullptr;
    QLineEdit* EdtStartIn = nullptr;
    QCheckBox *ChkFullScrn = nullptr, *ChkHide = nullptr;
};
struct TCustURL
{
    QLabel* LblURL = nullptr;
    QLineEdit* EdtURL = nullptr;
};
struct TButtAction
{
    QLabel* LblAction = nullptr;
    QComboBox* CbxAction = nullptr;
    QCheckBox* ChkOverride = nullptr; // global profiles only
    QLabel* LblDesc = nullptr;
    QLineEdit* EdtDesc = nullptr;
    THotKey HotKey;
    TMediaCmd MediaCmd;
    TCustExe CustExe;
    TCustURL CustURL;
};
// One button editor. The move and delete images stand left of the panel, on the panel's
// parent (a child is clipped to its parent), and follow the panel.
struct TButtConf
{
    tMapperImage *Btn_ArrowUp = nullptr, *Btn_ArrowDown = nullptr, *Btn_Delete = nullptr;
    QFrame* Panel = nullptr;
    QLabel* LblButtonNm = nullptr;
    QComboBox* CbxButtonNm = nullptr;
    QFrame* Line1 = nullptr;
    TButtAction Shrt;
    QFrame* Line2 = nullptr;
    TButtAction Long;
};
struct TTab
{
    QWidget* TabItem = nullptr;
    QLabel* LblName = nullptr;
    QLineEdit* EdtName = nullptr;
    QLabel* LblDesc = nullptr;
    QLineEdit* EdtDesc = nullptr;
    QLabel* LblAppStr = nullptr;
    QLineEdit* EdtAppStr = nullptr;
    QPushButton* BtnAddButton = nullptr;
    QScrollArea* ScrollBox = nullptr;
    QList<TButtConf> ButtonCnf;
};
struct TGUIProfile
{
    QFrame* Panel = nullptr;
    tMapperImage* Btn_Delete = nullptr;
    QLabel *LblName = nullptr, *LblDesc = nullptr, *LblAppStr = nullptr;
    QCheckBox* EnProfile = nullptr;
    TTab Tab;
    QStandardItemModel* ActionItems = nullptr; // the profile's action list, shared by its editors
};

// The animations of moves and deletions: an item travels linearly from StartY to EndY in
// 250 ms.
struct tMapperSwapItem
{
    int Mode = -1; // the profile index
    int Butt = -1; // the button index
    double StartY = 0, EndY = 0;
};
// The exchange of two neighbouring editors (A the upper, B the lower one).
struct tMapperSwapItems
{
    bool Moving = false;
    QDateTime StartTm;
    tMapperSwapItem A, B;
};
// The closing of the gap after a deletion: A is the first item below the deleted one.
struct tMapperShiftItems
{
    bool Moving = false;      // a button editor shift runs
    bool MovingPanel = false; // a profile summary panel shift runs
    QDateTime StartTm;
    tMapperSwapItem A;
};
// A deletion in progress: ten fade steps, then the shift, then the removal.
enum class tDeletionPhase {
    Fade,
    Shift
};
struct tMapperDeletion
{
    bool Active = false;
    bool Profile = false; // a profile (else a button)
    int P = -1, B = -1;
    int Step = 0;
    tDeletionPhase Phase = tDeletionPhase::Fade;
    QDateTime ShiftStart;
};

class TForm2 : public QDialog
{
public:
    explicit TForm2(QWidget* Owner = nullptr);
    ~TForm2() override;

    static constexpr const char* kCaption = "TGX Advanced Remote Mapper Configuration";
    static constexpr int kRefreshIntervalMs = 15;
    static constexpr int kAnimationMs = 250;

    // The opening steps (once per window).
    void FormCreate();

    QWidget* ScaledLayout1 = nullptr;
    QScrollArea* Scroll_ = nullptr; // holds ScaledLayout1
    QTabWidget* TabControl1 = nullptr;
    QWidget* TabItem0_MainSettings = nullptr;
    QPushButton* Tab0_Btn_Save = nullptr;
    QLabel* HTLabel_FPS = nullptr;
    QLabel* HTLabel_1 = nullptr;
    QTimer* tmr_Refresh = nullptr;
    QLabel* Tab0_HtLbl_HIDStatus = nullptr;
    QCheckBox* Tab0_CheckBox_ShowSysTrayBalloonHint = nullptr;
    QPushButton* Tab0_Btn_ToggleHID = nullptr;
    QLabel* Tab0_HtLbl_HIDHelp = nullptr;
    QLabel* Tab0_Lbl_LongPressThresh = nullptr;
    QLineEdit* Tab0_Edit_LongPressThresh = nullptr;
    QPushButton* Tab0_Btn_ToggleService = nullptr;
    QLabel* Tab0_HtLbl_RebootRequired = nullptr;
    QLabel* Tab0_HtLbl_Header = nullptr;
    QPushButton* Tab0_Btn_AddProfile = nullptr;
    QPushButton* Tab0_Btn_ToggleSystray = nullptr;
    QPushButton* Tab0_Btn_LaunchSysTray = nullptr;
    QScrollArea* VertScrollBox1 = nullptr;
    // The six pictures (32 x 32, hidden); the editors' images show them scaled.
    tMapperImage *Btn_Img_ArrowUp = nullptr, *Btn_Img_ArrowDown = nullptr, *Btn_Img_Delete = nullptr;
    tMapperImage *Btn_Img_ArrowUpSel = nullptr, *Btn_Img_ArrowDownSel = nullptr, *Btn_Img_DeleteSel = nullptr;

    // State of the window.
    bool Creating = false;
    QDateTime LastFPSUpdate;
    int Frames = 0;
    float FPS = 0;
    bool TSSLaunchLogonScheduled = false;
    QList<TGUIProfile> GUIProf;
    QString ButtonsInUse;
    QStandardItemModel* MasterCbxVirtKeyItems = nullptr;
    QStandardItemModel* MasterCbxMediaCmdItems = nullptr;
    tMapperSwapItems SwapItems;
    tMapperShiftItems ShiftItems;
    tMapperDeletion Deletion;
    bool AnimationRunning() const;

    // Working copy and Save.
    void EnableSaveButton();
    void Tab0_CheckBox_ShowSysTrayBalloonHintChange();
    void Tab0_Edit_LongPressThreshChange();
    void Tab0_Btn_SaveClick();
    // The folder Save writes (ProgramDir + "TGX Remote Handler/").
    QString MappingFolder() const;

    // System buttons and their texts.
    void Tab0_Btn_ToggleHIDClick();
    void Tab0_Btn_ToggleServiceClick();
    void Tab0_Btn_ToggleSystrayClick();
    void Tab0_Btn_LaunchSysTrayClick();
    void UpdateHIDStatus();
    void UpdateSvcStatus();
    void UpdateSvcStatus(bool Installed);

    // The refresh tick (runs while the window is shown or an animation runs).
    void tmr_RefreshTimer();
    // The mouse-wheel filter: whether a wheel turn at client X goes on to the control.
    bool WheelPassesOn(int ClientX) const;

    // Profiles, tabs and button editors.
    bool AddGUIProfile(int PIndex);
    void AddGUIProfileButtons(int iMode);
    void AddGUIProfileButton(int iMode, int iBtn);
    void GUIUpdateButton(int iMode, int iBtn);
    void AssignNames(int P, int B);
    void ListUsedButtons(int Mode);
    void ToggleHotKeyElements(THotKey& Group, bool Show);
    void ToggleMediaCmdElements(TMediaCmd& Group, bool Show);
    void ToggleCustExeElements(TCustExe& Group, bool Show);
    void ToggleCustURLElements(TCustURL& Group, bool Show);

    // Change handlers shared by the controls of the editors.
    void CheckBoxChanged(QCheckBox* Sender);
    void ComboBoxChanged(QComboBox* Sender);
    void EditBoxChanged(QLineEdit* Sender);
    void Tab0_Btn_AddProfileClick();
    void AddButtonClick(QPushButton* Sender);
    void Btn_Img_ArrowUpClick(tMapperImage* Sender);
    void Btn_Img_ArrowDownClick(tMapperImage* Sender);
    void Btn_Img_DeleteClick(tMapperImage* Sender);

    // For tests and the window's endpoint: the named controls as text lines (name, X, Y, W,
    // H, opacity, shown, text, enabled, checked, list entries joined by "|").
    QByteArray DescribeControls() const;
    // The window as large as its design, or as the screen's room where that is smaller (its
    // content then scrolls).
    void FitToScreen(const QScreen* Screen);
    bool ClickControl(const QString& Name);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildMainSettings();
    QLabel* CreateHTLabel(QWidget* Parent, int X, int Y, const QString& Text);
    QCheckBox* CreateCheckBx(QWidget* Parent, int X, int Y, const QString& Text, bool IsChecked);
    QComboBox* CreateComboBx(QWidget* Parent, int X, int Y, int Width);
    QLineEdit* CreateEditBox(QWidget* Parent, int X, int Y, int Width, const QString& Text, bool Center);
    tMapperImage* CreateImage(QWidget* Parent, const QString& Picture);
    void BuildEditorBase(int P, int B);
    void BuildRowGroup(int P, int B, bool Long, remmap::tRowGroup Group);
    void PlaceEditorImages(TButtConf& c);
    void ResizeScrollContent(QScrollArea* Box);
    void UpdateButtonNameList(int P, int B);
    void SetRefreshRunning();
    void AdvanceAnimations();
    bool ParseSender(const QObject* Sender, QString& Role, int& P, int& B) const;
    TButtonAction* ButtonOf(int P, int B);
    void StartSwap(tMapperImage* Sender, bool Up);
    void AdvancePanelShift(const QDateTime& Now);
    void AdvanceButtonShift(const QDateTime& Now);
    void AdvanceSwap(const QDateTime& Now);
    void AdvanceDeletion(const QDateTime& Now);
    void RemoveButton(int P, int B);
    void RemoveProfile(int P);
    void PlaceEditors(int P, int From);
    void PlaceSummaryPanels(int From);
    QString ShiftReadOut(double Y) const;

    void RunSystemCommand(const std::function<void()>& Command);

    bool created_ = false;
    bool systemBusy_ = false;
    bool wheelFilterInstalled_ = false;
    std::unique_ptr<TWindowEndpoint> endpoint_;
};

// The one window (created on the first opening).
inline QPointer<TForm2> Form2;

// The window for Owner: waits (bounded) for the background load of the mapping, creates the
// window on the first call and centres it on Owner. Does not show it.
TForm2* RemoteMapperForm(QWidget* Owner);
// Opens the window modally (the MCE-remote settings page's "configure" cell).
void ShowRemoteMapper(QWidget* Owner);
