#pragma once
// The music genre mapping window: one row per tagged genre of the music library with the
// genre it maps to and whether it marks spoken word. SAVE writes both mapping files.
#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

class TForm_GenreMapping : public QWidget
{
    Q_OBJECT
public:
    explicit TForm_GenreMapping(QWidget* parent = nullptr);
    ~TForm_GenreMapping() override;

    QLabel* Label_Header = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnDiscard = nullptr;
    QScrollArea* HorzScrollBox1 = nullptr;
    struct tRow
    {
        QString Genre; // as stored
        QLabel* Label = nullptr;
        QComboBox* List = nullptr;
        QCheckBox* SpokenWord = nullptr;
    };
    QList<tRow> Rows;
    QList<QLabel*> ColumnHeaders; // 14

    void FormShow();
    void FormResize();
    void btnSaveClick();
    void btnDiscardClick();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void FreeRows();
    QWidget* content_ = nullptr;
    bool built_ = false;
};

// Opens the window maximized (it deletes itself when closed).
TForm_GenreMapping* ShowGenreMapping(QWidget* parent = nullptr);
