#include "engine/pay_period.h"

#include "engine/extended.h"

namespace stipendo {
namespace {

// One step of a conversion: the amount of `target` from the stored amount of `source`.
struct ConversionStep {
    PayPeriod target;
    PayPeriod source;
    bool multiplies;
    PeriodFactor factor;
};
using ConversionPlan = std::array<ConversionStep, kPayPeriodCount - 1>;

// The steps from a typed period to every other, made from the links at compile time: outward
// from the typed period through the tree, each period from its neighbour on the way there. Down
// a link the period follows its link; up a link the inverse gives the period linked from.
constexpr ConversionPlan PlanFrom(PayPeriod typed) {
    ConversionPlan plan{};
    std::array<bool, kPayPeriodCount> reached{};
    std::array<PayPeriod, kPayPeriodCount> queue{};
    std::size_t head = 0;
    std::size_t tail = 0;
    std::size_t steps = 0;
    queue[tail++] = typed;
    reached[static_cast<std::size_t>(typed)] = true;
    while (head < tail) {
        const PayPeriod from = queue[head++];
        const PayPeriodInfo& fromInfo = InfoOf(from);
        for (const PayPeriodInfo& info : kPayPeriodTable) {
            const std::size_t index = static_cast<std::size_t>(info.period);
            if (reached[index]) continue;
            if (info.link && info.link->from == from) {
                plan[steps++] = {info.period, from, info.link->multiplies, info.link->factor};
            } else if (fromInfo.link && fromInfo.link->from == info.period) {
                plan[steps++] = {info.period, from, !fromInfo.link->multiplies, fromInfo.link->factor};
            } else {
                continue;
            }
            reached[index] = true;
            queue[tail++] = info.period;
        }
    }
    if (steps != plan.size()) throw "the links of the pay periods must make one tree";
    return plan;
}

constexpr std::array<ConversionPlan, kPayPeriodCount> kPlans = [] {
    std::array<ConversionPlan, kPayPeriodCount> plans{};
    for (std::size_t i = 0; i < kPayPeriodCount; ++i) plans[i] = PlanFrom(kPayPeriodTable[i].period);
    return plans;
}();

}  // namespace

std::optional<PayPeriod> PayPeriodOfKey(std::string_view key) {
    for (const PayPeriodInfo& info : kPayPeriodTable) {
        if (info.key.size() != key.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < key.size() && same; ++i) {
            const char c = key[i] >= 'A' && key[i] <= 'Z' ? static_cast<char>(key[i] - 'A' + 'a') : key[i];
            same = c == info.key[i];
        }
        if (same) return info.period;
    }
    return std::nullopt;
}

std::string KeysInWords(bool (*filter)(const PayPeriodInfo&)) {
    std::string_view keys[kPayPeriodCount];
    std::size_t count = 0;
    for (const PayPeriodInfo& info : kPayPeriodTable) {
        if (filter(info)) keys[count++] = info.key;
    }
    std::string words;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) words += i + 1 == count ? " or " : ", ";
        words += keys[i];
    }
    return words;
}

WageAmounts ConvertWage(double amount, std::optional<PayPeriod> type, const PayBasis& basis,
                        const WageAmounts& previous) {
    if (!type) return previous;
    WageAmounts a = previous;
    a[*type] = amount;
    for (const ConversionStep& step : kPlans[static_cast<std::size_t>(*type)]) {
        const Extended from = a[step.source];
        const Extended factor = step.factor.of(basis);
        a[step.target] = static_cast<double>(step.multiplies ? from * factor : from / factor);
    }
    return a;
}

}  // namespace stipendo
