/*
 * open_b loads a folder's entries, then each next_b call puts the next match in name_s and time_s
 * until it returns false, which also closes the walk.
 */
#include "kk_dir_l.h"

#include <QFileInfo>

#include "kk_z_l.h"

kk_dir_l::kk_dir_l(kk_z_l* z) : z_p(z) {}

// A missing folder is not an error here: it simply lists nothing.
bool kk_dir_l::open_b(QString path, QChar kind) {
    kind_c = kind;
    // A walk still under way is ended first, so that index_i starts at 0 again.
    close_v();
    const QString& separator = z_p->path_separator;
    if (path.isEmpty() || separator.isEmpty() || path.at(path.size() - 1) != separator.at(0))
        path += separator;
    // Counts the separator too: "/tmp" with the separator "/" gives 5.
    path_length_i = path.size();
    dir_n.setPath(path);
    // The default filter leaves hidden entries out and keeps "." and "..".
    entries_n = dir_n.entryInfoList(QDir::AllEntries, QDir::Name | QDir::IgnoreCase);
    active_i = 1;
    return true;
}

bool kk_dir_l::next_b() {
    if (active_i) {
        while (index_i < entries_n.size()) {
            const QFileInfo& entry = entries_n.at(index_i++);
            const bool wanted = kind_c == QChar('F') ? entry.isFile() : entry.isDir();
            if (!wanted)
                continue;
            name_s = entry.fileName();
            time_s = z_p->date_time_s(entry.lastModified(), 0);
            return true;
        }
    }
    // The last entry's name_s and time_s are wiped here, so callers must use them before the call
    // that returns false.
    close_v();
    return false;
}

void kk_dir_l::close_v() {
    if (!active_i)
        return;
    active_i = 0;
    index_i = 0;
    path_length_i = 0;
    name_s = "";
    time_s = "";
}
