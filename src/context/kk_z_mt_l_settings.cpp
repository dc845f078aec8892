#include "kk_z_mt_l.h"

#include <QStringList>

#include "kk_db_l.h"
#include "kk_password_l.h"
#include "kk_read_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"

namespace {

// The fields of the settings line in their order. Field 4, the database product
// text, goes through set_db_soft_v after the system code is set; the passwords keep
// their blanks; the last field is not read.
struct settings_field {
    QString kk_z_l::*member;
    bool trimmed;
    bool product;
};
const settings_field settings_fields[kk_z_mt_l::settings_field_count] = {
    {&kk_z_l::language_system, true, false},
    {&kk_z_l::server_name, true, false},
    {&kk_z_l::system_code, true, false},
    {nullptr, true, true},
    {&kk_z_l::setup_text, true, false},
    {&kk_z_l::instance, true, false},
    {&kk_z_l::system_name, true, false},
    {&kk_z_l::password_real, false, false},
    {&kk_z_l::password_test, false, false},
    {&kk_z_l::password_link, false, false},
    {nullptr, false, false},
};

// Product texts by their beginning, tested in this order and in this letter case.
// An empty text is SQL Server; any other text is named by its first character.
struct product_kind {
    const char* prefix;
    char kind;
};
const product_kind product_kinds[] = {
    {"MYSQL", 'L'},
    {"MRDB", 'L'},
    {"SYMF", 'F'},
};
const QChar empty_product_kind = QChar('M');

QChar kind_of(const QString& product) {
    if (product.isEmpty())
        return empty_product_kind;
    for (const product_kind& entry : product_kinds)
        if (product.startsWith(QLatin1String(entry.prefix)))
            return QChar(entry.kind);
    return product.at(0);
}

}  // namespace

bool kk_z_mt_l::option_b(QString file_name) {
    z_p->exe_option = z_p->exe_param + " " + file_name;
    const QString path = z_p->get_bin_path_s() + file_name;
    kk_read_l reader(z_p);
    if (!reader.open_b(path, ""))
        return false;
    if (reader.read() != 0) {
        reader.read_close_v();
        return false;
    }
    reader.read_close_v();
    const QStringList fields = reader.line_s.split(QChar('\t'));
    if (fields.size() != settings_field_count) {
        z_p->error_text = path + " Error";
        return false;
    }
    for (int i = 0; i < settings_field_count; ++i) {
        const settings_field& field = settings_fields[i];
        const QString value = field.trimmed ? z_p->trim_s(fields.at(i)) : fields.at(i);
        if (field.product)
            set_db_soft_v(value);
        else if (field.member)
            z_p->*field.member = value;
    }
    return true;
}

void kk_z_mt_l::set_db_soft_v(QString product) {
    z_p->db_soft = product;
    z_p->db_kind = kind_of(product);
    set_db_v();
}

void kk_z_mt_l::set_db_v() {
    db_n->set_b(z_p->db_kind, z_p->system_code, z_p->db_soft);
    // The work so far is committed; the next statement connects with the new settings.
    sql_n->sql_close_v(z_p->commit_code, 0);
}

QString kk_z_mt_l::password_s(QString environment) {
    QString stored = z_p->password_link;
    if (environment == "REAL")
        stored = z_p->password_real;
    else if (environment == "TEST")
        stored = z_p->password_test;
    const QString label = "_PASSWORD_" + environment;
    if (stored != password_stored_s || label != password_label_s || z_p->setup_text != password_setup_s ||
        stored.isNull() != password_stored_s.isNull()) {
        password_clear_s = z_p->password->pwddb_s(stored, label, "OUT");
        password_stored_s = stored;
        password_label_s = label;
        password_setup_s = z_p->setup_text;
    }
    return password_clear_s;
}
