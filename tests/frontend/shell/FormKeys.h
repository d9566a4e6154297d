#pragma once
// Keys through the main form's dispatcher, offscreen, with the routines they reach recorded by
// the fakes. Each fixture makes the form in its SetUp.
#include "frontend/shell/TGX_Main.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <initializer_list>
#include <memory>

class FormKeysTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        form.reset();
        Fakes().Reset();
    }
    void Key(quint16 code)
    {
        QChar none(0);
        form->FormKeyDown(nullptr, code, none, 0);
    }
    // The recorded calls without those starting with one of Noise (calls most keys make).
    static QStringList CallsWithout(std::initializer_list<const char*> Noise)
    {
        QStringList out;
        for (const QString& c : Fakes().Calls)
            if (std::none_of(Noise.begin(), Noise.end(), [&c](const char* n) { return c.startsWith(QLatin1String(n)); }))
                out << c;
        return out;
    }
    std::unique_ptr<TForm1> form;
};
