#ifndef KK_REPLACED_FILE_H
#define KK_REPLACED_FILE_H

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <string>

// What a file is to others, compared before and after the system replaced it: its type
// and rights, owner, group, number of names and extended attributes (an access list
// among them), as the file at the name (a link there not followed) shows them.
struct kk_file_face {
    unsigned mode = 0;  // 0: nothing at the name
    unsigned uid = 0;
    unsigned gid = 0;
    unsigned links = 0;
    QMap<QByteArray, QByteArray> attributes;

    bool operator==(const kk_file_face& other) const;
    bool operator!=(const kk_file_face& other) const { return !(*this == other); }
};

kk_file_face kk_file_face_of(const QString& path);
// For the messages of a failed comparison.
void PrintTo(const kk_file_face& face, std::ostream* out);

// Makes the file with the content, and the folders to it.
void kk_put_file_v(const QString& path, const QByteArray& content);

// What the file holds; "(missing)" where it cannot be read.
QByteArray kk_file_bytes_yx(const QString& path);

// Bytes that no packing makes smaller, so that an archive is as large as what it holds.
QByteArray kk_noise_yx(int size);

// Makes an archive of one file, name, with the content.
void kk_write_archive_v(const QString& archive, const QString& name, const QByteArray& content);

// The files an archive holds, by their names in it; one entry "(not an archive)" where
// it cannot be read as one.
QMap<QString, QByteArray> kk_archive_files(const QString& path);

// Every name below a folder, hidden ones included, relative to it and sorted.
QStringList kk_names_below(const QString& folder);

// Gives the file the entries of an access list ("u:daemon:r--,g::---") with setfacl:
// empty when done, else what setfacl said.
QString kk_access_list_s(const QString& path, const QString& entries);

// The system's temporary folder ($TMPDIR) is folder for the life of the object, so that
// a test sees what is made there, or that nothing can be.
class kk_temp_folder {
public:
    explicit kk_temp_folder(const QString& folder);
    ~kk_temp_folder();
    kk_temp_folder(const kk_temp_folder&) = delete;
    kk_temp_folder& operator=(const kk_temp_folder&) = delete;

private:
    bool sw_set;
    QByteArray before_yx;
};

#endif
