#pragma once
// The start-up notices and the user picker: the first-run language chooser, the privacy
// policy, the controller introduction and the choice of the user.
#include "frontend/data/TGX_ServiceSlot.h"

#include <QStringList>

class tStartupNoticesService
{
public:
    static constexpr const char* ServiceName = "StartupNotices";
    virtual ~tStartupNoticesService() = default;

    virtual void ShowLanguageChooser(const QStringList& languages) = 0; // list box + panel
    virtual bool LanguageChooserVisible() = 0;
    virtual void FocusLanguageList() = 0;
    virtual void ShowPrivacyPolicy() = 0;
    virtual void ShowQHBIntro() = 0;
    virtual void GetUser(bool ForcePrompt) = 0;
    virtual void ShowGetUser(bool GetPIN, bool BadPIN) = 0;
};

inline tStartupNoticesService& StartupNotices() { return ServiceInForce<tStartupNoticesService>(); }
