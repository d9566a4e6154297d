/*
 * Declares a single function that takes a path and returns bool.
 */
#pragma once
#include <QString>
#include <QtCore/QFile>
bool WriteAtomic(const QString& path);
