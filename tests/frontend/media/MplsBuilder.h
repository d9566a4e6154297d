#pragma once
// Small Blu-ray movie playlists built in the tests.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// A playlist whose play items name Clips (clip name, codec id); each item carries Padding
// bytes after the names.
inline QByteArray BuildMpls(const QList<QPair<QString, QString>>& Clips, int Padding = 3)
{
    auto be32 = [](QByteArray& b, quint32 v) {
        b.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
    };
    auto be16 = [](QByteArray& b, quint16 v) { b.append(char(v >> 8)).append(char(v)); };
    const quint32 appInfo = 40, appInfoLength = 14;
    const quint32 playList = appInfo + 4 + appInfoLength;
    QByteArray b("MPLS0200");
    be32(b, playList);
    be32(b, 0); // marks: unused
    be32(b, 0); // extension data: none
    b.append(QByteArray(20, '\0'));
    be32(b, appInfoLength);
    b.append(QByteArray(int(appInfoLength), '\0'));
    QByteArray items;
    for (const auto& c : Clips) {
        be16(items, quint16(9 + Padding));
        items.append(c.first.toLatin1()).append(c.second.toLatin1()).append(QByteArray(Padding, '\0'));
    }
    be32(b, quint32(6 + items.size()));
    be16(b, 0);
    be16(b, quint16(Clips.size()));
    be16(b, 0);
    b.append(items);
    return b;
}
