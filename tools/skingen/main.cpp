// skingen <skin folder> [--ratings <Ratings.xml>] [--profiles <Cover Profiles folder>]
//         [--links <Links folder> [--catalogue <LinkOptions.json>]] [--languages <Languages folder>]
// Draws the default skin's pictures into the skin folder; with the options also the rating
// pictures of every region, the cover profile "TGX", the mode-bar link icons and the audio
// and flag badges of the languages folder.
#include "platform/ui/UiDefaultCoverProfile.h"
#include "platform/ui/UiDefaultSkin.h"
#include "platform/ui/UiLanguagePictures.h"
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.size() % 2 != 1) {
        std::fprintf(stderr, "usage: skingen <skin folder> [--ratings FILE] [--profiles DIR] [--links DIR [--catalogue FILE]] [--languages DIR]\n");
        return 2;
    }
    const QString skin = args.first();
    QString ratings, profiles, links, catalogue, languages;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& opt = args[i];
        const QString& val = args[i + 1];
        if (opt == QStringLiteral("--ratings"))
            ratings = val;
        else if (opt == QStringLiteral("--profiles"))
            profiles = val;
        else if (opt == QStringLiteral("--links"))
            links = val;
        else if (opt == QStringLiteral("--catalogue"))
            catalogue = val;
        else if (opt == QStringLiteral("--languages"))
            languages = val;
        else {
            std::fprintf(stderr, "skingen: unknown option %s\n", qPrintable(opt));
            return 2;
        }
    }
    QStringList failed = ui::skin::WriteDefaultSkin(skin);
    if (!ratings.isEmpty())
        failed << ui::skin::WriteRatingPictures(skin, ui::skin::ReadRegionRatings(ratings));
    if (!profiles.isEmpty())
        failed << ui::skin::WriteDefaultCoverProfile(profiles);
    if (!links.isEmpty())
        failed << ui::skin::WriteLinkIcons(links, catalogue.isEmpty() ? QStringList() : ui::skin::ReadLinkIconNames(catalogue));
    if (!languages.isEmpty())
        failed << ui::skin::WriteLanguagePictures(languages);
    for (const QString& f : failed)
        std::fprintf(stderr, "skingen: could not write %s\n", qPrintable(f));
    return failed.isEmpty() ? 0 : 1;
}
