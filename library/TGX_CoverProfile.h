#pragma once
// Cover profiles: the frames a title cover is drawn into, one per disc type, and the box-set
// template with the corners a cover is warped onto; read from a profile file or built in.
#include <QByteArray>
#include <QString>
#include <array>
#include <functional>

// One disc-type frame of a cover profile.
struct tCover
{
    bool ContainProportions = false;
    qint32 PositionY = 0, PositionX = 0;
    qint32 MaxHeight = 0, MaxWidth = 0;
    int DiscType = 0; // not set by the reader: the index in Covers says which disc type
    QString Over, Under;
    bool Loaded = false;
};

// The box-set frame of a cover profile: the template and the corners the cover is warped onto.
struct tBoxSet
{
    QString Image, MissingImage;
    qint32 TopLeftX = 0, TopLeftY = 0, TopRightX = 0, TopRightY = 0;
    qint32 BotLeftX = 0, BotLeftY = 0, BotRightX = 0, BotRightY = 0;
    bool Loaded = false;
};

struct tCoverProfile
{
    qint32 TextMarginBottom = 0, TextMarginRight = 0, TextMarginTop = 0, TextMarginLeft = 0;
    QString MissingImage;
    qint32 Height = 0, Width = 0;
    QString Name;
    std::array<tCover, 4> Covers{}; // dtDVD, dtHDDVD, dtBluray, dt4KUltraHD
    tBoxSet Boxset;
};

// Reads a profile file into Profile. The four frame flags and the box-set flag are cleared
// first; a reading error raises (EXMLDocError, EConvertError) and leaves what was read so far.
// File names that are absolute or contain ".." are kept out of the profile and reported
// through Refused.
void ReadCoverProfile(const QString& FileName, tCoverProfile& Profile,
    const std::function<void(const QString& Name)>& Refused = {});
// The same, on the document's text.
void ReadCoverProfileText(const QByteArray& Xml, tCoverProfile& Profile,
    const std::function<void(const QString& Name)>& Refused = {});
// The built-in "My Movies" profile.
tCoverProfile BuiltInMyMoviesProfile();
// A file name of a profile as a relative local path (backslashes become '/'); empty when the
// name is refused (absolute, or containing "..").
QString ProfileRelativeName(const QString& Name);
