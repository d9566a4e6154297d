#include "frontend/data/TGX_MCERemoteService.h"

#include "frontend/data/TGX_Settings.h"
#include "frontend/data/TGX_Vars.h"
#include "platform/ProgramDir.h"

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
        MCERegInfo = ::ConfigureMCERemote(Update, s);
    }
    void RestoreMCEDefaults() override { ::RestoreMCEDefaults(); }
};

} // namespace

std::unique_ptr<tMCERemoteService> NewMCERemoteService() { return std::make_unique<tMCERemote>(); }
