// The random source of the benchmark data generator: std::mt19937_64, whose output sequence the
// standard fixes, with the ranges taken by plain arithmetic instead of the standard distributions
// (whose results differ between library implementations), so a seed gives the same data anywhere.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <random>

namespace suitedb {

class GeneratorRandom
{
public:
    // Each step of the generator draws from a stream of its own, so that changing the size of one
    // table leaves the random choices of the tables made before it as they were.
    GeneratorRandom(std::uint64_t seed, std::uint64_t stream)
        : m_engine(seed ^ (stream * 0x9E3779B97F4A7C15ull))
    {
    }

    // A whole number in [0, n); n must be at least 1.
    std::uint64_t below(std::uint64_t n) { return m_engine() % n; }
    // A whole number in [low, high].
    long long between(long long low, long long high)
    {
        return low + static_cast<long long>(below(static_cast<std::uint64_t>(high - low + 1)));
    }
    // A number in [0, 1).
    double unit() { return double(m_engine() >> 11) * (1.0 / 9007199254740992.0); }
    // True with probability p.
    bool chance(double p) { return unit() < p; }
    const QString &pick(const QList<QString> &list) { return list[qsizetype(below(quint64(list.size())))]; }

private:
    std::mt19937_64 m_engine;
};

} // namespace suitedb
