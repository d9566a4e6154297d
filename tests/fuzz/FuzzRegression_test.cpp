// Every seed (fuzz/corpus/<target>/) and every input that once failed (fuzz/regressions/
// <target>/) through the same bodies the fuzz targets run.
#include "fuzz/targets/FuzzTargets.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// Written by RecordFailure and read by the fixture. It sits at file scope because the handler is
// passed as a bare function and has no fixture object to reach.
QStringList g_failures;

void RecordFailure(const char* what) { g_failures.append(QString::fromUtf8(what)); }

void QuietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

QString FuzzDir() { return QStringLiteral(TGX_FUZZ_DIR); }

QStringList InputFiles(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files.append(it.next());
    // QDirIterator promises no order, so sorting keeps runs and their failure lists comparable
    // between machines.
    files.sort();
    return files;
}

} // namespace

// Test names and failure messages show the target's name.
inline void PrintTo(const FuzzTarget& t, std::ostream* os) { *os << t.Name; }

namespace {
class FuzzRegression : public ::testing::TestWithParam<FuzzTarget>
{
protected:
    void SetUp() override
    {
        g_failures.clear();
        SetFuzzFailHandler(RecordFailure);
        previous_ = qInstallMessageHandler(QuietMessages);
    }
    void TearDown() override
    {
        // Undoes SetUp, so neither the silenced Qt messages nor the recording handler carries over
        // into tests that run later in the same program.
        qInstallMessageHandler(previous_);
        SetFuzzFailHandler(nullptr);
    }
    // Runs every file of the folder; returns how many there were.
    int RunFolder(const QString& folder)
    {
        const QStringList files = InputFiles(folder);
        for (const QString& file : files) {
            QFile f(file);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
            const QByteArray bytes = f.readAll();
            // Cleared for each file, so a recorded failure is reported under the name of the input
            // that caused it. The checks are EXPECT, not ASSERT, so one bad input does not hide
            // the ones after it.
            g_failures.clear();
            EXPECT_EQ(GetParam().Body(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), 0)
                << file.toStdString();
            for (const QString& failure : g_failures)
                ADD_FAILURE() << file.toStdString() << ": " << failure.toStdString();
        }
        return int(files.size());
    }

    TestProgramDir programDir_;
    QtMessageHandler previous_ = nullptr;
};

TEST_P(FuzzRegression, SeedsAndFormerFailuresRunClean)
{
    const QString name = QString::fromLatin1(GetParam().Name);
    const int seeds = RunFolder(FuzzDir() + QStringLiteral("/corpus/") + name);
    // The count is dropped here: a target may have no regressions folder or an empty one, while
    // the corpus must hold at least one seed.
    RunFolder(FuzzDir() + QStringLiteral("/regressions/") + name);
    EXPECT_GT(seeds, 0) << "no seed inputs for " << name.toStdString();
    // The empty input is always worth a run.
    g_failures.clear();
    // A literal gives the body a valid, non-null pointer along with size 0.
    EXPECT_EQ(GetParam().Body(reinterpret_cast<const uint8_t*>(""), 0), 0);
    EXPECT_TRUE(g_failures.isEmpty()) << g_failures.join(u'\n').toStdString();
}

// The target's name becomes part of the test name, so GoogleTest needs it to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, ::testing::ValuesIn(FuzzTargets().begin(), FuzzTargets().end()),
    [](const ::testing::TestParamInfo<FuzzTarget>& info) { return std::string(info.param.Name); });

// A folder named after no target would never run.
TEST(FuzzCorpus, EveryFolderBelongsToATarget)
{
    QStringList names;
    for (const FuzzTarget& t : FuzzTargets()) names.append(QString::fromLatin1(t.Name));
    for (const QString& kind : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
        // A folder that does not exist yields an empty list and so passes.
        const QStringList folders = QDir(FuzzDir() + '/' + kind).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& folder : folders)
            EXPECT_TRUE(names.contains(folder)) << kind.toStdString() << "/" << folder.toStdString();
    }
}
} // namespace
