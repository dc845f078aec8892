#ifndef KK_STAGED_FILE_L_H
#define KK_STAGED_FILE_L_H

#include <QString>

#include <functional>

#include <sys/types.h>

class kk_z_l;

// The new content of a file, from its making to its end: made under a hidden name of its
// own and open on its descriptor, written through that descriptor or by its name, and
// either put in the target's place whole (commit_b) or, dropped without a commit, removed.
// A file made for a target that is there is its owner's alone until the commit; one made
// where nothing is there gets what a new file gets, since nothing is being replaced.
class kk_staged_file_l {
public:
    // Beside target, in its folder: "." + head + a random part + tail, so that it can take
    // target's place in one rename. Where that folder takes no new name (no free inode, no
    // room for the folder to grow, no right to add to it) and target is a file that is
    // there, in the system's temporary folder instead.
    kk_staged_file_l(kk_z_l* z, const QString& target, const QString& head, const QString& tail);
    // At name itself, a name not taken yet (in a folder that is being filled aside), for
    // the file target.
    kk_staged_file_l(kk_z_l* z, const QString& target, const QString& name);
    // Dropped without a commit: the staged file is removed, where its name is still its own.
    ~kk_staged_file_l();
    kk_staged_file_l(const kk_staged_file_l&) = delete;
    kk_staged_file_l& operator=(const kk_staged_file_l&) = delete;

    // False when no file could be made; nothing else then works.
    bool made_b() const { return !name_s.isEmpty(); }
    // file opened for writing on the descriptor, unbuffered, so that what the disk refuses
    // shows at each write; its close leaves the descriptor to the object. False where the
    // file was not made or its descriptor is closed.
    bool writer_b(class QFile* file) const;
    // The content is whole: brought to the disk and the descriptor closed, so that a folder
    // of many staged files does not hold a descriptor for each. A commit after it opens the
    // file again by name, and only while it is still this file. False where the disk refused
    // a write late.
    bool written_b();
    // Puts the content in target's place by the rules at the head of kk_staged_file_l.cpp:
    // true done, the staged name gone; false with "write error(" + shown + ")" in
    // error_text, target as it was but where those rules tell otherwise.
    bool commit_b(const QString& shown);
    // Its folder took another name whole (a folder unpacked where there was none): the file
    // stands there now, and its old name is no longer its own to remove.
    void taken_v();

    // A new name from stem + a random part + tail, made by make (a file or a folder that
    // was not there, so that nothing planted at the name is ever taken, a link there
    // counting as held). Empty when the folder refuses, or no name was free.
    static QString claimed_s(const QString& stem, const QString& tail, const std::function<bool(const QString&)>& make);

    const QString target_s;
    QString name_s;  // empty: not made

private:
    bool open_b(const QString& name);
    bool own_b() const;

    kk_z_l* z_p;
    int fd_i = -1;
    bool sw_replaces = false;  // a file stood at target when it was made
    bool sw_done = false;      // committed, taken, or its name gone in a failed commit: no longer its own
    dev_t device_i = 0;
    ino_t inode_i = 0;
};

#endif
