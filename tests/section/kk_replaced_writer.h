#ifndef KK_REPLACED_WRITER_H
#define KK_REPLACED_WRITER_H

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>

#include "kk_replaced_file.h"
#include "kk_section_window.h"

// A job window whose statements replace files under its temporary folder.
struct kk_replaced_window : kk_section_window {
    explicit kk_replaced_window(kk_test_db::product product = kk_test_db::postgresql)
        : kk_section_window(1, kk_test_db::product_text_s(product)) {
        z->job_code = "ABCD010203";
        // A case may close the temporary folder or make it a small disk: no trace file is
        // written there.
        z->trace_switch = "";
    }
    QString tmp(const QString& name) { return home.path("K/TMP") + "/" + name; }
};

// A statement that replaces a file under the temporary folder: what stands there before,
// and how to read what the file holds afterwards.
struct kk_replaced_writer {
    const char* label;
    const char* target;
    // Makes the target with the old content, and (for an archive) the folder to pack with
    // the new content.
    std::function<void(kk_replaced_window& w, const QByteArray& old_content, const QByteArray& new_content)> make;
    QString statement;
    bool archive;  // the new content is that of the archive's one file a.bin
};

// SQL_FILE over the file, its rows those of query.
inline kk_replaced_writer kk_sql_file_writer(const QString& query) {
    return {"SQL_FILE", "ABCD010203K.CSV",
            [](kk_replaced_window& w, const QByteArray& old_content, const QByteArray&) {
                kk_put_file_v(w.tmp("ABCD010203K.CSV"), old_content);
            },
            "SQL_FILE{K.CSV}{OT}{,U}{" + query + "}", false};
}

// ZIP unpacking an archive onto a folder with the file in it.
inline const kk_replaced_writer kk_zip_onto_a_folder = {
    "ZIP onto a folder", "in/a.bin",
    [](kk_replaced_window& w, const QByteArray& old_content, const QByteArray& new_content) {
        kk_put_file_v(w.tmp("in/a.bin"), old_content);
        kk_write_archive_v(w.tmp("in.zip"), "a.bin", new_content);
    },
    "ZIP{in.zip}", false};

// ZIP packing a folder over its archive.
inline const kk_replaced_writer kk_zip_over_an_archive = {
    "ZIP over an archive", "D.zip",
    [](kk_replaced_window& w, const QByteArray& old_content, const QByteArray& new_content) {
        kk_put_file_v(w.tmp("D/a.bin"), new_content);
        kk_write_archive_v(w.tmp("D.zip"), "a.bin", old_content);
    },
    "ZIP{D}", true};

// The new content as the target holds it: the file's bytes, or those of the archive's
// one file.
inline QByteArray kk_replaced_content_yx(const QString& target, bool archive) {
    if (!archive)
        return kk_file_bytes_yx(target);
    const QMap<QString, QByteArray> files = kk_archive_files(target);
    return files.size() == 1 ? files.value("a.bin") : QByteArray("(not one file a.bin)");
}

#endif
