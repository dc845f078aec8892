/*
 * Loads the settings line of a file into the context, points the database objects at the product
 * it names, and supplies the password for an environment. option_b copies the fields in order, and
 * the product field branches off through set_db_soft_v to set_db_v, which closes the current
 * connection. password_s works from the stored passwords loaded here and remembers its last
 * result.
 */
#include "kk_z_mt_l.h"

#include <QStringList>

#include "kk_db_l.h"
#include "kk_password_l.h"
#include "kk_settings_file_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"

namespace {

// The context's members of the settings line's fields, in their order. Field 4, the
// database product text, goes through set_db_soft_v after the system code is set; the
// last field is not read.
QString kk_z_l::* const settings_members[kk_z_mt_l::settings_field_count] = {
    &kk_z_l::language_system,
    &kk_z_l::server_name,
    &kk_z_l::system_code,
    nullptr,
    &kk_z_l::setup_text,
    &kk_z_l::instance,
    &kk_z_l::system_name,
    &kk_z_l::password_real,
    &kk_z_l::password_test,
    &kk_z_l::password_link,
    nullptr,
};
// A field added on one side only stops the build here; a table entry left out would be null and
// its field skipped without notice.
static_assert(kk_z_mt_l::settings_field_count == kk_settings_file_l::field_count,
              "the context reads the settings file's fields");

}  // namespace

// exe_option changes even when the read fails, but the fields are copied only after a successful
// one. Only a malformed file sets error_text here.
bool kk_z_mt_l::option_b(QString file_name) {
    z_p->exe_option = z_p->exe_param + " " + file_name;
    const QString path = z_p->get_bin_path_s() + file_name;
    QStringList fields;
    QString error;
    switch (kk_settings_file_l::read_i(z_p, path, &fields, &error)) {
    case kk_settings_file_l::read_fields:
        break;
    case kk_settings_file_l::read_malformed:
        z_p->error_text = error;
        return false;
    case kk_settings_file_l::read_empty:
    case kk_settings_file_l::read_failed:
        return false;
    }
    // The product field acts in mid-loop: set_db_v passes on system_code, already copied by then,
    // while the fields after it still hold their earlier values.
    for (int i = 0; i < settings_field_count; ++i) {
        if (i == kk_settings_file_l::product)
            set_db_soft_v(fields.at(i));
        else if (settings_members[i])
            z_p->*settings_members[i] = fields.at(i);
    }
    return true;
}

void kk_z_mt_l::set_db_soft_v(QString product) {
    z_p->db_soft = product;
    z_p->db_kind = kk_settings_file_l::kind_c(product);
    set_db_v();
}

void kk_z_mt_l::set_db_v() {
    db_n->set_b(z_p->db_kind, z_p->system_code, z_p->db_soft);
    // The work so far is committed; the next statement connects with the new settings.
    sql_n->sql_close_v(z_p->commit_code, 0);
}

QString kk_z_mt_l::password_s(QString environment) {
    // Any environment other than REAL and TEST gets the link password.
    QString stored = z_p->password_link;
    if (environment == "REAL")
        stored = z_p->password_real;
    else if (environment == "TEST")
        stored = z_p->password_test;
    const QString label = "_PASSWORD_" + environment;
    // The kept result holds only while stored text, label and setup_text are all unchanged.
    // QString compares null and empty as equal, hence the separate null test.
    if (stored != password_stored_s || label != password_label_s || z_p->setup_text != password_setup_s ||
        stored.isNull() != password_stored_s.isNull()) {
        password_clear_s = z_p->password->pwddb_s(stored, label, "OUT");
        password_stored_s = stored;
        password_label_s = label;
        password_setup_s = z_p->setup_text;
    }
    return password_clear_s;
}
