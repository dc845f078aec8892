#ifndef KK_NAME_INDEX_L_H
#define KK_NAME_INDEX_L_H

#include <QHash>
#include <QString>
#include <QVector>

// Where the first element of each name stands in a list that is searched by name, so
// that a search costs the same however long the list: the answer is the position a
// search from the front would find. The index follows a list that grows at its end by
// itself: what was appended since the last search is taken in at the next. An element
// without a name yet (an item whose declaration is being read) is looked at again at
// each search until it has one. A list that has become shorter, or whose element at an
// indexed position no longer carries that name, is indexed anew (so a renamed element
// is noticed when its old name is searched, not its new one); a list changed in the
// middle in any other way must be cleared by its owner.
template <typename T>
class kk_name_index_l {
public:
    // name_of(element) gives an element's name.
    template <typename NameOf>
    int find_i(const QVector<T>& list, const QString& name, NameOf name_of) {
        // Before any answer, also the one for an empty name: a cut seen by no search
        // would stay unnoticed once the list has grown back to its length.
        if (list.size() < taken_i)
            clear_v();
        if (name.isEmpty()) {
            for (int i = 0; i < list.size(); ++i)
                if (name_of(list.at(i)).isEmpty())
                    return i;
            return -1;
        }
        for (int k = 0; k < nameless_n.size();) {
            const int i = nameless_n.at(k);
            const QString element = i < list.size() ? name_of(list.at(i)) : QString();
            if (element.isEmpty()) {
                ++k;
                continue;
            }
            take_v(element, i);
            nameless_n.remove(k);
        }
        for (; taken_i < list.size(); ++taken_i) {
            const QString element = name_of(list.at(taken_i));
            if (element.isEmpty())
                nameless_n.append(taken_i);
            else
                take_v(element, taken_i);
        }
        const auto hit = first_h.constFind(name);
        if (hit == first_h.constEnd())
            return -1;
        if (name_of(list.at(*hit)) != name) {
            clear_v();
            return find_i(list, name, name_of);
        }
        return *hit;
    }

    void clear_v() {
        first_h.clear();
        nameless_n.clear();
        taken_i = 0;
    }

private:
    // A name keeps its first position; one taken in late (it was nameless) may come first.
    void take_v(const QString& name, int i) {
        auto at = first_h.find(name);
        if (at == first_h.end())
            first_h.insert(name, i);
        else if (i < *at)
            *at = i;
    }

    QHash<QString, int> first_h;
    QVector<int> nameless_n;
    int taken_i = 0;
};

#endif
