#include "kk_settings_file_l.h"

#include <QRegularExpression>

#include "kk_read_l.h"
#include "kk_z_l.h"

namespace {

// The fields in their order: how a refusal names the value (as the set-up command takes
// it), and whether the runtime trims it. The stored passwords keep their blanks.
struct field_rule {
    const char* said;
    bool trimmed;
};
const field_rule field_rules[kk_settings_file_l::field_count] = {
    {"the language (--language)", true},
    {"the server", true},
    {"the system code", true},
    {"the product text", true},
    {"the set-up text", true},
    {"the instance", true},
    {"the name (--name)", true},
    {"the stored password of REAL", false},
    {"the stored password of TEST", false},
    {"the stored password of LINK", false},
    {"field 11", false},
};

// Product texts by their beginning, tested in this order and in this letter case.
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

// What the set-up command writes for the kinds it sets up.
const product_kind written_products[] = {
    {"P15", 'P'},
    {"MRDB10", 'L'},
};

// Characters that would make the runtime read another line or other fields than those
// written, and why.
const struct {
    QChar character;
    const char* why;
} breaking[] = {
    {QChar('\t'), " holds a TAB, which would end its field of the settings file: the runtime would read other "
                  "fields than those written"},
    {QChar('\n'), " holds a line end (LF): the runtime reads the first line of the settings file only"},
    {QChar('\r'), " holds a line end (CR): the runtime reads the first line of the settings file only"},
    {QChar(0), " holds a NUL character, which no field of the settings file holds"},
};

// The rule of the field itself, before the rules of every field.
bool own_rule_b(kk_settings_file_l::field_l field, const QString& value, QString* error) {
    static const QRegularExpression system_code("^[A-Z][A-Z0-9]{0,7}$");
    const QString said = QString::fromLatin1(field_rules[field].said);
    switch (field) {
    case kk_settings_file_l::language:
        if (!kk_settings_file_l::language_b(value)) {
            *error = said + " is two capital letters, not '" + value + "'";
            return false;
        }
        return true;
    case kk_settings_file_l::server:
        if (value.isEmpty()) {
            *error = "no server: the settings file names the database server's host";
            return false;
        }
        return true;
    case kk_settings_file_l::system:
        if (!system_code.match(value).hasMatch()) {
            *error = said + " is a capital letter and up to seven capitals or digits, not '" + value + "'";
            return false;
        }
        return true;
    case kk_settings_file_l::setup:
        // It keys the stored passwords and check codes: a text that no one types on
        // another computer the same way is no key.
        if (value.isEmpty()) {
            *error = said + " is empty";
            return false;
        }
        if (!kk_settings_file_l::printable_b(value)) {
            *error = said + " holds a character outside printable ASCII";
            return false;
        }
        if (value.size() > kk_settings_file_l::longest_setup) {
            *error = said + " is " + QString::number(value.size()) + " characters long, and it has at most " +
                     QString::number(kk_settings_file_l::longest_setup);
            return false;
        }
        return true;
    default:
        return true;
    }
}

}  // namespace

bool kk_settings_file_l::fields_b(const QString& line, QStringList* fields) {
    *fields = line.split(QChar('\t'));
    if (fields->size() != field_count)
        return false;
    // Trimmed as the context's trim_s trims.
    for (int i = 0; i < field_count; ++i)
        if (field_rules[i].trimmed)
            (*fields)[i] = fields->at(i).trimmed();
    return true;
}

kk_settings_file_l::read_outcome kk_settings_file_l::read_i(kk_z_l* z, const QString& path, QStringList* fields,
                                                           QString* error) {
    fields->clear();
    kk_read_l reader(z);
    const auto said = [&] { *error = z ? z->error_text : reader.error_s; };
    // UTF-8 by the codec's own name, which the context's code page names give it too.
    if (!reader.open_b(path, "UTF-8")) {
        said();
        return read_failed;
    }
    const int result = reader.read();
    reader.read_close_v();
    if (result == 1)
        return read_empty;
    if (result != 0) {
        said();
        return read_failed;
    }
    if (!fields_b(reader.line_s, fields)) {
        *error = path + " Error";
        return read_malformed;
    }
    return read_fields;
}

bool kk_settings_file_l::value_b(field_l field, const QString& value, QString* error) {
    if (!own_rule_b(field, value, error))
        return false;
    const QString said = QString::fromLatin1(field_rules[field].said);
    for (const auto& b : breaking) {
        if (value.contains(b.character)) {
            *error = said + b.why;
            return false;
        }
    }
    if (field_rules[field].trimmed && value != value.trimmed()) {
        *error = said + " begins or ends with a blank, which the runtime drops when it reads the settings file";
        return false;
    }
    return true;
}

bool kk_settings_file_l::line_b(const QStringList& fields, QString* line, QString* error) {
    if (fields.size() != field_count) {
        *error = "a settings line has " + QString::number(int(field_count)) + " fields, not " +
                 QString::number(fields.size());
        return false;
    }
    for (int i = 0; i < field_count; ++i)
        if (!value_b(field_l(i), fields.at(i), error))
            return false;
    *line = fields.join(QChar('\t'));
    return true;
}

bool kk_settings_file_l::printable_b(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

bool kk_settings_file_l::language_b(const QString& code) {
    static const QRegularExpression two_capitals("^[A-Z]{2}$");
    return two_capitals.match(code).hasMatch();
}

bool kk_settings_file_l::k_name_b(const QString& name) { return name.right(2).toUpper() == ".K"; }

bool kk_settings_file_l::file_name_b(const QString& name, QString* error) {
    if (!k_name_b(name) || name.contains(QChar('/'))) {
        *error = "the settings file's name ends in .K and names no folder, not '" + name + "'";
        return false;
    }
    return true;
}

QChar kk_settings_file_l::kind_c(const QString& product) {
    if (product.isEmpty())
        return empty_product_kind;
    for (const product_kind& entry : product_kinds)
        if (product.startsWith(QLatin1String(entry.prefix)))
            return QChar(entry.kind);
    return product.at(0);
}

QString kk_settings_file_l::product_s(QChar kind) {
    for (const product_kind& written : written_products)
        if (kind == QChar(written.kind))
            return QString::fromLatin1(written.prefix);
    return QString();
}
