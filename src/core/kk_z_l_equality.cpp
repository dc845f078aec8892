/*
 * Tests whether a value equals one of a short list of alternatives, for texts, characters and
 * ints. The number in a method's name counts the value too, so the tests numbered 2 take one
 * alternative and those numbered 10 take nine. A failing text test also leaves an explanation in
 * mismatch_text, but only on the owner thread. The plain character and int tests leave no
 * explanation; the explaining int tests compare numbers first and go through the text test only
 * after a failure.
 */
#include <QThread>
#include <initializer_list>

#include "kk_z_l.h"

namespace {

// Stops at the first match. The value and the alternatives must have the same type, since T is
// deduced from both.
template <typename T>
bool any_equal(const T& value, std::initializer_list<T> alternatives) {
    for (const T& a : alternatives)
        if (value == a)
            return true;
    return false;
}

// The explanation is built only on failure: e2s_b is called more than any other
// operation, and almost always passes.
bool text_test(kk_z_l* z, const QString& value, std::initializer_list<QString> alternatives) {
    // For texts this is Qt's ==: case counts, and a null text equals an empty one.
    if (any_equal(value, alternatives))
        return true;
    // The receive thread runs these tests too; the text belongs to the GUI thread.
    if (QThread::currentThread() != z->owner_thread)
        return false;
    // A failing test is common too (the type tests of every assignment): the text is
    // made in one piece.
    int size = value.size() + 14;
    // The reserve is slightly generous: the fixed parts take 13 characters of the 14, and the
    // three per alternative cover the separators, of which there is one fewer than alternatives.
    for (const QString& a : alternatives)
        size += a.size() + 3;
    // The value "X" tested against A and B gives: "X" not in('A','B'). Quotes inside the texts are
    // not escaped.
    QString text;
    text.reserve(size);
    text += QLatin1Char('"');
    text += value;
    text += QLatin1String("\" not in('");
    bool first = true;
    for (const QString& a : alternatives) {
        if (!first)
            text += QLatin1String("','");
        text += a;
        first = false;
    }
    text += QLatin1String("')");
    // Replaces the text of the previous failure. A passing test leaves the old text standing, so
    // it describes the latest failure on the owner thread and says nothing about whether the
    // latest test passed.
    z->mismatch_text = text;
    return false;
}

}  // namespace

// Gives the thread of the caller, the same value that text_test compares with owner_thread.
QThread* kk_z_l::current_thread_n() {
    return QThread::currentThread();
}

// ---- text tests ----

bool kk_z_l::e2s_b(QString value, QString a) {
    // The braces build a list that lives until the call returns, which is long enough because
    // text_test keeps no reference to it.
    return text_test(this, value, {a});
}

bool kk_z_l::e3s_b(QString value, QString a, QString b) {
    return text_test(this, value, {a, b});
}

bool kk_z_l::e4s_b(QString value, QString a, QString b, QString c) {
    return text_test(this, value, {a, b, c});
}

bool kk_z_l::e5s_b(QString value, QString a, QString b, QString c, QString d) {
    return text_test(this, value, {a, b, c, d});
}

bool kk_z_l::e6s_b(QString value, QString a, QString b, QString c, QString d, QString e) {
    return text_test(this, value, {a, b, c, d, e});
}

bool kk_z_l::e7s_b(QString value, QString a, QString b, QString c, QString d, QString e, QString f) {
    return text_test(this, value, {a, b, c, d, e, f});
}

bool kk_z_l::e8s_b(QString value, QString a, QString b, QString c, QString d, QString e, QString f,
                   QString g) {
    return text_test(this, value, {a, b, c, d, e, f, g});
}

bool kk_z_l::e9s_b(QString value, QString a, QString b, QString c, QString d, QString e, QString f,
                   QString g, QString h) {
    return text_test(this, value, {a, b, c, d, e, f, g, h});
}

bool kk_z_l::e10s_b(QString value, QString a, QString b, QString c, QString d, QString e, QString f,
                    QString g, QString h, QString i) {
    // The order of the alternatives does not affect the answer, but the explanation lists them in
    // this order.
    return text_test(this, value, {a, b, c, d, e, f, g, h, i});
}

// ---- character tests ----

bool kk_z_l::e2c_b(QChar value, QChar a) {
    // Compares the exact character, so 'a' and 'A' differ, and leaves mismatch_text untouched.
    return value == a;
}

bool kk_z_l::e3c_b(QChar value, QChar a, QChar b) {
    return any_equal(value, {a, b});
}

bool kk_z_l::e4c_b(QChar value, QChar a, QChar b, QChar c) {
    return any_equal(value, {a, b, c});
}

bool kk_z_l::e5c_b(QChar value, QChar a, QChar b, QChar c, QChar d) {
    return any_equal(value, {a, b, c, d});
}

bool kk_z_l::e6c_b(QChar value, QChar a, QChar b, QChar c, QChar d, QChar e) {
    return any_equal(value, {a, b, c, d, e});
}

bool kk_z_l::e7c_b(QChar value, QChar a, QChar b, QChar c, QChar d, QChar e, QChar f) {
    return any_equal(value, {a, b, c, d, e, f});
}

bool kk_z_l::e8c_b(QChar value, QChar a, QChar b, QChar c, QChar d, QChar e, QChar f, QChar g) {
    return any_equal(value, {a, b, c, d, e, f, g});
}

bool kk_z_l::e9c_b(QChar value, QChar a, QChar b, QChar c, QChar d, QChar e, QChar f, QChar g,
                   QChar h) {
    return any_equal(value, {a, b, c, d, e, f, g, h});
}

bool kk_z_l::e10c_b(QChar value, QChar a, QChar b, QChar c, QChar d, QChar e, QChar f, QChar g,
                    QChar h, QChar i) {
    return any_equal(value, {a, b, c, d, e, f, g, h, i});
}

// ---- int tests ----

bool kk_z_l::e2i_b(int value, int a) {
    // Touches no member, and so behaves alike on every thread.
    return value == a;
}

bool kk_z_l::e3i_b(int value, int a, int b) {
    return any_equal(value, {a, b});
}

bool kk_z_l::e4i_b(int value, int a, int b, int c) {
    return any_equal(value, {a, b, c});
}

bool kk_z_l::e5i_b(int value, int a, int b, int c, int d) {
    return any_equal(value, {a, b, c, d});
}

bool kk_z_l::e6i_b(int value, int a, int b, int c, int d, int e) {
    return any_equal(value, {a, b, c, d, e});
}

bool kk_z_l::e7i_b(int value, int a, int b, int c, int d, int e, int f) {
    return any_equal(value, {a, b, c, d, e, f});
}

bool kk_z_l::e8i_b(int value, int a, int b, int c, int d, int e, int f, int g) {
    return any_equal(value, {a, b, c, d, e, f, g});
}

bool kk_z_l::e9i_b(int value, int a, int b, int c, int d, int e, int f, int g, int h) {
    return any_equal(value, {a, b, c, d, e, f, g, h});
}

bool kk_z_l::e10i_b(int value, int a, int b, int c, int d, int e, int f, int g, int h, int i) {
    return any_equal(value, {a, b, c, d, e, f, g, h, i});
}

// ---- explaining int tests ----

bool kk_z_l::e2k_b(int value, int a) {
    // Settled on the numbers first, so a passing test makes no texts.
    if (value == a)
        return true;
    // The texts are compared once more inside text_test, so to_i_s must give different numbers
    // different texts; otherwise this failure would turn into a pass.
    return text_test(this, to_i_s(value), {to_i_s(a)});
}

bool kk_z_l::e3k_b(int value, int a, int b) {
    if (any_equal(value, {a, b}))
        return true;
    // With plain decimal texts from to_i_s, 5 tested against 1 and 2 leaves: "5" not in('1','2').
    // Off the owner thread the result is still false, without an explanation.
    return text_test(this, to_i_s(value), {to_i_s(a), to_i_s(b)});
}
