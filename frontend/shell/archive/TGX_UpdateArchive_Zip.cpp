// The update-archive module: the program update's zip archive extracted with libzip.
#include "frontend/shell/TGX_UpdateArchiveModule.h"

#include <QFile>
#include <QHash>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool SafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    for (const QString& part : name.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

bool Extract(const QString& Zip, const QString& Dir, const QStringList& Names, QString& Error)
{
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(Zip).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    if (!za) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        Error = QStringLiteral("Not a readable zip archive: ") + QString::fromUtf8(zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return false;
    }
    struct Closer
    {
        zip_t* z;
        ~Closer() { zip_discard(z); }
    } closer{za};

    // Every entry must be one of the list, and every name of the list must be there.
    const zip_int64_t n = zip_get_num_entries(za, 0);
    QHash<QString, zip_uint64_t> index;
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        const QString name = raw ? QString::fromUtf8(raw) : QString();
        if (name.endsWith(QLatin1Char('/')) && SafeEntryName(name.chopped(1)))
            continue; // a folder entry writes nothing
        if (!SafeEntryName(name) || !Names.contains(name)) {
            Error = QStringLiteral("The archive holds an entry that is not part of the update: ") + name;
            return false;
        }
        index.insert(name, zip_uint64_t(i));
    }
    for (const QString& name : Names)
        if (!index.contains(name)) {
            Error = QStringLiteral("The archive lacks ") + name;
            return false;
        }

    // Each entry to a temporary file first; the targets are replaced only once all are out.
    QStringList temps;
    auto dropTemps = [&] {
        for (const QString& t : temps)
            QFile::remove(t);
    };
    for (const QString& name : Names) {
        const QString target = Dir + name;
        const QString temp = target + QStringLiteral(".new");
        zip_file_t* zf = zip_fopen_index(za, index.value(name), 0);
        if (!zf) {
            Error = QStringLiteral("Cannot read ") + name + QStringLiteral(": ") + QString::fromUtf8(zip_strerror(za));
            dropTemps();
            return false;
        }
        // A file left under the temporary name (a link above all) is removed, never followed:
        // the temporary file is created anew and only opened when this call made it.
        const QByteArray tempPath = QFile::encodeName(temp);
        ::unlink(tempPath.constData());
        const int fd = ::open(tempPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
        QFile out;
        temps << temp;
        if (fd < 0 || !out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            const QString why = fd < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : out.errorString();
            if (fd >= 0)
                ::close(fd);
            else
                temps.removeLast(); // not made here: not ours to remove
            zip_fclose(zf);
            Error = QStringLiteral("Cannot write ") + temp + QStringLiteral(": ") + why;
            dropTemps();
            return false;
        }
        char buffer[65536];
        bool ok = true;
        for (;;) {
            const zip_int64_t got = zip_fread(zf, buffer, sizeof buffer);
            if (got < 0) {
                Error = QStringLiteral("Cannot read ") + name + QStringLiteral(": ") + QString::fromUtf8(zip_file_strerror(zf));
                ok = false;
                break;
            }
            if (got == 0)
                break;
            if (out.write(buffer, got) != got) {
                Error = QStringLiteral("Cannot write ") + temp + QStringLiteral(": ") + out.errorString();
                ok = false;
                break;
            }
        }
        zip_fclose(zf);
        ok = ok && out.flush() && ::fsync(out.handle()) == 0;
        out.close();
        if (!ok) {
            if (Error.isEmpty())
                Error = QStringLiteral("Cannot write ") + temp;
            dropTemps();
            return false;
        }
        QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    }
    // Each target is replaced in one step: there is no moment without a program file.
    for (int i = 0; i < Names.size(); ++i) {
        const QString target = Dir + Names.at(i);
        if (::rename(QFile::encodeName(temps.at(i)).constData(), QFile::encodeName(target).constData()) != 0) {
            Error = QStringLiteral("Cannot replace ") + target + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
            dropTemps();
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" Q_DECL_EXPORT tExtractUpdateArchive TGX_UpdateArchiveModule(int Version)
{
    return Version == kUpdateArchiveModuleVersion ? &Extract : nullptr;
}
