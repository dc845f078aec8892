#include "kk_z_l.h"

#include <QException>

namespace {

struct escape {
    const char* plain;
    const char* code;
};
// '#' goes first when encoding and last when decoding, so that every '#' of an encoded
// text starts a code and a restored '#' never joins the next character into a new one.
const escape escapes[] = {
    {"#", "#C"}, {"\"", "#Q"}, {"%", "#P"}, {"!", "#E"},
    {"`", "#A"}, {"\\", "#Y"}, {"$", "#D"}, {" ", "#S"},
};
const int escape_count = sizeof(escapes) / sizeof(escapes[0]);

}  // namespace

QString kk_z_l::arg_set_s(QString text) {
    for (int i = 0; i < escape_count; ++i)
        text.replace(QLatin1String(escapes[i].plain), QLatin1String(escapes[i].code));
    return text;
}

QString kk_z_l::arg_get_s(QString text) {
    for (int i = 1; i < escape_count; ++i)
        text.replace(QLatin1String(escapes[i].code), QLatin1String(escapes[i].plain));
    text.replace(QLatin1String(escapes[0].code), QLatin1String(escapes[0].plain));
    return text;
}

QString kk_z_l::message_s(const QException&) {
    return "error";
}
