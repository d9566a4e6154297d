#pragma once
// The export engine's helpers that every engine step uses: requests to the My Movies API and
// the connection check, the run and errors logs with their banners, the engine's dates, the
// registry values of the engine, and text helpers.
#include "controller/engine/MMAPI_Connection.h"
#include "controller/engine/MMAPI_Dates.h"
#include "controller/engine/MMAPI_Logs.h"
#include "controller/engine/MMAPI_Registry.h"
#include "controller/engine/MMAPI_Request.h"
#include "controller/engine/MMAPI_Text.h"
#include "controller/engine/TGXME_LogWindow.h"
