#include "project/ProjectSort.h"

#include <algorithm>

namespace ProjectSort {

QVector<int> order(const QStringList& texts, const std::function<void()>& yield) {
    const int n = int(texts.size());
    // Each text's rank among the case-folded texts (equal texts share a rank): the exchanges
    // then compare numbers, with exactly the outcomes the texts would give.
    QVector<QString> keys(n);
    QVector<int> byKey(n);
    for (int i = 0; i < n; ++i) {
        keys[i] = texts.at(i).toCaseFolded();
        byKey[i] = i;
    }
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    QVector<int> rank(n);
    for (int k = 0, r = 0; k < n; ++k) {
        if (k > 0 && keys[byKey[k - 1]] < keys[byKey[k]]) ++r;
        rank[byKey[k]] = r;
    }

    // Lines are numbered from 1 as in the list (line 0 stays first and is not given here).
    // Each line holds its text's rank in the high half and the text's index in the low half,
    // so one exchange moves both; only the ranks are compared.
    QVector<quint64> line(n + 1);
    for (int i = 0; i < n; ++i)
        line[i + 1] = (quint64(rank[i]) << 32) | quint32(i);
    unsigned exchanges = 0;
    int gap = (n + 1) / 2;
    while (gap > 0) {
        int limit = n - gap;
        int lastSwap;
        do {
            lastSwap = 0;
            for (int j = 1; j <= limit; ++j) {
                if ((line[j] >> 32) > (line[j + gap] >> 32)) {
                    std::swap(line[j], line[j + gap]);
                    lastSwap = j;
                    // Asking the clock after every exchange would cost more than the exchange.
                    if (yield && (++exchanges & 1023u) == 0) yield();
                }
            }
            limit = lastSwap - gap;
        } while (lastSwap != 0);
        gap /= 2;
    }
    QVector<int> at(n);
    for (int p = 0; p < n; ++p)
        at[p] = int(line[p + 1] & 0xffffffffu);
    return at;
}

} // namespace ProjectSort
