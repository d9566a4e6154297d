#pragma once
// The photo slideshows: one list of folder and album entries, kept in TGX_SlideshowDB.xml in
// the program folder. Entries are addressed by their position in the list.
#include "platform/DelphiDateTime.h"
#include "platform/GlobalsReset.h"
#include "shared/TGX_Logging.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

enum tSlideshowType : qint32 {
    sstLocal = 0,
    sstGooglePhotos = 1
};

// One slideshow. Every reader goes through the getters, every change through the setters.
class SlideshowRecord
{
public:
    tSlideshowType GetSSType() const { return FSSType; }
    void SetSSType(tSlideshowType v) { FSSType = v; }
    QString GetFolder() const { return FFolder; }
    void SetFolder(const QString& v) { FFolder = v; }
    QString GetName() const { return FName; }
    void SetName(const QString& v) { FName = v; }
    bool GetScanSubDirs() const { return FScanSubDirs; }
    void SetScanSubDirs(bool v) { FScanSubDirs = v; }
    bool GetRandom() const { return FRandom; }
    void SetRandom(bool v) { FRandom = v; }
    bool GetLoop() const { return FLoop; }
    void SetLoop(bool v) { FLoop = v; }
    qint32 GetDelay() const { return FDelay; }
    void SetDelay(qint32 v) { FDelay = v; }
    qint32 GetTransSpeed() const { return FTransSpeed; }
    void SetTransSpeed(qint32 v) { FTransSpeed = v; }
    quint32 GetBackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(quint32 v) { FBackgroundColor = v; }
    QString GetImage() const { return FImage; }
    void SetImage(const QString& v) { FImage = v; }
    qint32 GetItemsCount() const { return FItemsCount; }
    void SetItemsCount(qint32 v) { FItemsCount = v; }
    TDateTime GetExpires() const { return FExpires; }
    void SetExpires(TDateTime v) { FExpires = v; }

    bool operator==(const SlideshowRecord&) const = default;

private:
    tSlideshowType FSSType = sstLocal;
    QString FFolder;
    QString FName;
    bool FScanSubDirs = false;
    bool FRandom = false;
    bool FLoop = false;
    qint32 FDelay = 0;
    qint32 FTransSpeed = 0;
    quint32 FBackgroundColor = 0;
    QString FImage;
    qint32 FItemsCount = 0;
    TDateTime FExpires = 0;
};

using TSlideshowRecordArray = QList<SlideshowRecord>;

class TSlideshowDB
{
public:
    TSlideshowRecordArray Slideshows;
};

// The file's bytes for a list (UTF-8 with a byte-order mark, LF, two-space indent).
QByteArray SlideshowDBToXml(const TSlideshowDB& DB);
// Reads the file's bytes into DB, replacing its list when the file has one. Raises
// EXMLDocError when the text is not well-formed XML; unknown elements are ignored and a value
// that does not convert leaves its field as it was.
void SlideshowDBFromXml(const QByteArray& Bytes, TSlideshowDB& DB);

// The text of an Expires value: local time with milliseconds and the zone offset of that
// moment in whole minutes ("Z" for none).
QString SlideshowDateTimeText(TDateTime Value);
// The reverse; dates before 1900 read back as the zero date. False when the text is no date.
bool SlideshowDateTimeFromText(const QString& Text, TDateTime& Value);

// ProgramDir + "TGX_SlideshowDB.xml".
QString SlideshowDBFileName();
// Writes SlideshowDB to the file through the atomic writer (raises on failure).
void SaveSlideshowDB();
// Reads the file into SlideshowDB when it exists (raises when it cannot be read or parsed).
void ReadSlideshowDBFile();

// Reset by ResetSlideshowDBGlobals.
struct tSlideshowDBState
{
    TSlideshowDB SlideshowDB; // the configured photo slideshows
    bool SSChanged = false;   // the slideshow manager holds unsaved edits
    qint32 SSIndex = 0;       // the entry selected in the slideshow manager
};
inline tSlideshowDBState SlideshowDBState;
// The names the code uses.
inline TSlideshowDB& SlideshowDB = SlideshowDBState.SlideshowDB;
inline bool& SSChanged = SlideshowDBState.SSChanged;
inline qint32& SSIndex = SlideshowDBState.SSIndex;
// The slideshow manager's error log (set when the manager is shown; a lock-guarded text, so it
// is emptied rather than replaced).
inline TSharedString ErrorLogFileNm;

inline void ResetSlideshowDBGlobals()
{
    SlideshowDBState = tSlideshowDBState{};
    ErrorLogFileNm.clear();
}
inline const tGlobalsResetRegistrar SlideshowDBGlobalsRegistrar{ResetSlideshowDBGlobals};
