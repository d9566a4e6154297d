#include "Logging.h"
#include "Names.inc"
#include "TGX_Version.h"
#include <gtest/gtest.h>
