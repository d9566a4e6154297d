#pragma once
// Shared by the settings tests: the language in which every text is its own field name, and the
// comparison of an overlay model's dump with tests/frontend/settings/golden/<name>.txt
// (TGX_WRITE_GOLDEN=1 writes the files instead).
#include "frontend/settings/TGX_SettingsOverlayModel.h"
#include "shared/TGX_Translations.h"
#include "tests/support/SourceTree.h"

#include <QFile>
#include <gtest/gtest.h>

inline void UseFieldNameLanguage()
{
    auto t = std::make_shared<tTranslations>();
    for (const tTranslations::Field& f : tTranslations::Fields())
        (*t).*(f.Member) = f.FieldName;
    Translation.set(t);
}

inline void ExpectSettingsGolden(const tSettingsOverlayModel& m, const QString& name)
{
    const QString path = SourceTreeFile(QStringLiteral("tests/frontend/settings/golden/") + name + QStringLiteral(".txt"));
    if (qEnvironmentVariableIsSet("TGX_WRITE_GOLDEN")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(m.Dump().toUtf8());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(m.Dump().toStdString(), QString::fromUtf8(f.readAll()).toStdString()) << name.toStdString();
}
