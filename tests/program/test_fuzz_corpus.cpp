// Replays the compiler's fuzz corpus (tests/fuzz/corpus, kept by scripts/fuzz.sh):
// every input, those that once crashed, hung or tripped a sanitizer included, compiles
// or fails with a message and the abort status, under the sanitizers of this build.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "kk_program_text.h"
#include "kk_test_home.h"
#include "kk_test_print.h"

TEST(fuzz_corpus, every_input_compiles_or_fails_with_a_message) {
    const QDir corpus(QString(KK_FIXTURES_DIR) + "/../fuzz/corpus");
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << corpus.path().toStdString();
    // One context for the whole replay, as the fuzz target has.
    kk_test_home home;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const kk_program_text result = kk_program_text::compile(home.z, file.readAll());
        if (!result.ok) {
            EXPECT_FALSE(result.error.isEmpty());
            EXPECT_EQ(result.status, 9);
        }
    }
}
