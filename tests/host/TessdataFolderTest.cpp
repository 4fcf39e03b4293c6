/*
 * Checks where the text recognition models are looked for and which of them are listed. The folder
 * lookup reads TESSDATA_PREFIX from the process environment, so tests that change it do so through
 * a scoped object that puts the old value back. The listing is given its folder directly and runs
 * on dummy files, as it goes by names and file kind.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "host/TessdataFolder.h"
#include "support/TestSupport.h"

namespace {

using testing_support::makeTempDir;
using testing_support::writeFile;

// Points TESSDATA_PREFIX at a folder for one test.
class ScopedTessdataPrefix final {
public:
    explicit ScopedTessdataPrefix(const QString& prefix) : m_saved(qgetenv("TESSDATA_PREFIX")) {
        qputenv("TESSDATA_PREFIX", QFile::encodeName(prefix));
    }
    ~ScopedTessdataPrefix() {
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing, so each state is restored as it was.
        if (m_saved.isNull())
            qunsetenv("TESSDATA_PREFIX");
        else
            qputenv("TESSDATA_PREFIX", m_saved);
    }
    Q_DISABLE_COPY_MOVE(ScopedTessdataPrefix)

private:
    QByteArray m_saved;
};

TEST(TessdataFolder, FindsTheInstalledEnglishModel) {
    EXPECT_TRUE(QFile::exists(host::tessdataDirectory() + QStringLiteral("/eng.traineddata")));
}

TEST(TessdataFolder, TessdataPrefixIsHonouredWhileItHoldsTheEnglishModel) {
    // Asked before the variable changes, as the answer the fallback must return to.
    const QString system = host::tessdataDirectory();
    const QString prefix = makeTempDir(QStringLiteral("prefix"));
    QDir().mkpath(prefix + QStringLiteral("/tessdata"));
    QFile::link(system + QStringLiteral("/eng.traineddata"),
                prefix + QStringLiteral("/tessdata/eng.traineddata"));
    {
        // Ends with the block, so the second prefix below starts from the original environment.
        ScopedTessdataPrefix scoped(prefix);
        EXPECT_EQ(host::tessdataDirectory(), prefix + QStringLiteral("/tessdata"));
    }
    // A prefix without the model falls back to the system folders.
    ScopedTessdataPrefix scoped(makeTempDir(QStringLiteral("empty")));
    EXPECT_EQ(host::tessdataDirectory(), system);
}

TEST(TessdataFolder, InstalledModelsAreThePlainModelFilesOfTheFolder) {
    const QString folder = makeTempDir(QStringLiteral("tessdata"));
    // Written out of order, while the expected list is sorted. Left out are osd, the text file,
    // the name with an inner dot and the one starting with a dash.
    for (const char* name :
         {"eng.traineddata", "deu.traineddata", "chi_sim.traineddata", "osd.traineddata",
          "notes.txt", "odd.name.traineddata", "-x.traineddata"})
        ASSERT_TRUE(writeFile(folder + QLatin1Char('/') + QLatin1String(name), "model"));
    QDir().mkpath(folder + QStringLiteral("/script"));
    ASSERT_TRUE(writeFile(folder + QStringLiteral("/script/Latin.traineddata"), "model"));
    QDir().mkpath(folder + QStringLiteral("/fra.traineddata"));  // a folder, not a model

    EXPECT_EQ(
        host::installedRecognitionModels(folder),
        (QStringList{QStringLiteral("chi_sim"), QStringLiteral("deu"), QStringLiteral("eng")}));
    EXPECT_TRUE(host::installedRecognitionModels(QString()).isEmpty());
    EXPECT_TRUE(host::installedRecognitionModels(folder + QStringLiteral("/missing")).isEmpty());
}

}  // namespace
