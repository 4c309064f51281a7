// A running sum of doubles that stays exact while values are added and taken away: it keeps the
// sum as a short list of non-overlapping partial sums (Shewchuk's algorithm, as in Python's
// math.fsum) and rounds once when read. So a sum after edits and deletions equals the correctly
// rounded sum of the values that remain, however they got there: 100 + 50.4 - 100 reads 50.4,
// never 50.400000000000006. Neither the standard library nor Qt has this.
#pragma once

#include <vector>

namespace platform {

class ExactSum
{
public:
    void add(double value) { apply(value, 1); }
    void subtract(double value) { apply(value, -1); }
    void clear();

    double value() const;
    // True when a partial sum overflowed; the sum must then be rebuilt from the values.
    bool overflowed() const { return m_overflowed; }

private:
    void apply(double value, int sign);

    std::vector<double> m_partials;
    int m_nan = 0;
    int m_plusInfinity = 0;
    int m_minusInfinity = 0;
    bool m_overflowed = false;
};

} // namespace platform
