// A file whose new content cannot be renamed onto it (it has other names, or its folder
// takes no new file and the content is made on another disk) gets that content written
// into it: the staged content is never open to anyone the target keeps out, and a disk
// that runs out of room keeps the old content byte for byte, also where the file system
// cannot reserve the room beforehand.
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "kk_hang_guard.h"
#include "kk_replaced_file.h"
#include "kk_replaced_writer.h"
#include "kk_small_disk.h"

namespace {

std::string s(const QString& text) { return text.toStdString(); }

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

const uid_t other_user = 65534;

// Whether the other user can open the file for reading: asked of a child that has become
// that user, so that the kernel itself answers.
bool other_user_opens_b(const QByteArray& path) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setresgid(other_user, other_user, other_user) != 0 ||
            ::setresuid(other_user, other_user, other_user) != 0)
            ::_exit(2);
        ::_exit(::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) >= 0 ? 0 : 1);
    }
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder in the system's temporary folder that every user may add to, as a shared
// temporary folder is (1777); gone with the object.
struct shared_folder {
    shared_folder() {
        QByteArray name = "/tmp/kk-shared-XXXXXX";
        if (::mkdtemp(name.data()) && ::chmod(name.constData(), 01777) == 0)
            path = QFile::decodeName(name);
    }
    ~shared_folder() {
        if (!path.isEmpty())
            QDir(path).removeRecursively();
    }
    QString path;
};

// What happened in the shared folder and in the target's folder, in the order the kernel
// saw it, watched from a thread of its own. At every event of a file in the shared folder
// it looks at that file: its mode, and whether the other user can open it.
// With lock_key, the thread holds that advisory lock on PostgreSQL until it has looked at
// the first file made in the shared folder: a query that waits for the lock keeps its
// staged file there meanwhile.
class stage_watch {
public:
    struct event {
        bool shared;  // else the target's folder
        uint32_t mask;
        QString name;
    };

    stage_watch(const QString& shared, const QString& target_folder, const char* lock_key)
        : shared_s(shared), lock_key_s(lock_key) {
        if (::pipe2(stop_fd, O_CLOEXEC) != 0)
            return;
        fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        shared_wd = ::inotify_add_watch(fd, encoded(shared).constData(),
                                        IN_CREATE | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM);
        target_wd = ::inotify_add_watch(fd, encoded(target_folder).constData(), IN_MODIFY | IN_MOVED_TO);
        std::promise<void> ready;
        std::future<void> started = ready.get_future();
        thread = std::thread([this, &ready] { run_v(ready); });
        started.wait();
    }
    ~stage_watch() { stop_v(); }

    // Reads what is still queued, then ends the thread.
    void stop_v() {
        if (!thread.joinable())
            return;
        const char byte = 0;
        if (::write(stop_fd[1], &byte, 1) != 1)
            failed += "no stop; ";
        thread.join();
        ::close(fd);
        ::close(stop_fd[0]);
        ::close(stop_fd[1]);
    }

    std::vector<event> events;
    std::vector<unsigned> modes;  // of each look that found the file
    int opened_by_other = 0;
    std::string failed;

private:
    void run_v(std::promise<void>& ready) {
        const QString connection = "test_replaced_files_copied_lock";
        if (lock_key_s) {
            QSqlDatabase db =
                kk_test_db::open(kk_test_db::postgresql, connection, "postgres", kk_test_db::admin_password_s());
            QSqlQuery q(db);
            if (!q.exec(QString("SELECT pg_advisory_lock(") + lock_key_s + ")"))
                failed += "lock not taken; ";
        }
        ready.set_value();
        bool locked = lock_key_s != nullptr;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (bool stopping = false; !stopping;) {
            pollfd waits[2] = {{fd, POLLIN, 0}, {stop_fd[0], POLLIN, 0}};
            ::poll(waits, 2, 200);
            stopping = (waits[1].revents & POLLIN) != 0;
            read_events_v();
            if (locked && (looked_at_file || std::chrono::steady_clock::now() > deadline)) {
                if (!looked_at_file)
                    failed += "no staged file while the lock was held; ";
                QSqlQuery q(QSqlDatabase::database(connection, false));
                q.exec(QString("SELECT pg_advisory_unlock(") + lock_key_s + ")");
                locked = false;
            }
        }
        if (lock_key_s) {
            QSqlDatabase::database(connection, false).close();
            QSqlDatabase::removeDatabase(connection);
        }
    }

    void read_events_v() {
        alignas(struct inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                return;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const struct inotify_event*>(buffer + at);
                const QString name = e->len > 0 ? QFile::decodeName(e->name) : QString();
                events.push_back({e->wd == shared_wd, e->mask, name});
                if (e->wd == shared_wd && !name.isEmpty())
                    look_v(encoded(shared_s + "/" + name));
                at += ssize_t(sizeof(struct inotify_event)) + e->len;
            }
        }
    }

    void look_v(const QByteArray& path) {
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0)
            return;
        looked_at_file = true;
        modes.push_back(info.st_mode);
        if (other_user_opens_b(path))
            ++opened_by_other;
    }

    QString shared_s;
    const char* lock_key_s;
    int fd = -1;
    int stop_fd[2] = {-1, -1};
    int shared_wd = -1;
    int target_wd = -1;
    bool looked_at_file = false;
    std::thread thread;
};

}  // namespace

// The staged rows in a shared temporary folder, on another disk than their target: the
// other user can never open them, they never get the target's mode (0644), and their name
// is gone before the first byte reaches the target, so that a kill during the copy leaves
// nothing behind.
TEST(replaced_file_copied, staged_content_in_a_shared_folder_is_its_owners_alone) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root opens a file as another user";
    const char* const lock_key = "4801";
    // About 3 MB of rows, after the lock that holds the query while its file is staged.
    const QString rows = QString("SELECT repeat('x', 95) || lpad(g::text, 5, '0') FROM (SELECT pg_advisory_xact_lock(") +
                         lock_key + ")) l, generate_series(1, 30000) g ORDER BY g";
    QByteArray rows_written;
    for (int g = 1; g <= 30000; ++g)
        rows_written += QByteArray(95, 'x') + QByteArray::number(g).rightJustified(5, '0') + "\n";
    const kk_replaced_writer writers[] = {
        kk_sql_file_writer(rows),
        kk_zip_over_an_archive,
    };
    for (const kk_replaced_writer& c : writers) {
        SCOPED_TRACE(c.label);
        kk_hang_guard guard(120);
        kk_replaced_window w;
        kk_small_disk disk(w.home.path("K/TMP"), 16384, 16);
        KK_REQUIRE_SMALL_DISK(disk);
        const QByteArray packed = kk_noise_yx(3 << 20);
        c.make(w, "0,kept\n", packed);
        const QString target = w.tmp(c.target);
        ASSERT_EQ(::chmod(encoded(target).constData(), 0644), 0);
        ASSERT_TRUE(disk.fill_inodes_b());
        ASSERT_EQ(::chmod(encoded(disk.folder).constData(), 0700), 0);
        const QByteArray old = kk_file_bytes_yx(target);
        shared_folder shared;
        ASSERT_FALSE(shared.path.isEmpty());
        // The check means something only where the other user reaches the shared folder.
        kk_put_file_v(shared.path + "/probe", "p");
        ASSERT_EQ(::chmod(encoded(shared.path + "/probe").constData(), 0644), 0);
        ASSERT_TRUE(other_user_opens_b(encoded(shared.path + "/probe")));
        ASSERT_TRUE(QFile::remove(shared.path + "/probe"));
        const kk_temp_folder staged_there(shared.path);

        stage_watch watch(shared.path, disk.folder, QString(c.label) == "SQL_FILE" ? lock_key : nullptr);
        const int result = w.run(c.statement);
        watch.stop_v();
        ::chmod(encoded(disk.folder).constData(), 0755);

        EXPECT_EQ(result, 0) << s(w.z->error_text);
        EXPECT_TRUE(kk_replaced_content_yx(target, c.archive) == (c.archive ? packed : rows_written))
            << "not the new content";
        EXPECT_EQ(watch.failed, "");
        EXPECT_EQ(watch.opened_by_other, 0);
        for (const unsigned mode : watch.modes)
            EXPECT_EQ(mode, S_IFREG | 0600u);
        // The staged name goes before the target is first written.
        int gone = -1;
        int first_write = -1;
        for (int i = 0; i < int(watch.events.size()); ++i) {
            const stage_watch::event& e = watch.events[size_t(i)];
            if (e.shared && (e.mask & (IN_DELETE | IN_MOVED_FROM)) && gone < 0)
                gone = i;
            if (!e.shared && (e.mask & IN_MODIFY) && e.name == c.target && first_write < 0)
                first_write = i;
        }
        EXPECT_GE(gone, 0);
        EXPECT_GE(first_write, 0);
        EXPECT_LT(gone, first_write);
        EXPECT_EQ(QDir(shared.path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        EXPECT_EQ(kk_file_face_of(target).mode, S_IFREG | 0644u);
    }
}

// On ext2, which reserves no room for a file, a target written in place on a disk
// without room for its growth keeps its old content byte for byte and the statement says
// "write error(path)"; where the room is there, the new content is stored. Both roads
// that write in place: a target with a second name (its new content staged beside it on
// the same disk), and a folder that takes no new name (the content staged on another disk).
TEST(replaced_file_copied, a_disk_that_cannot_reserve_room_keeps_the_old_content) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    const int grown = 200000;
    const kk_replaced_writer writers[] = {
        kk_sql_file_writer("SELECT REPEAT('x', " + QString::number(grown) + ")"),
        kk_zip_over_an_archive,
    };
    struct road_case {
        const char* label;
        bool second_name;  // else the folder takes no new name
        int free_pages;    // of 4 KiB, left on the disk before the statement
        bool stored;
    };
    const road_case roads[] = {
        // The staged content takes about 200 KB of the room, and the growth would need as much again.
        {"a second name, no room for the growth", true, 64, false},
        {"a second name, room for the growth", true, 160, true},
        {"no new name, no room for the growth", false, 0, false},
        {"no new name, room for the growth", false, 160, true},
    };
    for (const kk_replaced_writer& c : writers) {
        for (const road_case& road : roads) {
            SCOPED_TRACE(std::string(c.label) + ", " + road.label);
            kk_replaced_window w;
            kk_small_disk disk(w.home.path("K/TMP"), 4096, 32, kk_small_disk::file_system::ext2);
            KK_REQUIRE_SMALL_DISK(disk);
            const QByteArray packed = kk_noise_yx(grown);
            c.make(w, kk_noise_yx(8192), packed);
            const QString target = w.tmp(c.target);
            if (road.second_name) {
                ASSERT_EQ(::link(encoded(target).constData(), encoded(w.tmp("other")).constData()), 0);
            }
            ASSERT_TRUE(disk.fill_b(road.free_pages));
            if (!road.second_name) {
                ASSERT_TRUE(disk.fill_inodes_b());
            }
            const QString stage = w.home.path("stage");
            ASSERT_TRUE(QDir().mkpath(stage));
            const kk_temp_folder staged_there(stage);
            const QByteArray old = kk_file_bytes_yx(target);
            const kk_file_face before = kk_file_face_of(target);
            const QStringList names = kk_names_below(disk.folder);

            const int result = w.run(c.statement);
            EXPECT_EQ(result, road.stored ? 0 : 1) << s(w.z->error_text);
            if (road.stored) {
                EXPECT_TRUE(kk_replaced_content_yx(target, c.archive) ==
                            (c.archive ? packed : QByteArray(grown, 'x') + "\n"))
                    << "not the new content";
            } else {
                EXPECT_EQ(s(w.z->error_text), s("write error(" + target + ")"));
                EXPECT_TRUE(kk_file_bytes_yx(target) == old) << "the old content changed";
            }
            if (road.second_name) {
                EXPECT_TRUE(kk_file_bytes_yx(w.tmp("other")) == kk_file_bytes_yx(target))
                    << "the second name shows other content";
            }
            EXPECT_EQ(kk_file_face_of(target), before);
            EXPECT_EQ(kk_names_below(disk.folder), names);
            EXPECT_EQ(kk_names_below(stage), QStringList());
        }
    }
}

// On ext2, whose blocks reach its disk (an image file through a loop device) only when
// they are written back or synced, the new content is on the disk when the statement
// ends, on both roads: renamed onto the target, where a power cut after a rename of
// unsynced blocks can leave an empty or short file, and written into the target, where
// the content was staged on the same disk (a target with a second name) or on another
// (a folder that takes no new name), whose sync alone never reaches the target's disk.
TEST(replaced_file_copied, the_new_content_is_on_the_disk_when_the_statement_ends) {
    KK_REQUIRE_TEST_DB(kk_test_db::postgresql);
    const QByteArray fresh = "synced content 4711\n";
    const kk_replaced_writer writers[] = {
        kk_sql_file_writer("SELECT 'synced content 4711'"),
        kk_zip_onto_a_folder,
        kk_zip_over_an_archive,
    };
    const struct {
        const char* label;
        bool second_name;
        bool no_new_name;  // the content is staged in the system's temporary folder, on another disk
    } roads[] = {
        {"renamed onto the target", false, false},
        {"written into a target with a second name", true, false},
        {"written into a target whose folder takes no new name", false, true},
    };
    for (const kk_replaced_writer& c : writers) {
        for (const auto& road : roads) {
            // An archive is unpacked into a folder of its own beside the target, which such
            // a disk cannot make.
            if (road.no_new_name && QString(c.label) == "ZIP onto a folder")
                continue;
            SCOPED_TRACE(std::string(c.label) + ", " + road.label);
            kk_replaced_window w;
            kk_small_disk disk(w.home.path("K/TMP"), 4096, 256, kk_small_disk::file_system::ext2);
            KK_REQUIRE_SMALL_DISK(disk);
            c.make(w, "old content\n", fresh);
            const QString target = w.tmp(c.target);
            if (road.second_name) {
                ASSERT_EQ(::link(encoded(target).constData(), encoded(w.tmp("other")).constData()), 0);
            }
            if (road.no_new_name) {
                ASSERT_TRUE(disk.fill_inodes_b());
            }
            const QString stage = w.home.path("stage");
            ASSERT_TRUE(QDir().mkpath(stage));
            const kk_temp_folder staged_there(stage);

            ASSERT_EQ(w.run(c.statement), 0) << s(w.z->error_text);
            ASSERT_EQ(kk_replaced_content_yx(target, c.archive), fresh);
            // A file's first block lies whole in one block of the disk.
            EXPECT_TRUE(disk.on_disk_b(kk_file_bytes_yx(target).left(1024))) << "the new content is not on the disk";
        }
    }
}
