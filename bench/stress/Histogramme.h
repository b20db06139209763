#pragma once

#include <cstdint>
#include <vector>

namespace marelo::stress
{
/** Durations in nanoseconds, kept in fixed bins so that adding one never allocates: 100 ns bins up
    to 5 ms, longer ones in a last bin. The maximum is kept exactly. */
class Histogramme
{
public:
    Histogramme();

    void ajouter (std::int64_t ns) noexcept;

    /** The smallest bin edge at or below which a fraction q of the durations lie (the exact
        maximum when that falls in the last bin); 0 when empty. */
    std::int64_t quantile (double q) const noexcept;

    std::int64_t maximum() const noexcept { return max; }
    std::int64_t nombre() const noexcept { return n; }
    double moyenne() const noexcept;

private:
    static constexpr std::int64_t pas = 100;
    static constexpr std::int64_t limite = 5'000'000;

    std::vector<std::uint32_t> cases;
    std::int64_t n = 0, somme = 0, max = 0;
};
} // namespace marelo::stress
