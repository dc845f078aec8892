// A file that SQL_FILE, ZIP's unpacking onto a folder that is there or ZIP's packing over
// an archive that is there puts in the place of a file stays what that file was to
// others, whatever would make a rename change it.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "kk_bind_mount.h"
#include "kk_replaced_file.h"
#include "kk_replaced_writer.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// Who can make a case: root passes every permission check, and only root mounts a file or
// gives one to another user or group.
enum class runs_as { anyone, root, ordinary_user };

bool runs_here_b(runs_as who) {
    return who == runs_as::anyone || (who == runs_as::root) == (::geteuid() == 0);
}

class replaced_file_rights : public ::testing::TestWithParam<kk_test_db::product> {};

}  // namespace

TEST_P(replaced_file_rights, a_replaced_file_stays_what_it_was_to_others) {
    KK_REQUIRE_TEST_DB(GetParam());
    // Each statement with the old content the file it replaces is made with and the new
    // content, which the file holds afterwards (for ZIP's packing, its archive's one file).
    struct writer_case {
        kk_replaced_writer writer;
        QByteArray old_content;
        QByteArray new_content;
    };
    const writer_case writers[] = {
        {kk_sql_file_writer("SELECT 1 AS N,'a,b' AS T UNION ALL SELECT 2,'c' ORDER BY 1"), "0,kept\n",
         "1,\"a,b\"\n2,c\n"},
        {kk_zip_onto_a_folder, "old a", "new a"},
        {kk_zip_over_an_archive, "old a", "new a"},
    };
    // What the file is made to be before the statement runs; seen: another name, under the
    // home, where the new content must show too.
    using make_fn =
        std::function<void(kk_replaced_window & w, const QString& target, std::unique_ptr<kk_bind_mount>& mount)>;
    struct rights_case {
        const char* label;
        runs_as who;
        make_fn make;
        const char* seen;
    };
    const auto rights = [](mode_t mode) -> make_fn {
        return [mode](kk_replaced_window&, const QString& target, std::unique_ptr<kk_bind_mount>&) {
            ASSERT_EQ(::chmod(encoded(target).constData(), mode), 0);
        };
    };
    const rights_case cases[] = {
        {"its group may read", runs_as::anyone, rights(0640), nullptr},
        // The staged content is read back as its owner: a target its owner may not read
        // must not keep its new content out.
        {"its owner may write but not read", runs_as::anyone, rights(0200), nullptr},
        {"its owner and group may write, neither read", runs_as::anyone, rights(0220), nullptr},
        {"its owner may write and search, not read", runs_as::anyone, rights(0300), nullptr},
        {"a second name", runs_as::anyone,
         [](kk_replaced_window& w, const QString& target, std::unique_ptr<kk_bind_mount>&) {
             ASSERT_EQ(::link(encoded(target).constData(), encoded(w.home.path("other")).constData()), 0);
         },
         "other"},
        {"an access list that names a user and shuts the group out", runs_as::anyone,
         [](kk_replaced_window&, const QString& target, std::unique_ptr<kk_bind_mount>&) {
             ASSERT_EQ(::chmod(encoded(target).constData(), 0640), 0);
             ASSERT_EQ(s(kk_access_list_s(target, "u:daemon:r--,g::---")), "");
         },
         nullptr},
        {"another extended attribute", runs_as::anyone,
         [](kk_replaced_window&, const QString& target, std::unique_ptr<kk_bind_mount>&) {
             ASSERT_EQ(::setxattr(encoded(target).constData(), "user.kk_origin", "kept", 4, 0), 0)
                 << std::strerror(errno);
         },
         nullptr},
        {"a folder the user may not add to", runs_as::ordinary_user,
         [](kk_replaced_window&, const QString& target, std::unique_ptr<kk_bind_mount>&) {
             ASSERT_EQ(::chmod(encoded(target.left(target.lastIndexOf('/'))).constData(), 0555), 0);
         },
         nullptr},
        {"a file mounted at the name", runs_as::root,
         [](kk_replaced_window& w, const QString& target, std::unique_ptr<kk_bind_mount>& mount) {
             ASSERT_TRUE(QFile::copy(target, w.home.path("mounted")));
             mount = std::make_unique<kk_bind_mount>(w.home.path("mounted"), target);
             ASSERT_TRUE(mount->mounted()) << s(mount->why);
         },
         "mounted"},
        {"another owner", runs_as::root,
         [](kk_replaced_window&, const QString& target, std::unique_ptr<kk_bind_mount>&) {
             ASSERT_EQ(::chown(encoded(target).constData(), 65534, uid_t(-1)), 0);
         },
         nullptr},
        {"another group", runs_as::root,
         [](kk_replaced_window&, const QString& target, std::unique_ptr<kk_bind_mount>&) {
             ASSERT_EQ(::chown(encoded(target).constData(), uid_t(-1), 65534), 0);
         },
         nullptr},
    };
    for (const writer_case& made : writers) {
        const kk_replaced_writer& writer = made.writer;
        for (const rights_case& c : cases) {
            if (!runs_here_b(c.who))
                continue;
            SCOPED_TRACE(std::string(writer.label) + ", " + c.label);
            kk_replaced_window w(GetParam());
            const QString stage = w.home.path("stage");
            ASSERT_TRUE(QDir().mkpath(stage));
            const kk_temp_folder staged_there(stage);
            writer.make(w, made.old_content, made.new_content);
            const QString target = w.tmp(writer.target);
            std::unique_ptr<kk_bind_mount> mount;  // goes before the window's home
            c.make(w, target, mount);
            if (HasFatalFailure())
                return;
            const kk_file_face before = kk_file_face_of(target);
            const QStringList names = kk_names_below(w.home.path("K/TMP"));

            EXPECT_EQ(w.run(writer.statement), 0) << s(w.z->error_text);
            EXPECT_EQ(kk_file_face_of(target), before);
            // Read as its owner once its face is compared.
            ::chmod(encoded(target).constData(), (before.mode & 07777) | S_IRUSR);
            EXPECT_EQ(kk_replaced_content_yx(target, writer.archive), made.new_content);
            if (c.seen) {
                EXPECT_EQ(kk_replaced_content_yx(w.home.path(c.seen), writer.archive), made.new_content);
            }
            EXPECT_EQ(kk_names_below(w.home.path("K/TMP")), names);
            EXPECT_EQ(kk_names_below(stage), QStringList());
            // The home goes with its folders.
            ::chmod(encoded(target.left(target.lastIndexOf('/'))).constData(), 0755);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(servers, replaced_file_rights,
                         ::testing::Values(kk_test_db::postgresql, kk_test_db::mariadb),
                         [](const ::testing::TestParamInfo<kk_test_db::product>& info) {
                             return std::string(info.param == kk_test_db::postgresql ? "postgresql" : "mariadb");
                         });
