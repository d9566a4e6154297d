#pragma once
#include "library/MovieDB.h"
#include "ipc/Mailslot.h"
