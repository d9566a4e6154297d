#pragma once
// What the export engine's tests share: a temporary program folder with the engine's four log
// files in it, the fake My Movies API on a port of its own (reached through TGX_MM_API_PORT),
// the engine state pointed at both, a window log, a run button and scripted message boxes.
#include "controller/engine/MMAPI_Request.h"
#include "controller/engine/TGXME_LogWindow.h"
#include "controller/engine/TGXME_Vars_Shared.h"
#include "shared/TGX_XMLTree.h"
#include "tests/support/FakeMyMoviesAPI.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

// Titles of the demo collection the engine's tests serve: a movie and a box set.
inline const QString kDemoAlien = QStringLiteral("6f1c2a40-0000-4000-8000-000000000001");
inline const QString kDemoBoxSet = QStringLiteral("6f1c2a40-0000-4000-8000-000000000010");

// The document of an XML text (an empty one for text that does not parse).
inline tXMLTree XmlDocument(const QString& xml)
{
    tXMLTree d;
    d.Parse(xml.toUtf8());
    return d;
}

class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(api.LoadFixtureFile(FakeMyMoviesDemoFixturePath(), &error)) << error.toStdString();
        ASSERT_TRUE(api.Start());
        oldPort_ = qgetenv("TGX_MM_API_PORT");
        qputenv("TGX_MM_API_PORT", QByteArray::number(api.Port()));
        TGXME.ProgramName = QStringLiteral("QHB");
        TGXME.PCNameIP = QStringLiteral("127.0.0.1");
        TGXME.APIKey = QStringLiteral("test-api-key");
        TGXME.ExportMsgLogFile = dir.file(QStringLiteral("Logs/QHB Export.log"));
        TGXME.ExportErrLogFile = dir.file(QStringLiteral("Logs/QHB Export Errors.log"));
        TGXME.SyncMsgLogFile = dir.file(QStringLiteral("Logs/QHB - Scan Watched Folders.log"));
        TGXME.SyncErrLogFile = dir.file(QStringLiteral("Logs/QHB - Scan Watched Folders - ERRORS.log"));
        TGXME.ExportBeginTime = QStringLiteral("3/14/2026 8:00:00 PM");
        TGXME.SyncBeginTime = QStringLiteral("3/14/2026 9:00:00 PM");
        TGXME.ExportErrHeaderDue = true;
        dir.write(QStringLiteral("Logs/.keep"), QByteArray());
        RebuildURL();
    }
    void TearDown() override
    {
        if (oldPort_.isNull())
            qunsetenv("TGX_MM_API_PORT");
        else
            qputenv("TGX_MM_API_PORT", oldPort_);
    }
    void RebuildURL()
    {
        TGXME.BaseURL = MMAPIBaseURL();
        TGXME.Creds = MMAPIAuthParams();
    }
    // The lines of a log file (CR LF ends; the last one ends the file).
    QStringList FileLines(const QString& file) const
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n")) << file.toStdString();
        QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }
    QStringList RunLog() const { return FileLines(TGXME.ExportMsgLogFile); }
    QStringList ErrorLog() const { return FileLines(TGXME.ExportErrLogFile); }

    TestProgramDir dir;
    FakeMyMoviesAPI api;
    ScopedScriptedPrompts prompts;
    TLogWindow memo;
    TButtonModel runButton;

private:
    QByteArray oldPort_;
};

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
