// skingen <folder>: draws the default skin's pictures into folder.
#include "platform/ui/UiDefaultSkin.h"
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen <skin folder>\n");
        return 2;
    }
    const QStringList failed = ui::skin::WriteDefaultSkin(QString::fromLocal8Bit(argv[1]));
    for (const QString& f : failed)
        std::fprintf(stderr, "skingen: could not write %s\n", qPrintable(f));
    return failed.isEmpty() ? 0 : 1;
}
