#include "project/ProjectSort.h"

namespace ProjectSort {

QVector<int> order(const QStringList& texts, const std::function<void()>& yield) {
    // Lines are numbered from 1 as in the list (line 0 stays first and is not given here).
    const int n = int(texts.size());
    QVector<QString> keys(n);
    QVector<int> at(n + 1); // at[line] = index of the text on that line
    for (int i = 0; i < n; ++i) {
        keys[i] = texts.at(i).toCaseFolded();
        at[i + 1] = i;
    }
    int gap = (n + 1) / 2;
    while (gap > 0) {
        int limit = n - gap;
        int lastSwap;
        do {
            lastSwap = 0;
            for (int j = 1; j <= limit; ++j) {
                if (keys[at[j]] > keys[at[j + gap]]) {
                    std::swap(at[j], at[j + gap]);
                    lastSwap = j;
                    if (yield) yield();
                }
            }
            limit = lastSwap - gap;
        } while (lastSwap != 0);
        gap /= 2;
    }
    return at.mid(1);
}

} // namespace ProjectSort
