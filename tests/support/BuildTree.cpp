/*
 * Resolves paths against the parent of the test program's folder, recording a non-fatal failure
 * unless a directory or executable file is there.
 */
#include "tests/support/BuildTree.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString BuildTreeFile(const QString& relative)
{
    const QString path = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../" + relative);
    const QFileInfo fi(path);
    if (!fi.isDir() && !(fi.isFile() && fi.isExecutable()))
        ADD_FAILURE() << "not in the build: " << path.toStdString();
    return path;
}
