/*
 * Writes the engine's run and errors logs in the order of the work they describe. ExportLogWrite
 * picks the file by TGXME.SyncLogging and ToErrors, and LogToFile appends the line once pending
 * pictures are finished; banners to the run log and the separators take the same way. File names,
 * header flags and error counts live in the shared TGXME. The header flags are only cleared here,
 * so they have to be set before a run's first error for the header to appear.
 */
#include "controller/engine/MMAPI_Logs.h"

#include "controller/engine/MMAPI_Artwork.h"

#include "controller/engine/TGXME_LogWindow.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "platform/Pump.h"
#include "shared/TGX_Logging.h"

#include <QFile>

bool LogToFile(TLogWindow& Memo, const QString& FileName, const QString& Line, bool Echo)
{
    // A line written directly comes after the files still being made (and their lines).
    FinishPendingPictures();
    // Without a file name nothing is written, but the echo below still happens.
    if (!FileName.isEmpty()) AppendString(FileName, Line);
    if (Echo) {
        Memo.Add(Line);
        Pump();
    }
    return true;
}

namespace {

void WriteErrorHeader(TLogWindow& Memo, const QString& File, int Stars, const QString& What, const QString& Begin)
{
    // The text line is 65 characters long for "Scan" and 67 for "Export" before the begin time, so
    // 87 and 89 stars both leave 22 characters for it.
    const QString stars(Stars, QLatin1Char('*'));
    LogToFile(Memo, File, QString(), false);
    LogToFile(Memo, File, stars, false);
    LogToFile(Memo, File, QStringLiteral("Below are the Errors that occurred during the ") + What + QStringLiteral(" that began at ") + Begin,
        false);
    LogToFile(Memo, File, stars, false);
    LogToFile(Memo, File, QString(), false);
}

} // namespace

void CountEngineError(bool Scan)
{
    // The activity comes from the argument here but from TGXME.SyncLogging in ExportLogWrite, so
    // callers must keep the two in step.
    if (Scan)
        TGXME.SyncErrorCount = TGXME.SyncErrorCount + 1;
    else
        TGXME.ExportErrorCount = TGXME.ExportErrorCount + 1;
}

bool ExportLogWrite(TLogWindow& Memo, bool ToErrors, const QString& Line, bool Echo)
{
    // Behind files still being made, the line waits for them.
    if (DeferExportLogLine(Memo, ToErrors, Line, Echo)) return true;
    if (TGXME.SyncLogging) {
        if (ToErrors) {
            if (TGXME.SyncErrHeaderDue) {
                // The header is written through LogToFile and not through ExportLogWrite, so the
                // flag that is still set cannot start a second header.
                WriteErrorHeader(Memo, TGXME.SyncErrLogFile, 87, QStringLiteral("Scan"), TGXME.SyncBeginTime);
                TGXME.SyncErrHeaderDue = false;
            }
            return LogToFile(Memo, TGXME.SyncErrLogFile, Line, false);
        }
        return LogToFile(Memo, TGXME.SyncMsgLogFile, Line, Echo);
    }
    if (ToErrors) {
        if (TGXME.ExportErrHeaderDue) {
            WriteErrorHeader(Memo, TGXME.ExportErrLogFile, 89, QStringLiteral("Export"), TGXME.ExportBeginTime);
            TGXME.ExportErrHeaderDue = false;
        }
        return LogToFile(Memo, TGXME.ExportErrLogFile, Line, false);
    }
    return LogToFile(Memo, TGXME.ExportMsgLogFile, Line, Echo);
}

QStringList BannerLines(const QStringList& Lines, int Margin, bool Double, QChar Border)
{
    // Lines of 6 and 4 characters with Margin 3 and Double give L = 6, t = 2, u = 12, v = 16 and
    // an indent of (115 - 16) / 2 = 49. A box wider than 115 columns gets no indent.
    int L = 0;
    for (const QString& s : Lines) L = std::max(L, int(s.size()));
    const int t = Double ? 2 : 1;
    const int u = Margin + L + Margin;
    const int v = u + 2 * t;
    const int w = std::max(0, (kLogColumns - v) / 2);
    const QString indent(w, QLatin1Char(' '));
    const QString side(t, Border);
    const QString edge = indent + QString(v, Border);
    const QString inner = indent + side + QString(std::max(0, u), QLatin1Char(' ')) + side;
    QStringList out;
    out << edge;
    if (Double) out << edge;
    for (int i = 0; i < Margin - 1; ++i) out << inner;
    const QString pad(std::max(0, Margin), QLatin1Char(' '));
    for (const QString& s : Lines) {
        if (s.isEmpty()) continue;
        // The 4-character line gets 1 blank in front and is filled up to 6, which keeps the right
        // border straight; an odd blank goes to the right.
        const int front = (L - int(s.size())) / 2;
        const QString centred = (QString(front, QLatin1Char(' ')) + s).leftJustified(L, QLatin1Char(' '));
        out << indent + side + pad + centred + pad + side;
    }
    for (int i = 0; i < Margin - 1; ++i) out << inner;
    out << edge;
    if (Double) out << edge;
    return out;
}

bool LogBanner(TLogWindow& Memo, bool ToFile, bool Echo, const QStringList& Lines, int Margin, bool Double, QChar Border)
{
    // Lines after the fifth are dropped before the width is measured.
    for (const QString& line : BannerLines(Lines.mid(0, 5), Margin, Double, Border)) {
        if (ToFile) {
            ExportLogWrite(Memo, false, line, Echo);
        } else {
            FinishPendingPictures(); // the window's own lines come after the files being made
            Memo.Add(line);
            Pump();
        }
    }
    return true;
}

QString SectionSeparatorLine() { return QString(kLogColumns, QLatin1Char('/')); }

QString TitleSeparatorLine() { return QString(kLogColumns, QLatin1Char('-')); }

void LogSectionSeparator(TLogWindow& Memo, bool LeadingBlank)
{
    if (LeadingBlank) ExportLogWrite(Memo, false, QString(), true);
    ExportLogWrite(Memo, false, SectionSeparatorLine(), true);
    ExportLogWrite(Memo, false, QString(), true);
}

void LogTitleSeparator(TLogWindow& Memo) { ExportLogWrite(Memo, false, TitleSeparatorLine(), true); }

void ClearEngineLogs(bool Scan)
{
    const QStringList files = Scan ? QStringList{TGXME.SyncErrLogFile, TGXME.SyncMsgLogFile} : QStringList{TGXME.ExportErrLogFile, TGXME.ExportMsgLogFile};
    for (const QString& f : files)
        if (!f.isEmpty() && QFile::exists(f)) QFile::remove(f);
    if (Scan)
        TGXME.SyncErrorCount = 0;
    else
        TGXME.ExportErrorCount = 0;
}
