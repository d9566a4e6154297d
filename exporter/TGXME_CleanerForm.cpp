/*
 * Shows a metadata cleaner run in a modal dialog, with a memo that mirrors the log file above a
 * single button. Showing or activating the window queues FormActivate, which does the whole run in
 * one call the first time and nothing later. The cleaner hands its lines to AppendString. The
 * button caption doubles as the run state: once the run has started and until the caption reads
 * "Close", closing, rejecting or pressing the button only asks the cleaner to stop.
 */
#include "exporter/TGXME_CleanerForm.h"

#include "platform/ProgramDir.h"
#include "platform/ProgramVersion.h"
#include "platform/Pump.h"

#include <QCloseEvent>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

TfrmCleaner::TfrmCleaner(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCleaner"));
    setWindowTitle(QStringLiteral("TGX Metadata Cleaner"));
    setModal(true);
    resize(852, 522);
    Memo_Cleaner = new QPlainTextEdit(this);
    Memo_Cleaner->setObjectName(QStringLiteral("Memo_Cleaner"));
    Memo_Cleaner->setReadOnly(true);
    Memo_Cleaner->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Courier New"));
    mono.setPointSize(8);
    Memo_Cleaner->setFont(mono);
    Button_Abort = new QPushButton(QStringLiteral("ABORT"), this);
    Button_Abort->setObjectName(QStringLiteral("Button_Abort"));
    Button_Abort->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Memo_Cleaner, 1);
    layout->addWidget(Button_Abort);
    connect(Button_Abort, &QPushButton::clicked, this, &TfrmCleaner::Button_AbortClick);
    // FormClose: the dialog is freed once closed.
    setAttribute(Qt::WA_DeleteOnClose);
}

TfrmCleaner::~TfrmCleaner() = default;

void TfrmCleaner::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The run starts once the window is on screen.
    QTimer::singleShot(0, this, &TfrmCleaner::FormActivate);
}

void TfrmCleaner::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Showing the window can raise this too; whichever queued call comes first starts the run, and
    // CleanerStarted stops the other.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) QTimer::singleShot(0, this, &TfrmCleaner::FormActivate);
}

bool TfrmCleaner::AppendString(const QString& Str)
{
    QFile f(CleanerLogFile);
    // The file is opened and closed for each line. If it cannot be opened, the line still reaches
    // the memo.
    if (f.open(QIODevice::WriteOnly | QIODevice::Append)) f.write(Str.toUtf8() + "\r\n");
    Memo_Cleaner->appendPlainText(Str);
    Memo_Cleaner->verticalScrollBar()->setValue(Memo_Cleaner->verticalScrollBar()->maximum());
    // The run does not return to the event loop between lines, so a click on ABORT gets its chance
    // here.
    Pump();
    return true;
}

void TfrmCleaner::FormActivate()
{
    if (CleanerStarted) return;
    CleanerStarted = true;
    Button_Abort->setText(QStringLiteral("ABORT"));
    CleanerLogFile = ProgramDir() + QStringLiteral("TGX Metadata Cleaner.log");
    // AppendString only appends, so the log of an earlier run has to be removed first.
    if (QFile::exists(CleanerLogFile)) QFile::remove(CleanerLogFile);
    cleaner_ = std::make_unique<TMetadataCleaner>(CurrentCleanerOptions(), [this](const QString& line) { AppendString(line); });
    if (RemoveFile) cleaner_->RemoveFile = RemoveFile;
    cleaner_->Run(EmbeddedVersionText());
    Button_Abort->setText(QStringLiteral("Close"));
}

void TfrmCleaner::closeEvent(QCloseEvent* e)
{
    // Closing the window during the run stops the run first; the dialog goes once it ended.
    if (CleanerStarted && Button_Abort->text() != QLatin1String("Close")) {
        // Refusing the event also keeps the dialog, which is deleted on close, alive while Run is
        // still using it.
        if (cleaner_) cleaner_->CleanAbort = true;
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TfrmCleaner::reject()
{
    // Escape comes here without a close event, so the same test is needed.
    if (CleanerStarted && Button_Abort->text() != QLatin1String("Close")) {
        if (cleaner_) cleaner_->CleanAbort = true;
        return;
    }
    QDialog::reject();
}

void TfrmCleaner::Button_AbortClick()
{
    if (Button_Abort->text() != QLatin1String("Close")) {
        if (cleaner_) cleaner_->CleanAbort = true;
        return;
    }
    close();
}
