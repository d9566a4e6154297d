#pragma once
#include "AtomicFile.h"
#include "platform/Exceptions.h"
// #include "frontend/shell/Main.h"  (a comment, not an include)
