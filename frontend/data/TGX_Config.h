#pragma once
// The configuration file TGX.cfg in the program folder: an INI-shaped text file (UTF-8
// without byte-order mark, CR LF line ends) that the writer lays out in fixed sections and
// the reader scans line by line, recognising every key in any section.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include "frontend/data/TGX_Settings.h"

// The encoding TGX.cfg was read in: a file that began with a byte-order mark (UTF-8, UTF-16
// or UTF-32, either byte order) is written back in that encoding with its mark; any other
// file as UTF-8 without a mark.
struct tConfigFileEncoding
{
    bool Bom = false;
    QStringConverter::Encoding Encoding = QStringConverter::Utf8;
    bool operator==(const tConfigFileEncoding&) const = default;
};
// Reset by ResetConfigGlobals.
struct tConfigState
{
    tConfigFileEncoding ConfigFileEncoding;
    // Set by LoadConfig when the file held no setting it could read (empty, binary, wrongly
    // encoded): the defaults are used and the file is not written until the user saves the
    // settings (tConfigSaver::User).
    bool ConfigFileUnreadable = false;
};
inline tConfigState ConfigState;
// The names the code uses.
inline tConfigFileEncoding& ConfigFileEncoding = ConfigState.ConfigFileEncoding;
inline bool& ConfigFileUnreadable = ConfigState.ConfigFileUnreadable;

// Puts every global of this header back to its first value; the tests run it before every
// test.
#include "platform/GlobalsReset.h"
inline void ResetConfigGlobals()
{
    ConfigState = tConfigState{};
}
inline const tGlobalsResetRegistrar ConfigGlobalsRegistrar{ResetConfigGlobals};

// Who saves: the program on its own (a first run, the user picker, the privacy notice, the
// controller sync) or the user's own save of the settings screen.
enum class tConfigSaver {
    Program,
    User
};

// An in-memory INI file: sections and keys in insertion order (names compare without regard
// to case), written back as a whole. WriteBool writes "True" / "False".
class tMyMemIniFile
{
public:
    explicit tMyMemIniFile(QString fileName) : fileName_(std::move(fileName)) {}
    void Clear() { sections_.clear(); }
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    void WriteInteger(const QString& Section, const QString& Ident, qint64 Value);
    void WriteBool(const QString& Section, const QString& Ident, bool Value);
    // The file text: per section "[name]", its "key=value" lines and an empty line, each line
    // ended by CR LF, encoded as UTF-8 without byte-order mark.
    QByteArray ToBytes() const;
    // Replaces the file atomically; raises EWriteError / EFCreateError on failure.
    void UpdateFile() const;

private:
    struct IniSection
    {
        QString Name;
        QList<QPair<QString, QString>> Keys;
    };
    QString fileName_;
    QList<IniSection> sections_;
};

QString ConfigFileName(); // ProgramDir + "TGX.cfg"

// Writes the whole file from Settings (in ConfigFileEncoding); clears Changed, sets Saved.
// Returns Reload: True when NestMovies or UseMoviePosters differs from BackupSettings. While
// ConfigFileUnreadable is set only the user's save writes the file.
bool TGXConfigSave(tConfigSaver by = tConfigSaver::Program);
// The file text that TGXConfigSave writes for S (SelUser supplies LastUserID).
QByteArray ConfigFileBytes(const tSettings& S, std::int32_t selUser);

// Resets Settings to the defaults, finds the installed players, reads the file (or, when
// there is none, prepares the first run and writes a new file) and sets the working copies.
// A value that does not parse keeps its default; the fault is shown as "[LoadConfig] Class:
// message" and the reading goes on. A file without any setting it can read is shown as the
// load's fault (and written to the error log), keeps the defaults and sets
// ConfigFileUnreadable; the program goes on. Returns False only when the file could not be
// opened or read.
bool LoadConfig();
// Applies configuration text to S (the reader alone, without reset, probe or working copies).
// Faults of single values are appended to faults as "Class: message". Returns the number of
// lines that carried one of the file's keys.
int ReadConfigText(const QString& text, tSettings& S, QStringList* faults);
// Decodes the file bytes: a byte-order mark selects the encoding, otherwise UTF-8. The
// encoding found goes to *encoding when given.
QString DecodeConfigBytes(const QByteArray& bytes, tConfigFileEncoding* encoding = nullptr);
// The writer's UTF-8 bytes in the given encoding (with its byte-order mark when it has one).
QByteArray EncodeConfigBytes(const QByteArray& utf8, const tConfigFileEncoding& encoding);

// The save path: TGXConfigSave, the selected user's preferences when a controller is used,
// the working copies and the side effects of changed settings. Faults are shown as
// "[SaveConfig] Class: message" and swallowed. The settings screen's save passes
// tConfigSaver::User.
void SaveConfig(tConfigSaver by = tConfigSaver::Program);
// Sets the working copies (QHBShareDir, DebugLogging, PerfMon, CreateEpiFiles) and the timers
// from Settings.
void SetWorkingCopies();

// Finds the installed video players into S (never stored): each program on PATH or below
// optRoot. Players without a Linux program stay empty.
void FindInstalledPlayers(tSettings& S, const QString& optRoot = QStringLiteral("/opt"));
// The program that mounts disc images (udisksctl on PATH), empty when absent.
QString FindDiscImageMounter();
// Base names of the language files (Languages/*.json, files only), sorted.
QStringList AvailableLanguages();
// The folders of the program files ("Languages/", "Skins/", "Cover Profiles/", "Links/") that the
// program folder lacks, and the message that names them (Folder: the program folder).
QStringList MissingProgramFolders();
QString MissingProgramFoldersText(const QString& Folder, const QStringList& Missing);
