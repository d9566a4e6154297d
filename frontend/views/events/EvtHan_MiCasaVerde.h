#pragma once
// The home-controller window: the controller's address and one scene per event, each with
// a TEST button.
#include "frontend/data/TGX_Settings.h"
#include "frontend/media/TGX_MiCasaVerde.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

struct tSceneEventRow
{
    const char* Event = "";
    QString tEvtHan_MiCasaVerde::*Field = nullptr;
    QLabel* Label = nullptr;
    QComboBox* List = nullptr;
    QPushButton* Test = nullptr;
    QStringList IDs; // scene id of each list item
};

class TForm_EvtHan_MiCasaVerde : public QDialog
{
public:
    explicit TForm_EvtHan_MiCasaVerde(QWidget* Owner = nullptr);

    QLineEdit* edt_ControllerIPName = nullptr;
    QPushButton* btn_Refresh = nullptr;
    QPushButton* btn_Close = nullptr;
    QLabel* lbl_TestResults = nullptr;
    std::array<tSceneEventRow, 10> Rows; // events in the order of the settings record
    QList<tScene> Scenes;

    void FormCreate();
    void Refresh();
    void cbb_OnChange();
    void Test(const QString& ID);
    tSceneEventRow* Row(const QString& Event);

private:
    void BuildControls();
    bool OtherSettingsChanged = false;
    bool filling_ = false;
};

void ShowEvtHanMiCasaVerde(QWidget* Owner);
