#ifndef KK_DICTIONARY_ITEMS_H
#define KK_DICTIONARY_ITEMS_H

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include "da_l.h"
#include "kk_data_l.h"

// Reading the items that the dictionary and table builders put into a list.
struct kk_item_list {
    kk_item_list() = default;
    ~kk_item_list() { clear(); }
    kk_item_list(const kk_item_list&) = delete;
    kk_item_list& operator=(const kk_item_list&) = delete;

    void clear() {
        qDeleteAll(list.v);
        list.v.clear();
    }
    QStringList names() const {
        QStringList found;
        for (const kk_data_l* item : list.v)
            found << item->name_s;
        return found;
    }
    // The value of the first item of that name, or "(none)".
    QString value(const QString& name) const {
        const kk_data_l* item = find(name);
        return item ? item->value_s : QString("(none)");
    }
    QString type(const QString& name) const {
        const kk_data_l* item = find(name);
        return item ? item->type1_s : QString("(none)");
    }
    int count(const QString& name) const { return names().count(name); }
    const kk_data_l* find(const QString& name) const {
        for (const kk_data_l* item : list.v)
            if (item->name_s == name)
                return item;
        return nullptr;
    }

    da_l list;
};

// A dictionary row of 23 values: a CHAR(10) column ITEM with its input type X, title T
// and message M and no check, changed where the map says (position -> value).
inline QVector<QString> kk_dictionary_row(const QMap<int, QString>& changes = {}) {
    QVector<QString> row{"ITEM", "CHAR", "10", "0", "' '", "0", "", "X", "", "10", "0", "T",   "M",  "",  "", "",
                         "",     "",     "",   "",  "CHAR", "10", "0"};
    for (auto i = changes.begin(); i != changes.end(); ++i)
        row[i.key()] = i.value();
    return row;
}

#endif
