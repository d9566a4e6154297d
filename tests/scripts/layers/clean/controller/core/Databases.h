#pragma once
#include "controller/engine/ExportEngine.h"
#include <QtCore/QString>
