#pragma once
#include "SyncChooser.h"
#include "frontend/data/Vars.h"
#include <QApplication>
