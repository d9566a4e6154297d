/*
 * Works out the grouped order in one walk: group positions go straight into the result, the others
 * wait in a second list appended last.
 */
#include "library/TGX_SortGrouping.h"

#include <algorithm>

std::vector<int> GroupToFrontOrder(const std::vector<char>& inGroup)
{
    const int n = static_cast<int>(inGroup.size());
    std::vector<int> order;
    std::vector<int> outside;
    order.reserve(n);
    int i = 0;
    while (i < n && inGroup[i]) order.push_back(i++); // the leading run stays in place
    int outsideSeen = 0;
    while (i < n) {
        if (!inGroup[i]) {
            outside.push_back(i++);
            ++outsideSeen;
            continue;
        }
        const int start = static_cast<int>(order.size());
        while (i < n && inGroup[i]) order.push_back(i++);
        // Flags 0 1 1 0 1 give 2 1 4 0 3: one outsider precedes run 1 2, two precede 4.
        if (outsideSeen % 2 == 1) std::reverse(order.begin() + start, order.end());
    }
    order.insert(order.end(), outside.begin(), outside.end());
    return order;
}
