#ifndef KK_PERSON_LOGIN_H
#define KK_PERSON_LOGIN_H

// A person of the test system who logs in as the set-up command's first person does, for
// a window context without a window: the person's row in REAL's security table, and the
// login of a program level with it as the login form takes it when Enter is pressed on
// the password. A job whose menu row has the security A, the kind INPUT and the
// permission ZZZZ then runs DBO_ statements as a person's job does.
#include <QString>

#include "kk_data_l.h"
#include "kk_password_l.h"
#include "kk_program_l.h"
#include "kk_sql_l.h"
#include "kk_z_l.h"
#include "kk_z_mt_l.h"

namespace kk_person_login {

// The person's code and password as typed; the login form turns the letters of both into
// capitals, so the stored form is made of the capitals. The code is the reference's
// (docs/language.md), whose examples make the person's row while they run: a test that
// may run beside them names a code of its own.
inline const char* person() {
    return "TSTDBO";
}
inline const char* password() {
    return "TST-DBO-PW";
}
// The person's name, other than the code, so that what shows the one is not taken for the
// other.
inline const char* person_name() {
    return "Dora Tester";
}

inline QString security_table_s(kk_z_mt_l* mt) {
    return mt->sql_n->m_real_dbo_zzzzzz_s() + "_K_SECURITY_TABLE";
}

// Removes the person's row from REAL's security table, as the REAL DBO login. The SQL
// entry's result: 0 done.
inline int remove_i(kk_z_mt_l* mt, const QString& person_code = person()) {
    return mt->sql_n->sql_dbo_zzzz1("DELETE FROM " + security_table_s(mt) +
                                    " WHERE SYSTEM_PERSON=" + mt->sql_char_s(person_code));
}

// Writes the person's row anew, as the REAL DBO login: the security mark (ADMIN unless
// named), the permission (ZZZZ unless named), the person's name, the stored form of the
// password. The SQL entry's result: 0 done.
inline int make_i(kk_z_mt_l* mt, const QString& person_code = person(), const QString& mark = "ADMIN",
                  const QString& permission = "ZZZZ") {
    kk_z_l* z = mt->z_p;
    const int removed = remove_i(mt, person_code);
    if (removed != 0)
        return removed;
    const QString code = mt->sql_char_s(person_code);
    const QString stored = z->password->pwd_s(person_code, z->setup_text, QString(password()).toUpper());
    return mt->sql_n->sql_dbo_zzzz1("INSERT INTO " + security_table_s(mt) +
                                    " (SYSTEM_PERSON,SYSTEM_PASSWORD,SYSTEM_SECURITY_MARK,SYSTEM_PERSON_NAME,"
                                    "SYSTEM_PERMISSION) VALUES (" +
                                    code + "," + mt->sql_char_s(stored) + "," + mt->sql_char_s(mark) + "," +
                                    mt->sql_char_s(person_name()) + "," + mt->sql_char_s(permission) + ")");
}

// Logs the program level in with the person's code and password, as the form's Enter on
// the password does: true when the login holds (the context's security is then the mark of
// the person's row). The two login items are made where the language file has not made
// them.
inline bool log_in_b(kk_program_l* program, const QString& person_code = person()) {
    kk_z_l* z = program->z_p;
    while (z->count_da_i(z->login_items) < 2)
        z->add_da(z->login_items,
                  new kk_data_l(z->count_da_i(z->login_items) == 0 ? "SYSTEM_PERSON" : "SYSTEM_PASSWORD", "", "S", 2, 0,
                                16, 16, 1, z));
    z->at_da(z->login_items, program->person_index_i)->value_s = person_code;
    z->at_da(z->login_items, program->password_item_i)->value_s = QString(password()).toUpper();
    return program->password_b(0);
}

}  // namespace kk_person_login

#endif
