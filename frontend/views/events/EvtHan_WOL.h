#pragma once
// The Wake-on-LAN settings window: eleven devices, the wake delay and quick lookups.
#include "frontend/data/TGX_Settings.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

struct tWOLDeviceRow
{
    QLabel* lbl_Device = nullptr;
    QLineEdit* edt_MAC = nullptr;
    QLineEdit* edt_Name = nullptr;
    QCheckBox* chk_TGXStart = nullptr;
    QCheckBox* chk_Playback = nullptr;
    QCheckBox* chk_Resume = nullptr;
};

class TForm_EvtHan_WOL : public QDialog
{
public:
    explicit TForm_EvtHan_WOL(QWidget* Owner = nullptr);

    std::array<tWOLDeviceRow, 11> Rows; // rows of devices 1..11
    QLineEdit* edt_Search_Name = nullptr;
    QPushButton* btn_Search_Name = nullptr;
    QLineEdit* edt_Search_IP = nullptr;
    QPushButton* btn_Search_IP = nullptr;
    QLineEdit* edt_Search_MAC = nullptr;
    QLineEdit* edt_TimeoutWakeTime = nullptr;
    QPushButton* btn_Close = nullptr;

    void FormCreate();
    void edt_MACChange(QLineEdit* Sender);
    void edt_NameChange(QLineEdit* Sender);
    void edt_TimeoutWakeTimeChange();
    void btn_Search_NameClick();
    void btn_Search_IPClick();
    void btn_CloseClick();
    // Lookups run on a worker; tests wait for them with this.
    bool LookupRunning() const { return lookups_ > 0; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void BuildControls();
    void RunLookup(std::function<QStringList()> Work, std::function<void(const QStringList&)> Done);

    bool OrigSettingsChanged = false;
    bool Loading = false;
    int lookups_ = 0;
};

// Opens the window modally over Owner (the settings screen's cell).
void ShowEvtHanWOL(QWidget* Owner);
