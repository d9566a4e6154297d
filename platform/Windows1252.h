#pragma once
// Text in the Windows-1252 code page, the one Windows programs in Western languages write
// files in: Latin-1 except for the bytes 0x80 to 0x9F, which hold "€", "‚", "ƒ", "„", "…",
// "†", ... "Ÿ". The five bytes that code page leaves undefined keep their Latin-1 meaning.
#include <QByteArrayView>
#include <QString>

QString FromWindows1252(QByteArrayView Bytes);
