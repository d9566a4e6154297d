#pragma once
#include "controller/server/Server.h"
#include <QSystemTrayIcon>
#include "widgets/SettingsFrame.h"
