#include "AtomicFile.h"
#include "platform/Exceptions.h"
#include <QSaveFile>
