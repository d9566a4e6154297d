#pragma once
#include "shared/Logging.h"
