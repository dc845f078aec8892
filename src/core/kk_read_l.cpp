#include "kk_read_l.h"

#include <QFile>
#include <QSysInfo>
#include <QTextCodec>

#include <cstring>

#include "kk_z_l.h"

namespace {

// Bytes decoded at a time, as a text stream fills its buffer: a larger piece makes the
// text grow in blocks large enough to be given back to the system and touched afresh on
// every piece.
const int chunk_bytes = 16 * 1024;

const QChar replacement(QChar::ReplacementCharacter);

// Of the code pages that the codecs decode here, UTF-8 can hold U+FFFD itself, and its
// decoder counts the bytes that are no character. The decoders of the others give no
// count; no character of theirs decodes to U+FFFD, so that it stands for bytes of none.
bool counts_b(const QTextCodec* codec) {
    return codec->mibEnum() == 106;
}

// UTF-16 and UTF-32, decoded here unit by unit: their codecs pass a surrogate without its
// partner, and a UTF-32 unit of no character, on as if it were one, and count neither.
// Each such unit, and a surrogate pair that the file's end cuts off, is U+FFFD in the
// text, with its place among the bytes of no character; a U+FFFD written in the file is
// a character like any other.
class unicode_units_l {
    enum byte_order { by_mark, big, little };

public:
    // False for a code page other than UTF-16 or UTF-32 (by its mark, BE, LE).
    bool takes_b(int mib) {
        static const struct {
            int mib;
            int width;
            byte_order order;
        } forms[] = {{1013, 2, big},     {1014, 2, little}, {1015, 2, by_mark},
                     {1017, 4, by_mark}, {1018, 4, big},    {1019, 4, little}};
        for (const auto& form : forms) {
            if (form.mib == mib) {
                width_i = form.width;
                order = form.order;
                return true;
            }
        }
        return false;
    }

    QString decode_s(const char* bytes, int size, QVector<int>* bad) {
        const uchar* in = reinterpret_cast<const uchar*>(bytes);
        const uchar* const end = in + size;
        // A unit gives at most two characters: a pair, or U+FFFD for a surrogate that waited
        // for it and its own.
        QString text((held_i + size) / width_i * 2, Qt::Uninitialized);
        QChar* const begin = text.data();
        QChar* out = begin;
        while (held_i > 0 && in < end) {
            held[held_i++] = *in++;
            if (held_i == width_i) {
                held_i = 0;
                out = unit_n(held, begin, out, bad);
            }
        }
        for (; end - in >= width_i; in += width_i)
            out = unit_n(in, begin, out, bad);
        while (in < end)
            held[held_i++] = *in++;
        text.truncate(int(out - begin));
        return text;
    }

    // The file's end cuts a unit, or a surrogate pair, off.
    bool cut_off_b() const { return held_i > 0 || high != 0; }

private:
    quint32 value_u(const uchar* unit, byte_order o) const {
        quint32 value = 0;
        for (int i = 0; i < width_i; ++i)
            value = value << 8 | unit[o == big ? i : width_i - 1 - i];
        return value;
    }

    // The characters of one unit written at out; the new end.
    QChar* unit_n(const uchar* unit, const QChar* begin, QChar* out, QVector<int>* bad) {
        const auto no_character = [&] {
            bad->append(int(out - begin));
            *out++ = replacement;
            return out;
        };
        if (first) {
            // The byte-order mark of the first unit says the order where the code page
            // does not; without one the platform's order holds, as with the codecs.
            first = false;
            if (order == by_mark && value_u(unit, big) == 0xFEFF)
                order = big;
            else if (order == by_mark)
                order = value_u(unit, little) == 0xFEFF || QSysInfo::ByteOrder == QSysInfo::LittleEndian ? little : big;
            if (value_u(unit, order) == 0xFEFF)
                return out;
        }
        const quint32 value = value_u(unit, order);
        if (width_i == 4) {
            if (value > 0x10FFFF || QChar::isSurrogate(value))
                return no_character();
            if (QChar::requiresSurrogates(value)) {
                *out++ = QChar(QChar::highSurrogate(value));
                *out++ = QChar(QChar::lowSurrogate(value));
            } else {
                *out++ = QChar(ushort(value));
            }
            return out;
        }
        if (high != 0) {
            const ushort first_half = high;
            high = 0;
            if (QChar::isLowSurrogate(value)) {
                *out++ = QChar(first_half);
                *out++ = QChar(ushort(value));
                return out;
            }
            out = no_character();
        }
        if (QChar::isHighSurrogate(value)) {
            high = ushort(value);
            return out;
        }
        if (QChar::isLowSurrogate(value))
            return no_character();
        *out++ = QChar(ushort(value));
        return out;
    }

    int width_i = 0;  // bytes a unit
    byte_order order = by_mark;
    bool first = true;   // the next unit is the file's first, which may be its mark
    uchar held[4] = {};  // the start of a unit that the next piece ends
    int held_i = 0;
    ushort high = 0;  // a high surrogate that waits for its partner, or 0
};

}  // namespace

// The file's bytes decoded a piece at a time in its code page, the byte-order mark at
// its start choosing the code page, and where the decoder met bytes of no character.
class kk_read_l::decoder_l {
public:
    explicit decoder_l(QTextCodec* given) : given_n(given) {}

    // The characters of the next bytes; bad gets where among them a character stands for
    // bytes of no character.
    QString decode_s(const char* bytes, int size, QVector<int>* bad) {
        if (!codec_n) {
            codec_n = QTextCodec::codecForUtfText(QByteArray::fromRawData(bytes, size), given_n);
            counts = counts_b(codec_n);
            by_units = units.takes_b(codec_n->mibEnum());
        }
        if (by_units)
            return units.decode_s(bytes, size, bad);
        if (!counts) {
            QString text = codec_n->toUnicode(bytes, size, &state);
            for (int at = text.indexOf(replacement); at >= 0; at = text.indexOf(replacement, at + 1))
                bad->append(at);
            return text;
        }
        const kept_state before(state);
        QString text = codec_n->toUnicode(bytes, size, &state);
        if (state.invalidChars == before.invalid)
            return text;
        // The same bytes once more from the same state, with bytes of no character as NUL:
        // a place that is U+FFFD in one and NUL in the other is such bytes, a U+FFFD in
        // both one written in the file.
        if (!state.d && !(before.flags & QTextCodec::FreeFunction)) {
            QTextCodec::ConverterState again(before.flags | QTextCodec::ConvertInvalidToNull);
            before.put_v(&again);
            const QString nulled = codec_n->toUnicode(bytes, size, &again);
            if (nulled.size() == text.size())
                for (int at = text.indexOf(replacement); at >= 0; at = text.indexOf(replacement, at + 1))
                    if (nulled.at(at).isNull())
                        bad->append(at);
        }
        // A decoder that keeps more than that state, or marks such bytes otherwise: every
        // U+FFFD of the piece is taken for them, as in a code page that gives no count,
        // and where it holds none, a U+FFFD put before the piece stands for them.
        if (bad->isEmpty()) {
            for (int at = text.indexOf(replacement); at >= 0; at = text.indexOf(replacement, at + 1))
                bad->append(at);
            if (bad->isEmpty()) {
                text.prepend(replacement);
                bad->append(0);
            }
        }
        return text;
    }

    // The file's end cuts a character off: the bytes of its start are held still.
    bool cut_off_b() const { return by_units ? units.cut_off_b() : state.remainingChars > 0; }

    QByteArray bytes_a = QByteArray(chunk_bytes, Qt::Uninitialized);

private:
    // What a decoder keeps between its pieces, where it keeps it in the state alone.
    struct kept_state {
        explicit kept_state(const QTextCodec::ConverterState& state)
            : flags(state.flags), remaining(state.remainingChars), invalid(state.invalidChars) {
            std::memcpy(data, state.state_data, sizeof data);
        }
        void put_v(QTextCodec::ConverterState* state) const {
            state->remainingChars = remaining;
            state->invalidChars = invalid;
            std::memcpy(state->state_data, data, sizeof data);
        }
        QTextCodec::ConversionFlags flags;
        int remaining;
        int invalid;
        uint data[3];
    };

    QTextCodec* given_n;
    QTextCodec* codec_n = nullptr;
    bool counts = false;
    bool by_units = false;
    unicode_units_l units;
    QTextCodec::ConverterState state;
};

kk_read_l::kk_read_l(kk_z_l* z) : z_p(z) {}

// Owners normally close first; closing here as well keeps a forgotten reader from
// holding its file open for the rest of the run.
kk_read_l::~kk_read_l() { read_close_v(); }

bool kk_read_l::open_b(QString path, QString code_page) {
    if (file_n) {
        said_v("already open read");
        return false;
    }
    path_s = path;
    file_n = new QFile(path);
    // Opened as bytes: text mode drops every CR, and a lone CR ends a line here as LF
    // and CR LF do (see line_ends_l).
    const int opened = z_p ? z_p->open_read_i(file_n, false) : (file_n->open(QIODevice::ReadOnly) ? 0 : 2);
    if (opened != 0) {
        if (opened == 2)
            said_v("open read error(" + path + ")");
        read_close_v();
        return false;
    }
    // An unknown name reads in the locale's code page; without a context the name is the
    // codec's own.
    QTextCodec* codec = QTextCodec::codecForName((z_p ? z_p->encode_s(code_page) : code_page).toLatin1());
    decoder_n.reset(new decoder_l(codec ? codec : QTextCodec::codecForLocale()));
    return true;
}

// The next piece of the file decoded onto pending_s, with its line ends as LFs; false
// where the file breaks off.
bool kk_read_l::next_piece_b() {
    const int piece_at = pending_s.size();
    QByteArray& bytes = decoder_n->bytes_a;
    const qint64 size = file_n->read(bytes.data(), bytes.size());
    if (size < 0 || file_n->error() != QFileDevice::NoError)
        return false;
    QVector<int> bad;
    QString text;
    if (size == 0) {
        ended_b = true;
        // A character that the end cuts off is bytes of no character as well.
        if (decoder_n->cut_off_b()) {
            text = replacement;
            bad.append(0);
        }
    } else {
        text = decoder_n->decode_s(bytes.constData(), int(size), &bad);
    }
    ends.append_v(&pending_s, text, ended_b);
    // The line ends change the places of the text, but none of its other characters: the
    // nth U+FFFD of the text is the nth of what it added.
    int at_text = -1;
    int at_pending = piece_at - 1;
    for (const int b : bad) {
        while (at_text < b) {
            at_text = text.indexOf(replacement, at_text + 1);
            at_pending = pending_s.indexOf(replacement, at_pending + 1);
        }
        bad_at.append(at_pending);
    }
    return true;
}

int kk_read_l::read() {
    if (!file_n) {
        said_v("not open read");
        return 5;
    }
    // Every character of a load passes here: the line end is searched by the string's
    // own search, once a character.
    int end = pending_s.indexOf(QChar('\n'), scanned_i);
    while (end < 0 && !ended_b) {
        scanned_i = pending_s.size();
        // What was handed out goes once a piece, not once a line.
        if (taken_i > 0) {
            pending_s.remove(0, taken_i);
            scanned_i -= taken_i;
            for (int& at : bad_at)
                at -= taken_i;
            taken_i = 0;
        }
        // A file that breaks off is not read on as if its text were whole.
        if (!next_piece_b())
            return read_error_i();
        end = pending_s.indexOf(QChar('\n'), scanned_i);
    }
    if (end < 0 && taken_i >= pending_s.size()) {
        pending_s.clear();
        taken_i = scanned_i = 0;
        bad_at.clear();
        line_s = "";
        return 1;
    }
    const int line_end = end < 0 ? pending_s.size() : end;
    const int after = end < 0 ? line_end : line_end + 1;
    // Bytes that are no character of the code page are not read on as if the text were
    // whole either. The line is passed; the reading goes on after it.
    if (!bad_at.isEmpty() && bad_at.first() < line_end) {
        taken_i = scanned_i = after;
        while (!bad_at.isEmpty() && bad_at.first() < after)
            bad_at.removeFirst();
        return read_error_i();
    }
    const int length = line_end - taken_i;
    if (taken_i == 0 && after >= pending_s.size()) {
        // The line is all there is: handed over, not copied.
        pending_s.truncate(length);
        line_s = std::move(pending_s);
        pending_s = QString();
        taken_i = scanned_i = 0;
    } else {
        line_s = pending_s.mid(taken_i, length);
        taken_i = scanned_i = after;
    }
    return 0;
}

void kk_read_l::said_v(const QString& message) {
    if (z_p)
        z_p->error_text = message;
    else
        error_s = message;
}

int kk_read_l::read_error_i() {
    said_v("read error(" + path_s + ")");
    line_s = "";
    return 5;
}

void kk_read_l::read_close_v() {
    ends = line_ends_l();
    ended_b = false;
    pending_s = QString();
    taken_i = scanned_i = 0;
    bad_at.clear();
    decoder_n.reset();
    if (file_n)
        file_n->close();
    delete file_n;
    file_n = nullptr;
}
