#pragma once
#include "controller/ExportEngine.h"
