#pragma once
#include <QMessageBox>
#include <QtWidgets/QWidget>
#include "../AtomicFile.h"
