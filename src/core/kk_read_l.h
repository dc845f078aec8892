#ifndef KK_READ_L_H
#define KK_READ_L_H

#include <QString>
#include <QVector>
#include <memory>

class QFile;
class kk_z_l;

// Line reader of a text file in its code page. A byte-order mark at the start of the
// file wins over the code page given. A line ends at LF, CR LF or a lone CR (see
// line_ends_l). A line that holds bytes of no character of the code page (in UTF-16 a
// surrogate without its partner, in UTF-32 a unit that is no character), or a character
// that the file's end cuts off, is refused with "read error(path)"; a U+FFFD written in
// the file is a character like any other in the Unicode code pages.
class kk_read_l {
public:
    // Where the lines of a text end, for every reader of lines: an LF ends a line, and the
    // CRs right before and right after it are part of that line end (CR LF, the CR CR LF
    // of a CSV writer that adds its CR LF to the platform's, LF CR); a CR that touches no
    // LF is a line end of its own. Each line end comes out as one LF, so that the lines
    // are the text cut at its LFs. The text may come in pieces: a CR at the end of a piece
    // waits for the piece after it. It needs Qt's core alone, so that a program that reads
    // no file through the reader (kxpassword --job-rows) cuts its lines by the same rule.
    class line_ends_l {
    public:
        // text appended to out with each line end one LF; last: no text follows it.
        void append_v(QString* out, QStringView text, bool last);

    private:
        int held_i = 0;         // CRs at the end so far, not yet known to touch an LF
        bool after_lf = false;  // the text so far ends in an LF, whose line end takes the CRs after it
    };

    // Without a context (a program that has none, kxpassword) the messages go to error_s.
    explicit kk_read_l(kk_z_l* z);
    ~kk_read_l();
    kk_read_l(const kk_read_l&) = delete;
    kk_read_l& operator=(const kk_read_l&) = delete;

    bool open_b(QString path, QString code_page);
    // 0 a line is in line_s, 1 end of the file (line_s empty), 5 nothing is open.
    int read();
    void read_close_v();

    kk_z_l* z_p = nullptr;
    QFile* file_n = nullptr;
    QString path_s;
    QString line_s;
    QString spare_s;  // the name a READ_OPEN statement gives the reader
    QString error_s;  // the last message, where there is no context to hold it

private:
    class decoder_l;

    void said_v(const QString& message);
    int read_error_i();
    bool next_piece_b();

    std::unique_ptr<decoder_l> decoder_n;
    line_ends_l ends;
    bool ended_b = false;  // the file's end is in pending_s
    QString pending_s;     // decoded text not yet handed out as lines, from taken_i; its line ends are LFs
    int taken_i = 0;
    int scanned_i = 0;    // pending_s holds no LF between taken_i and here
    QVector<int> bad_at;  // where pending_s, from taken_i, holds characters that stand for bytes of no character
};

#endif
