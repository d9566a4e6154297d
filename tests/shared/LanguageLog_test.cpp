// A language name from the settings or the language list is one line of the debug log
// whatever it holds.
#include <gtest/gtest.h>
#include "shared/TGX_Logging.h"
#include "shared/TGX_Translations.h"
#include "tests/support/FakePrompt.h"
#include "tests/support/TempDir.h"
#include <QDir>

TEST(LanguageLog, NamesWithControlCharactersAreOneLine)
{
    TestProgramDir dir;
    ScopedScriptedPrompts prompts;
    QDir().mkpath(dir.file("Logs"));
    DebugLogging = true;
    DebugLogFile = dir.file("Logs/DebugLog.txt");
    const struct
    {
        // A raw name as it may come from outside, and the exact log line expected for it, without
        // the closing CR LF.
        QString name;
        QString line;
    } cases[] = {
        {"Eng\r\nlish", "[LoadLanguages] Language file not found: " + dir.file("Languages/Eng\\r\\nlish.json")},
        {QString("Fr") + QChar(0x1B) + "[2J", "[LoadLanguages] Language file not found: " + dir.file("Languages/Fr\\x1B[2J.json")},
        {"../Evil\nname", "[LoadLanguages] Refused language name \"../Evil\\nname\""},
        {"Klingon", "[LoadLanguages] Language file not found: " + dir.file("Languages/Klingon.json")},
    };
    QString expected;
    for (const auto& c : cases) {
        // None of the names loads. The one with "../" is refused, so its line quotes the escaped
        // name instead of a file path.
        EXPECT_FALSE(LoadLanguageFile(c.name));
        expected += c.line + "\r\n";
    }
    // All cases share one log, so comparing the whole file also shows that no name added a line of
    // its own and that the order held.
    EXPECT_EQ(QString::fromUtf8(dir.read("Logs/DebugLog.txt")), expected);
    DebugLogging = false;
    DebugLogFile.clear();
}
