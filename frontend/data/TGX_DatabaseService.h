#pragma once
// The background loads and saves of the front end's data files: movie and music databases,
// and the translations.
#include "frontend/data/TGX_ServiceSlot.h"

class tDatabaseService
{
public:
    static constexpr const char* ServiceName = "Databases";
    virtual ~tDatabaseService() = default;

    virtual void StartMovieDBLoader() = 0;
    virtual void StartMusicDBLoader() = 0;
    virtual void StartTranslationLoader() = 0;
    virtual void UpdateLocalMovieDB() = 0; // starts the save thread
};

inline tDatabaseService& Databases() { return ServiceInForce<tDatabaseService>(); }
