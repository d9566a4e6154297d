#pragma once
#include "Mailslot.h"
#include <QSystemTrayIcon>
