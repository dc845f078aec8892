#ifndef KK_SETTINGS_FILE_L_H
#define KK_SETTINGS_FILE_L_H

#include <QChar>
#include <QString>
#include <QStringList>

class kk_z_l;

// The per-system settings file: one line of eleven fields separated by TAB, in the bin
// folder under the name that kxmenu's command line gives. The runtime reads it
// (kk_z_mt_l::option_b) and the set-up command writes it (kxpassword --settings-line),
// both through this class: the fields and their order, how the runtime takes each, and
// what a field may hold so that the runtime reads back what was written.
class kk_settings_file_l {
public:
    enum field_l {
        language,  // the system's language
        server,    // the database server's host name
        system,    // the system code
        product,   // the database product text, whose first letters give the kind
        setup,     // the set-up text, the key of the stored passwords and check codes
        instance,  // the database instance, port or service
        name,      // the system's readable name
        password_real,
        password_test,
        password_link,  // the stored database passwords of REAL, TEST and every other environment
        not_read,
        field_count
    };
    // What a reading of the file found.
    enum read_outcome {
        read_fields,     // the fields, as the runtime takes them
        read_empty,      // no line at all
        read_failed,     // not opened or not read, with the line reader's message
        read_malformed,  // a first line of another number of fields (in fields as cut)
    };
    // The most characters of a set-up text: a key, not a document; a longer one is a file
    // given by mistake.
    static constexpr int longest_setup = 1024;

    // The line cut at every TAB, each field as the runtime takes it; false, with the
    // fields as cut, unless there are exactly field_count.
    static bool fields_b(const QString& line, QStringList* fields);
    // The file at path read as the runtime reads it: its first line, by the runtime's line
    // reader (UTF-8, or the code page that a byte order mark at its start names), cut into
    // its fields. With a context the reader's messages go to its error text, as the
    // runtime's start-up shows them; error gets them in either case.
    static read_outcome read_i(kk_z_l* z, const QString& path, QStringList* fields, QString* error);

    // The line of the fields, TAB between them, each checked first by value_b; false
    // with the reason of the first that the runtime would not read back as given.
    static bool line_b(const QStringList& fields, QString* line, QString* error);
    // A field's value checked against what the runtime reads back: the field's own rule,
    // then no TAB, CR, LF or NUL, and for a trimmed field no white space at either end.
    // The refusal names the value as the set-up command takes it (--name, the server).
    static bool value_b(field_l field, const QString& value, QString* error);

    // Printable ASCII alone, as the set-up text is and the clear database passwords that
    // the stored forms cover.
    static bool printable_b(const QString& text);
    // A language code, of the settings file's field 1, a menu row and the language file's
    // name: two capitals.
    static bool language_b(const QString& code);
    // kxmenu takes an argument that ends in .K, in either case, for the settings file's name.
    static bool k_name_b(const QString& name);
    // The name of a settings file that the set-up command writes into the bin folder: one
    // kxmenu reads as a settings file, naming no folder. False with the reason.
    static bool file_name_b(const QString& name, QString* error);
    // The kind letter of a product text, tested in this order and in this letter case: an
    // empty text is SQL Server, MYSQL... and MRDB... MariaDB, SYMF... Symfoware, any
    // other text its first character.
    static QChar kind_c(const QString& product);
    // The product text that the set-up command writes for a server kind (P, L), or empty
    // for a kind it does not set up.
    static QString product_s(QChar kind);
};

#endif
