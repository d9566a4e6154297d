#pragma once
// The pictures of the default skin folder "TGX Default", by file name.
#include <QImage>
#include <QStringList>
#include <functional>

namespace ui::skin {

struct SkinFile
{
    QString Name; // file name inside the skin folder
    std::function<bool(const QString& path)> Write;
};

QList<SkinFile> DefaultSkinFiles();
// The skin's plain panel: a dark rounded rectangle with a light edge.
QImage PanelPicture(int w, int h, qreal radius = 18);
// The remote mapper's 32 x 32 pictures: "ArrowUp", "ArrowDown", "Delete" and their
// highlighted forms (the name + "Sel").
QImage RemoteMapperPicture(const QString& Name);
// Writes every file into folder (created when missing); returns the names that failed.
QStringList WriteDefaultSkin(const QString& folder);

} // namespace ui::skin
