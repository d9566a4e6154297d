#pragma once
#include "Databases.h"
#include "controller/engine/ExportEngine.h"
#include <QTcpServer>
