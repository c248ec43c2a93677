#pragma once
// Counters and the score stop at the ends of the int range instead of wrapping.
#include <climits>

inline int SaturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN
                                                   : static_cast<int>(sum);
}

inline void SaturatingIncrement(int& counter) {
    if (counter < INT_MAX) ++counter;
}
