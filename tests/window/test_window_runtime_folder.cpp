// The built kxmenu started with no runtime folder set (root on a console): no warning
// from the toolkit, a private folder of mode 700 for the run, nothing left behind.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "kk_form_window.h"
#include "kk_set_up_command.h"

namespace {

std::string s(const QString& text) {
    return text.toStdString();
}

}  // namespace

TEST(window_runtime_folder, a_start_without_one_warns_nothing_and_leaves_nothing) {
    kk_form_home home;
    // What a program started by the run sees: the mode and the path of its runtime folder.
    const QString script = home.home.path("runtime.sh");
    const QString seen = home.home.path("runtime.txt");
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "#!/bin/sh\nprintf '%s %s\\n' \"$(stat -c %a \"$XDG_RUNTIME_DIR\")\" \"$XDG_RUNTIME_DIR\" >\"$1\"\n");
    }
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString run = home.program("RUN.TXT", {"PROGRAM=NOT", "BEGIN", "=EXE_WAIT{" + script + "}{" + seen + "};",
                                                 "=EXIT{0};", "DATA=A{4}", "FORM=@@@@"});
    const struct {
        const char* label;
        QStringList arguments;
        bool runs;  // whether the run's program reports its folder
    } cases[] = {
        {"the version query", {"VERSION", "VERSION"}, false},
        {"a run that ends in its BEGIN", {run, "ZZZZZZ_ABORT=NO"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(seen);
        QTemporaryDir temp;
        ASSERT_TRUE(temp.isValid());
        QList<QPair<QString, QString>> changes = {{"XDG_RUNTIME_DIR", ""},
                                                  {"TMPDIR", temp.path()},
                                                  {"KK_HOME_ROOT", home.home.root()},
                                                  {"QT_QPA_PLATFORM", "offscreen"}};
        // The run is checked for leaks as the tests are, with the same suppressions.
        if (qEnvironmentVariableIsEmpty("LSAN_OPTIONS"))
            changes.append(qMakePair(QString("LSAN_OPTIONS"),
                                     QString("suppressions=" KK_LSAN_SUPPRESSIONS ":print_suppressions=0")));
        const kk_set_up::run_result r = kk_set_up::run(QString(KK_BINARY_DIR) + "/kxmenu", c.arguments, {}, changes);
        EXPECT_EQ(r.code, 0) << s(r.err);
        EXPECT_FALSE(r.err.contains("XDG_RUNTIME_DIR")) << s(r.err);
        EXPECT_EQ(s(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(' ')), "");
        if (c.runs) {
            QFile file(seen);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << s(home.abort_lines().join('\n'));
            const QStringList words = QString::fromUtf8(file.readAll()).trimmed().split(' ');
            ASSERT_EQ(words.size(), 2);
            EXPECT_EQ(s(words.at(0)), "700");
            EXPECT_TRUE(words.at(1).startsWith(temp.path() + "/")) << s(words.at(1));
        }
    }
}
