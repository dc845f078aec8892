#ifndef KK_ZZ_L_H
#define KK_ZZ_L_H

#include <QChar>
#include <QString>

// The parser cursor: a small value holder that scanners, evaluators and converters
// fill with their results. It holds no pointer to the text it scans.
class kk_zz_l {
public:
    kk_zz_l() = default;

    QChar char_c = QChar(' ');
    int number1_i = 0;
    int number2_i = 0;
    float x_f = 0.0f;
    int position_i = 0;
    // Empty, not null; made without a conversion, as cursors are made by the dozen a
    // statement.
    QString word_s = QStringLiteral("");
};

#endif
