#pragma once
#include "controller/engine/ExportEngine.h"
#include <QString>
