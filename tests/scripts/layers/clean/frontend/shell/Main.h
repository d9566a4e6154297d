#pragma once
#include "SyncChooser.h"
#include "frontend/data/Vars.h"
#include "frontend/settings/Page.h"
#include "frontend/sync/Scan.h"
#include <QApplication>
