#pragma once
// The main form offscreen for plays: a program folder, scripted prompts, a fake clock, every
// player a link to the stub player (mpv too, first on the search path), the debug log on, the
// movie mode without a controller.
#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "frontend/media/TGX_MpvCommand.h"
#include "frontend/media/TGX_PlayerPrograms.h"
#include "frontend/shell/TGX_Main.h"
#include "frontend/data/TGX_MainVars.h"
#include "platform/PathMap.h"
#include "shared/TGX_Translations.h"
#include "tests/support/BuildTree.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/FakeServices.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

class PlayFormTest : public ::testing::Test
{
protected:
    // The settings every play starts from; the caller sets the rest and then calls StartPlayForm.
    void PreparePlay()
    {
        Translation.resetToEnglish();
        ErrorLogFile = program.path() + "TGX_ErrorLog.txt";
        PathMap::instance().clear();
        MovieDB = tMovieDB();
        Settings.Debug = true;
        Settings.UseQHB = false;
        UseQHB = false;
        TGXMode = Movie;
        Row = RowA;
        QDir().mkpath(program.path() + "Logs");
        for (const char* name : {"pdvd", "mpcbe", "mpchc", "vlc", "jriver", "dvdfab", "potplayer", "mpv"})
            QFile::link(BuildTreeFile("tests/tgx-stubplayer"), program.path() + name);
        qputenv("PATH", program.path().toUtf8() + ":" + path_);
        Settings.PDVD.Filepath = program.path() + "pdvd";
        Settings.MPCBEFilepath = program.path() + "mpcbe";
        Settings.MPCHCFilepath = program.path() + "mpchc";
        Settings.VLCFilepath = program.path() + "vlc";
        Settings.JRFilepath = program.path() + "jriver";
        Settings.DVDFabFilepath = program.path() + "dvdfab";
        Settings.PPFilepath = program.path() + "potplayer";
    }
    void StartPlayForm()
    {
        form = std::make_unique<TForm1>();
        Form1 = form.get();
    }
    void TearDown() override
    {
        Form1 = nullptr;
        form.reset();
        PathMap::instance().clear();
        qputenv("PATH", path_);
    }
    // What the stub mpv is started with before the media's arguments, joined by "|".
    static QString MpvStart() { return "mpv|" + MpvStartArguments().join('|') + '|'; }

    TestProgramDir program;
    ScopedScriptedPrompts prompts;
    ScopedFakeClock clock;
    std::unique_ptr<TForm1> form;
    QStringList started; // the program starts: file name and arguments joined by "|"

private:
    QByteArray path_ = qgetenv("PATH");
};
