#pragma once
#include "Mailslot.h"
#include "platform/AtomicFile.h"
