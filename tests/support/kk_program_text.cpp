/*
 * Lays the text into z as numbered lines, then has fetch_b compile it against a recording driver.
 * The lists and error texts that a compile leaves in z are cleared first, so one z can serve many
 * texts in turn.
 */
#include "kk_program_text.h"

#include <QStringList>

#include "kk_program_l.h"
#include "kk_program_list_l.h"
#include "kk_recording_driver.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

kk_program_text kk_program_text::compile(kk_z_l* z, const QByteArray& bytes) {
    QByteArray text = bytes;
    QChar mode('F');
    int levels = 1;
    if (!text.isEmpty() && static_cast<unsigned char>(text.at(0)) < 8) {
        // Byte 6, say, gives mode M (6 & 3 is 2) and two levels (6 & 4 is set). Tab, LF and CR are
        // above 7 and stay text.
        const int choice = static_cast<unsigned char>(text.at(0));
        const char modes[4] = {'F', 'J', 'M', 'F'};
        mode = QChar(modes[choice & 3]);
        levels = choice & 4 ? 2 : 1;
        text.remove(0, 1);
    }

    // What an earlier text left in the context must not reach this one.
    for (s_l* list : {z->program_lines, z->program_files, z->included_names})
        z->clear_s_v(list);
    z->clear_i_v(z->include_starts);
    z->clear_i_v(z->include_ends);
    z->clear_da_v(z->switches);
    z->error_text.clear();
    z->error_location.clear();
    z->platform_letter = QChar('U');
    z->program_name = "MENU";

    z->add_s(z->program_files, "PROGRAM.TXT");
    const QStringList lines = QString::fromUtf8(text).split(QChar('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QChar('\r')))
            line.chop(1);
        // Each line takes three entries: the file's index, the line's number from 0, and its text.
        z->add_s(z->program_lines, "0");
        z->add_s(z->program_lines, QString::number(i));
        z->add_s(z->program_lines, line);
    }
    z->program_line_count = z->count_s_i(z->program_lines);

    // Declared before mt, so that the factory is in place while mt is made and until it is gone.
    kk_recording_driver driver(z);
    kk_z_mt_l mt(nullptr, nullptr, z);
    mt.set_db_soft_v("P15");
    mt.run_mode = mode;
    kk_program_list_l stack(z, &mt);
    mt.program_list_n = &stack;
    for (int i = 1; i < levels; ++i)
        stack.add_last_v();

    kk_program_text result;
    result.ok = mt.kk_program_n->fetch_b();
    result.status = mt.status_code;
    result.error = z->error_text;
    result.location = z->error_location;
    // The stack, declared after mt, is destroyed before it, so mt must not keep its address.
    mt.program_list_n = nullptr;
    return result;
}
