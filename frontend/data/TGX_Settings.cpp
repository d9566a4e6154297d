#include "TGX_Settings.h"

namespace {

template <typename E, std::size_t N>
bool readByName(const QString& name, const std::array<const char*, N>& names, E& out)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i])) {
            out = static_cast<E>(i);
            return true;
        }
    }
    return false;
}

template <typename E, std::size_t N>
QString nameOf(E v, const std::array<const char*, N>& names)
{
    const auto i = static_cast<std::size_t>(v);
    return i < N ? QString::fromLatin1(names[i]) : QString();
}

constexpr std::array<const char*, 9> kPlayers = {
    "PDVD", "MPCHC", "MPCBE", "DVDFab", "JRiver", "VLC", "PotPlayer", "TMT", "W10MTV"};
constexpr std::array<const char*, 3> kPDVDLP = {"PowerDVD", "PowerDVDCinema", "PowerCinema"};
constexpr std::array<const char*, 14> kSort = {
    "SortTitleAsc", "SortTitleDes", "SortStarsAsc", "SortStarsDes", "SortRuntimeAsc",
    "SortRuntimeDes", "SortProdYearAsc", "SortProdYearDes", "SortReleasedAsc",
    "SortReleasedDes", "SortAddedAsc", "SortAddedDes", "SortColNumAsc", "SortColNumDes"};
constexpr std::array<const char*, 7> kMediaType = {
    "mtNotSet", "mtMovie", "mtTV", "mtMusic", "mtDoc", "mtOther", "mtCols"};
constexpr std::array<const char*, 4> kVerbose = {"vtSilent", "vtQuiet", "vtVerbose", "vtDebug"};

} // namespace

TDateTime NeverSyncedDateTime()
{
    static const TDateTime never = EncodeDelphiDate(1753, 1, 1);
    return never;
}

tLink& tLinks::Slot(int n)
{
    return const_cast<tLink&>(static_cast<const tLinks*>(this)->Slot(n));
}

const tLink& tLinks::Slot(int n) const
{
    switch (n) {
#define TGX_LINK_CASE(nn) case (1##nn - 100): return Link##nn;
        TGX_LINK_SLOTS(TGX_LINK_CASE)
#undef TGX_LINK_CASE
    default: break;
    }
    throw std::out_of_range("link slot out of range");
}

void BuildDefaultLinks(tLinks& L)
{
    for (int n = 1; n <= tLinks::Count; ++n) L.Slot(n) = tLink();
    const QString none;
    AddLink(L.Link01, QStringLiteral("6f51"), tLinkTypes::ltNone, QStringLiteral("Amazon Prime Video"), none, none, none);
    AddLink(L.Link02, QStringLiteral("dbd5"), tLinkTypes::ltNone, QStringLiteral("Disney+"), none, none, none);
    AddLink(L.Link03, QStringLiteral("401f"), tLinkTypes::ltNone, QStringLiteral("ESPN+"), none, none, none);
    AddLink(L.Link04, QStringLiteral("719f"), tLinkTypes::ltNone, QStringLiteral("HDHomeRun (Win10 App)"), none, none, none);
    AddLink(L.Link06, QStringLiteral("ba42"), tLinkTypes::ltNone, QStringLiteral("Netflix (Win10 App)"), none, none, none);
    AddLink(L.Link08, QStringLiteral("b568"), tLinkTypes::ltNone, QStringLiteral("Pandora Music (Win10 App)"), none, none, none);
    // The doorbell has no desktop program here: the desktop opener shows its web dashboard.
    AddLink(L.Link09, none, tLinkTypes::ltCustom_App, QStringLiteral("Ring Doorbell (Win10 App)"),
            QStringLiteral("Ring"), QStringLiteral("/usr/bin/xdg-open"),
            QStringLiteral("https://account.ring.com/account/dashboard"));
    AddLink(L.Link10, QStringLiteral("729c"), tLinkTypes::ltNone, QStringLiteral("Steam (Big Picture mode)"), none, none, none);
    // A home server on the local network, reached by its host name.
    AddLink(L.Link11, none, tLinkTypes::ltCustom_URL, QStringLiteral("Tower"), QStringLiteral("Unraid"),
            QStringLiteral("http://tower/Main"), QStringLiteral("Tower"));
}

void ResetSettingsToDefaults(tSettings& S)
{
    tSettings d;                                   // defaults of every field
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

QString PlayersName(tPlayers v) { return nameOf(v, kPlayers); }
bool ReadPlayers(const QString& name, tPlayers& out) { return readByName(name, kPlayers, out); }
QString PDVDLPName(tPDVDLP v) { return nameOf(v, kPDVDLP); }
bool ReadPDVDLP(const QString& name, tPDVDLP& out) { return readByName(name, kPDVDLP, out); }
QString SortName(tSort v) { return nameOf(v, kSort); }
bool ReadSort(const QString& name, tSort& out) { return readByName(name, kSort, out); }
QString MediaTypeName(tMediaType v) { return nameOf(v, kMediaType); }
bool ReadMediaType(const QString& name, tMediaType& out) { return readByName(name, kMediaType, out); }
QString VerboseTypesName(tVerboseTypes v) { return nameOf(v, kVerbose); }
bool ReadVerboseTypes(const QString& name, tVerboseTypes& out) { return readByName(name, kVerbose, out); }
