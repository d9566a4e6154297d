/*
 * Turns the stored member names of the configuration's enumerations into values and back, and
 * builds the default settings record with its link slots. The name functions at the end share two
 * templates that search a member table. A reset starts from a freshly constructed record, moves
 * over the few fields that survive, fills the link slots and only then replaces the caller's
 * record.
 */
#include "frontend/data/TGX_Settings.h"

namespace {

template <typename E>
bool readByName(const QString& name, E& out)
{
    // Member names compare exactly, as the configuration stores them.
    for (int i = 0; i < EnumCount<E>(); ++i) {
        if (name == QLatin1String(TEnumInfo<E>::Names[i])) {
            // The table index becomes the value, so the members must be numbered from 0 without
            // gaps, in the order of Names.
            out = static_cast<E>(i);
            return true;
        }
    }
    return false;
}

template <typename E>
QString nameOf(E v)
{
    const int i = static_cast<int>(v);
    // A value outside the table gives an empty text instead of reading past the end of Names.
    return (i >= 0 && i < EnumCount<E>()) ? QString::fromLatin1(TEnumInfo<E>::Names[i]) : QString();
}

} // namespace

tLink& tLinks::Slot(int n)
{
    return const_cast<tLink&>(static_cast<const tLinks*>(this)->Slot(n));
}

const tLink& tLinks::Slot(int n) const
{
    switch (n) {
// The slot tokens carry a leading zero, and 08 or 09 would be an invalid octal literal. Putting a
// 1 in front and subtracting 100 avoids that: 08 becomes 108 - 100 = 8.
#define TGX_LINK_CASE(nn) \
    case (1##nn - 100): return Link##nn;
        TGX_LINK_SLOTS(TGX_LINK_CASE)
#undef TGX_LINK_CASE
    default: break;
    }
    throw std::out_of_range("link slot out of range");
}

void BuildDefaultLinks(tLinks& L)
{
    // Clears all 49 slots first, so that those not filled below, such as 5, 7 and 12 to 49, hold a
    // default link whatever L held before.
    for (int n = 1; n <= tLinks::Count; ++n) L.Slot(n) = tLink();
    const QString none;
    AddLink(L.Link01, QStringLiteral("6f51"), tLinkTypes::ltNone, QStringLiteral("Amazon Prime Video"), none, none, none);
    AddLink(L.Link02, QStringLiteral("dbd5"), tLinkTypes::ltNone, QStringLiteral("Disney+"), none, none, none);
    AddLink(L.Link03, QStringLiteral("401f"), tLinkTypes::ltNone, QStringLiteral("ESPN+"), none, none, none);
    AddLink(L.Link04, QStringLiteral("719f"), tLinkTypes::ltNone, QStringLiteral("HDHomeRun (Win10 App)"), none, none, none);
    AddLink(L.Link06, QStringLiteral("ba42"), tLinkTypes::ltNone, QStringLiteral("Netflix (Win10 App)"), none, none, none);
    AddLink(L.Link08, QStringLiteral("b568"), tLinkTypes::ltNone, QStringLiteral("Pandora Music (Win10 App)"), none, none, none);
    // The doorbell app, started through the shell's application folder; kept as the stored
    // default (the launcher maps the path when it runs it).
    AddLink(L.Link09, none, tLinkTypes::ltCustom_App, QStringLiteral("Ring Doorbell (Win10 App)"),
        QStringLiteral("Ring"), QStringLiteral("%windir%\\system32\\explorer.exe"),
        QStringLiteral("shell:appsFolder\\C9B3B423.RingDoorbell_8wfdcxeq7xacm!App"));
    AddLink(L.Link10, QStringLiteral("729c"), tLinkTypes::ltNone, QStringLiteral("Steam (Big Picture mode)"), none, none, none);
    // A home server on the local network, reached by its host name.
    AddLink(L.Link11, none, tLinkTypes::ltCustom_URL, QStringLiteral("Tower"), QStringLiteral("Unraid"),
        QStringLiteral("http://tower/Main"), QStringLiteral("Tower"));
}

void ResetSettingsToDefaults(tSettings& S)
{
    // Fields not carried over below return to their initial values, including the run flags
    // Loaded, Changed, ReloadArt and Saved.
    tSettings d; // defaults of every field
    // Kept by the reset: music folders, the box-set sort and what the player probe found.
    d.MusicFolders = std::move(S.MusicFolders);
    d.DefaultBoxSort = S.DefaultBoxSort;
    d.MPCHCFilepath = std::move(S.MPCHCFilepath);
    d.MPCBEFilepath = std::move(S.MPCBEFilepath);
    d.DVDFabFilepath = std::move(S.DVDFabFilepath);
    d.VLCFilepath = std::move(S.VLCFilepath);
    d.JRFilepath = std::move(S.JRFilepath);
    d.PPFilepath = std::move(S.PPFilepath);
    d.TMTFilepath = std::move(S.TMTFilepath);
    BuildDefaultLinks(d.Links);
    S = std::move(d);
}

QString PlayersName(tPlayers v) { return nameOf(v); }
bool ReadPlayers(const QString& name, tPlayers& out) { return readByName(name, out); }
QString PDVDLPName(tPDVDLP v) { return nameOf(v); }
bool ReadPDVDLP(const QString& name, tPDVDLP& out) { return readByName(name, out); }
QString SortName(tSort v) { return nameOf(v); }
bool ReadSort(const QString& name, tSort& out) { return readByName(name, out); }
QString MediaTypeName(tMediaType v) { return nameOf(v); }
bool ReadMediaType(const QString& name, tMediaType& out) { return readByName(name, out); }
QString VerboseTypesName(tVerboseTypes v) { return nameOf(v); }
bool ReadVerboseTypes(const QString& name, tVerboseTypes& out) { return readByName(name, out); }
