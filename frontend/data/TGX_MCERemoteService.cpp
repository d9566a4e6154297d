/*
 * Gathers the user's button settings into one record and hands it to the shared mapping functions,
 * whose result lands in MCERegInfo. An update and a restore both note the keymap file's time first
 * and compare it afterwards; a changed file and a present receiver lead to a question and then to
 * a privileged load. The hints for page 8 are worked out anew on each call.
 */
#include "frontend/data/TGX_MCERemoteService.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "shared/TGX_MCEKeymap.h"
#include "shared/TGX_MCEShortcuts.h"
#include "platform/ElevatedRunner.h"
#include "platform/ProgramDir.h"
#include "platform/Prompt.h"

#include <QFileInfo>

namespace {

class tMCERemote final : public tMCERemoteService
{
public:
    void ConfigureMCERemote(bool Update) override
    {
        tMCERemoteSettings s;
        s.ButtonLaunch = Settings.ButtonLaunch;
        s.ButtonMovie = Settings.ButtonMovie;
        s.ButtonMusic = Settings.ButtonMusic;
        s.ButtonClose = Settings.ButtonClose;
        s.Debug = Settings.Debug;
        s.ProgramFolder = ProgramDir();
        s.Version = TGXVersion;
        // Must be read before the call below, which may rewrite the file and so replace the time
        // to compare with.
        const qint64 wasWritten = KeymapTime();
        MCERegInfo = ::ConfigureMCERemote(Update, s);
        // A plain check runs at every repaint of page 8, so it must not end in a question.
        if (Update) OfferKeymapLoad(wasWritten);
    }
    void RestoreMCEDefaults() override
    {
        // Taken first for the same comparison. The :: in the next call matters: without it this
        // method would call itself endlessly.
        const qint64 wasWritten = KeymapTime();
        ::RestoreMCEDefaults();
        OfferKeymapLoad(wasWritten);
    }
    QString ShortcutButtonsLimit() override
    {
        // Both reasons can apply at once and are then joined by a space; an empty list gives the
        // empty string that means no limit.
        QStringList limits;
        if (!MCEHotKeySessionUsable()) limits.append(kNoXSession);
        if (MCEReceivers().isEmpty()) limits.append(kNoReceiver);
        return limits.join(QLatin1Char(' '));
    }

private:
    static inline const QString kNoXSession =
        QStringLiteral("The shortcut buttons need an X session: under Wayland or without a display they start nothing.");
    static inline const QString kNoReceiver = QStringLiteral("No infrared receiver is present to load the remote's keymap into.");
    static inline const QString kKeymapLoaded = QStringLiteral("The remote's keymap is loaded into the infrared receiver.");
    static inline const QString kLoadKeymap =
        QStringLiteral("The remote's keymap was written. Load it into the infrared receiver now? (This needs administrator rights.)");

    // When the keymap file was last written (0 when there is none).
    static qint64 KeymapTime() { return QFileInfo(MCEKeymapFile()).lastModified().toMSecsSinceEpoch(); }

    // A keymap written just now, with a receiver present: loaded into it when the user agrees.
    static void OfferKeymapLoad(qint64 before)
    {
        const QFileInfo keymap(MCEKeymapFile());
        // Tests for a different time, not a later one, so a file whose clock time went backwards
        // still counts as rewritten.
        if (!keymap.isFile() || keymap.lastModified().toMSecsSinceEpoch() == before || MCEReceivers().isEmpty()) return;
        if (MessageDlg(kLoadKeymap, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes) return;
        // A load that fails is shown with its reason by RunAdminVerb; one that worked is said too.
        if (RunAdminVerb(QStringLiteral("load-mce-keymap"))) ShowMessage(kKeymapLoaded);
    }
};

} // namespace

std::unique_ptr<tMCERemoteService> NewMCERemoteService() { return std::make_unique<tMCERemote>(); }
