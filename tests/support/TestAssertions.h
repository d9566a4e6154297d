#pragma once
// Assertions and small values that several test programs share.
#include <QImage>
#include <QStringList>

#include <gtest/gtest.h>

// Whether want appears in have in this order (other entries may lie between).
inline ::testing::AssertionResult InOrder(const QStringList& have, const QStringList& want)
{
    int at = 0;
    for (const QString& w : want) {
        while (at < have.size() && have[at] != w)
            ++at;
        if (at == have.size())
            return ::testing::AssertionFailure() << "missing or out of order: \"" << w.toStdString() << "\"\nin:\n"
                                                 << have.join('\n').toStdString();
        ++at;
    }
    return ::testing::AssertionSuccess();
}

// A picture of one colour.
inline QImage SolidImage(int w, int h, QRgb c, QImage::Format format = QImage::Format_RGB32)
{
    QImage img(w, h, format);
    img.fill(c);
    return img;
}
