#pragma once
#include "controller/server/Server.h"
#include <QSystemTrayIcon>
