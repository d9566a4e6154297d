#pragma once
#include "controller/core/Databases.h"
#include "ipc/Mailslot.h"
