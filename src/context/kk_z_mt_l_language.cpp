// The language file: the texts the runtime shows in the user's language, the geometry
// of the character grid and the two login items. Read once, at window start-up.

#include <QHash>

#include "kk_data_l.h"
#include "kk_read_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace {

// The keys every language file must carry, in the order they are checked, with the
// member that keeps where each stands. The message of a missing start key has always
// spelled it "SATRT_"; the people who read these messages know it that way.
struct required_key {
    const char* key;
    const char* spelled;
    int kk_z_mt_l::*index;
};

const required_key required_keys[] = {
    {"START_0", "SATRT_0", &kk_z_mt_l::start_0_index},
    {"START_1", "SATRT_1", &kk_z_mt_l::start_1_index},
    {"START_2", "SATRT_2", &kk_z_mt_l::start_2_index},
    {"START_3", "SATRT_3", &kk_z_mt_l::start_3_index},
    {"XX_1", "XX_1", &kk_z_mt_l::xx_1_index},
    {"OK_0", "OK_0", &kk_z_mt_l::ok_0_index},
    {"OK_1", "OK_1", &kk_z_mt_l::ok_1_index},
    {"OK_2", "OK_2", &kk_z_mt_l::ok_2_index},
    {"OK_3", "OK_3", &kk_z_mt_l::ok_3_index},
    {"NG_1", "NG_1", &kk_z_mt_l::ng_1_index},
    {"XX_NONE", "XX_NONE", &kk_z_mt_l::xx_none_index},
    {"NG_NONE", "NG_NONE", &kk_z_mt_l::ng_none_index},
    {"NG_SAME", "NG_SAME", &kk_z_mt_l::ng_same_index},
    {"NG_XXXX", "NG_XXXX", &kk_z_mt_l::ng_xxxx_index},
    {"NG_FIND", "NG_FIND", &kk_z_mt_l::ng_find_index},
    {"NG_DATA", "NG_DATA", &kk_z_mt_l::ng_data_index},
    {"RUN", "RUN", &kk_z_mt_l::run_index},
    {"PERSON", "PERSON", &kk_z_mt_l::person_index},
    {"PASSWORD", "PASSWORD", &kk_z_mt_l::password_index},
    {"NOT_FOUND", "NOT_FOUND", &kk_z_mt_l::not_found_index},
};

// The login line: person label, person field, password label, password field.
const int login_row = 2;
const int person_gap = 5;
const int password_gap = 15;

}  // namespace

QString kk_z_mt_l::lang_file_s() {
    return z_p->get_bin_path_s() + z_p->version_name + "LANG" + z_p->language + QString(z_p->platform_letter) +
           ".TXT";
}

void kk_z_mt_l::lang_font_v(QString entry) {
    const QStringList fields = entry.split(QChar(','));
    // Field n of the entry (from 0), trimmed; empty when the entry has no such field.
    auto field = [&](int n) { return n < fields.size() ? fields.at(n).trimmed() : QString(); };
    auto number = [&](int n, int& member) {
        const QString text = field(n);
        if (!text.isEmpty())
            member = z_p->to_int1s_i(text);
    };

    if (!field(0).isEmpty())
        z_p->font_family = field(0);
    number(1, z_p->font_size);
    number(2, z_p->cell_size[0]);
    number(3, z_p->cell_size[1]);
    for (int i = 0; i < 8; ++i)
        number(4 + i, z_p->form_offsets[i]);
    if (z_p->zoom_percent == 0)
        number(12, z_p->zoom_percent);
    // The grid divides by the cell size: a cell of no width would paint nothing and
    // break every position taken from the mouse.
    for (int& size : z_p->cell_size)
        size = qMax(size, 1);
}

bool kk_z_mt_l::lang_b() {
    const QString file = lang_file_s();
    kk_read_l reader(z_p);
    if (!reader.open_b(file, ""))
        return false;
    int result = 0;
    while ((result = reader.read()) == 0) {
        QString line = std::move(reader.line_s);
        const int equal = line.indexOf(QChar('='));
        if (equal < 0)
            continue;
        z_p->lang_keys->v.append(line.left(equal));
        // The value is what is left of the line: no copy of it per entry.
        line.remove(0, equal + 1);
        z_p->lang_values->v.append(std::move(line));
    }
    reader.read_close_v();
    if (result != 1)
        return false;

    // Where each key looked for first stands, found in one pass over the entries: a
    // search along them per key costs as many passes as there are keys.
    QHash<QString, int> first;
    first.insert("CP", -1);
    for (const required_key& k : required_keys)
        first.insert(QString::fromLatin1(k.key), -1);
    // A key of a length no wanted key has is passed without a lookup.
    quint64 wanted_lengths = 0;
    for (auto k = first.cbegin(); k != first.cend(); ++k)
        wanted_lengths |= quint64(1) << k.key().size();
    const QVector<QString>& keys = z_p->lang_keys->v;
    for (int i = 0; i < keys.size(); ++i) {
        const int length = keys.at(i).size();
        if (length >= 64 || !(wanted_lengths >> length & 1))
            continue;
        const auto wanted = first.find(keys.at(i));
        if (wanted != first.end() && *wanted < 0)
            *wanted = i;
    }
    const int font_index = first.value("CP");
    if (font_index >= 0)
        lang_font_v(z_p->at_s(z_p->lang_values, font_index));

    kk_data_l* person =
        new kk_data_l("SYSTEM_PERSON", "", "S", login_row, 0, login_person_length, login_person_length, 1, z_p);
    kk_data_l* password = new kk_data_l("SYSTEM_PASSWORD", "", QString(QChar(login_password_type)), login_row, 0,
                                        login_password_length, login_password_length, 1, z_p);
    password->type2_c = QChar(login_password_modifier);
    z_p->add_da(z_p->login_items, person);
    z_p->add_da(z_p->login_items, password);

    for (const required_key& k : required_keys) {
        const QString key = QString::fromLatin1(k.key);
        const int index = first.value(key);
        if (index < 0) {
            z_p->error_text = "Tool lang file not found(" + QString::fromLatin1(k.spelled) + "=) " + file;
            return false;
        }
        this->*k.index = index;
        if (key == "PERSON") {
            person_width = z_p->form_length(z_p->at_s(z_p->lang_values, index));
            person->column = person_width + person_gap;
        } else if (key == "PASSWORD") {
            password_width = z_p->form_length(z_p->at_s(z_p->lang_values, index));
            password->column = person_width + password_width + password_gap;
        }
    }
    return true;
}
