#pragma once
// A temporary program folder for one test: sets TGX_PROGRAM_DIR and TGX_REGISTRY_ROOT
// to folders inside it, and restores the environment when it goes.
#include <QTemporaryDir>
#include <QString>
#include <QByteArray>

class TestProgramDir
{
public:
    TestProgramDir();
    ~TestProgramDir();
    QString path() const; // with a trailing '/'
    QString file(const QString& relative) const;
    QByteArray read(const QString& relative) const;
    void write(const QString& relative, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
    QByteArray oldProgramDir_, oldRegistryRoot_;
};
