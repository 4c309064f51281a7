// A running sum of doubles that stays exact under additions and subtractions.
#include "platform/dataset/ExactSum.h"

#include <cmath>
#include <limits>
#include <utility>

namespace platform {

void ExactSum::apply(double value, int sign)
{
    // Infinities and NaN cannot take part in the partials; they are counted, so that taking the
    // same value away again restores the finite sum.
    if (std::isnan(value)) {
        m_nan += sign;
        return;
    }
    if (std::isinf(value)) {
        (value > 0 ? m_plusInfinity : m_minusInfinity) += sign;
        return;
    }
    double x = sign > 0 ? value : -value;
    std::size_t kept = 0;
    for (double y : m_partials) {
        if (std::fabs(x) < std::fabs(y))
            std::swap(x, y);
        const double hi = x + y;
        const double lo = y - (hi - x);
        if (lo != 0.0)
            m_partials[kept++] = lo;
        x = hi;
    }
    m_partials.resize(kept);
    if (!std::isfinite(x))
        m_overflowed = true;
    m_partials.push_back(x);
}

void ExactSum::clear()
{
    m_partials.clear();
    m_nan = m_plusInfinity = m_minusInfinity = 0;
    m_overflowed = false;
}

double ExactSum::value() const
{
    if (m_nan != 0 || (m_plusInfinity > 0 && m_minusInfinity > 0))
        return std::numeric_limits<double>::quiet_NaN();
    if (m_plusInfinity > 0)
        return std::numeric_limits<double>::infinity();
    if (m_minusInfinity > 0)
        return -std::numeric_limits<double>::infinity();

    // Sum the partials from the largest down; stop when the rest cannot change the result, and
    // correct for half-way cases as math.fsum does.
    std::size_t n = m_partials.size();
    if (n == 0)
        return 0.0;
    double hi = m_partials[--n];
    double lo = 0.0;
    while (n > 0) {
        const double x = hi;
        const double y = m_partials[--n];
        hi = x + y;
        const double yr = hi - x;
        lo = y - yr;
        if (lo != 0.0)
            break;
    }
    if (n > 0 && ((lo < 0.0 && m_partials[n - 1] < 0.0) || (lo > 0.0 && m_partials[n - 1] > 0.0))) {
        const double y = lo * 2.0;
        const double x = hi + y;
        const double yr = x - hi;
        if (y == yr)
            hi = x;
    }
    return hi;
}

} // namespace platform
