#pragma once
// TfrmCleaner: the metadata cleaner's modal dialog. Its first activation runs the whole
// cleaning (TGXME_Cleaner.h) on the UI thread; every line goes to the log file
// "TGX Metadata Cleaner.log" beside the program and to the memo, and events are processed
// after each line so that ABORT can be pressed. The button then reads "Close".
#include "exporter/TGXME_Cleaner.h"

#include <QDialog>
#include <memory>

class QPlainTextEdit;
class QPushButton;

class TfrmCleaner : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCleaner(QWidget* parent = nullptr);
    ~TfrmCleaner() override;

    // The cleaning, once per dialog (later activations return at once).
    void FormActivate();
    // Appends Str to the log file and the memo and processes pending events. True.
    bool AppendString(const QString& Str);
    // While the caption is not "Close": asks the run to stop; then closes the dialog.
    void Button_AbortClick();

    QPlainTextEdit* Memo_Cleaner = nullptr;
    QPushButton* Button_Abort = nullptr;
    bool CleanerStarted = false;
    QString CleanerLogFile;
    // The file removal the run uses (a test makes it fail); empty: the real one.
    TMetadataCleaner::tRemoveFile RemoveFile;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    std::unique_ptr<TMetadataCleaner> cleaner_;
};
