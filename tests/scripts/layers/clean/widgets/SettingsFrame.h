#pragma once
#include "platform/AtomicFile.h"
#include <QDialog>
