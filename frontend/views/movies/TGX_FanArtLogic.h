#pragma once
// What the fan-art details screen shows, as plain functions over the library records: the
// details panel's texts, the menu line, the similar-titles rule, the cast rows and the
// audio badges' places and picture names.
#include "shared/TGX_Types_Shared.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class tTranslations;

// ---- details panel ----------------------------------------------------------------------------
// "mm/dd/yyyy" from the stored "yyyymmdd"; empty for the no-date values "99990101" and
// "17530101" and for a text too short to hold a date.
QString FanArtDateText(const QString& ReleaseDate);
// "<date>, <runtime> min, <genres>", or without the date part when there is no date.
QString DateRuntimeGenreText(const tTitle& T);
// The location and path lines.
struct tLocationTexts
{
    QString Location, Path;
    bool operator==(const tLocationTexts&) const = default;
};
tLocationTexts LocationTexts(const tTitle& T, const QList<tTitle>& Library, const tTranslations& Tr);
struct tCodecTexts
{
    QString Big, Small;
    bool operator==(const tCodecTexts&) const = default;
};
tCodecTexts CodecTexts(const QString& Format, tDiscTypes DiscType);
struct tFpsTexts
{
    QString Int, Dec;
    bool operator==(const tFpsTexts&) const = default;
};
tFpsTexts FpsTexts(const QString& FPS);
// Every ":" becomes " : ".
QString AspectRatioText(const QString& AspectRatio);
// Every "&" doubled, so that it shows as itself.
QString Ampersands(const QString& S);

// ---- menu bar ----------------------------------------------------------------------------------
// The small-font line of panel names around the selected one (Names: the seven names);
// SelectedWidth: the width of the selected name at 90 pt.
QString FanArtMenuLine(const QStringList& Names, int Panel, double SelectedWidth);
// The menu bar click: the new panel and row.
struct tMenuClick
{
    int Panel = 0, Row = 0;
    bool operator==(const tMenuClick&) const = default;
};
tMenuClick MenuBarClick(int Panel, int Row, double X, int SelectedNameLength, double SelectedLabelX);

// ---- similar titles ---------------------------------------------------------------------------
// Whether a candidate's rating may stand beside a title of rating Shown.
bool SimilarRatingAllowed(int Shown, int Candidate);
bool GenresMatch(const tTitle& A, const tTitle& B, bool Exact);
bool ActorsOrCrewMatch(const tTitle& A, const tTitle& B);
QList<int> FindSimilarMovies(const QList<tTitle>& Library, int T, bool UnwatchedOnly);
inline constexpr int kMaxSimilarCovers = 33;

// One step (1..10) of the strip's focus animation.
struct tStripStep
{
    double GlowOpacity = 0;
    bool GlowMoved = false; // stands at the new place from step 6
    QRectF Focused;         // the newly focused cover
    QRectF Previous;        // the cover losing the focus (when it differs)
    double FrameX = 0;      // the strip's X, when it slides
    bool operator==(const tStripStep&) const = default;
};
tStripStep StripAnimationStep(int PrevCol, int Col, int Step);

// ---- cast and crew ------------------------------------------------------------------------------
struct tCastRow
{
    int Index = 0; // running index in its column
    QString Name, Role;
    bool operator==(const tCastRow&) const = default;
};
// Rows first .. last of the window around FARow (last may lie beyond the list's end).
struct tRowWindow
{
    int First = 0, Last = -1;
    bool Contains(int r) const { return r >= First && r <= Last; }
};
tRowWindow ActorWindow(int FARow, int Actors);
tRowWindow CrewWindow(int FARow);
// Every crew member with its running index over the eight lists and its job's text.
QList<tCastRow> CrewRows(const tCrew& C, const tTranslations& Tr);
int CrewCount(const tCrew& C);
QString CastHeaderText(const tTranslations& Tr);
// The photo's file name for a person ("Photos/" + this + ".jpg"); empty when refused.
QString PhotoFileName(const QString& Name);

// ---- audio and subtitles -------------------------------------------------------------------------
// A name from metadata as the base of a picture file; empty when refused (separator or "..").
QString SafePictureName(const QString& Name);
QString AudioFormatFileName(const QString& AudioType); // without ":"
QPointF AudioBadgePos(int i);
QPointF SubtitleBadgePos(int i, double HeadingX);
double SubtitleHeadingX(int AudioTracks);
// Places of the pictures inside a badge from their picture sizes.
QRectF FormatLogoRect(const QSizeF& Picture);
QRectF AudioFlagRect(const QSizeF& Picture);
QRectF ChannelLogoRect(const QSizeF& Picture);
QRectF SubtitleFlagRect(const QSizeF& Picture);
