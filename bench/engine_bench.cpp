// Engine speed, as ratios against baselines measured in the same run:
//   ParseAmount          vs std::from_chars and strtod          goal <= 1.0 x from_chars
//   FormatAmount         vs std::to_chars(fixed, 2) and snprintf goal <= 1.0 x to_chars
//   FormatAmountGrouped  vs std::to_chars(fixed, 2)              goal <= 1.3 x to_chars
//   a 200-row Calculate  vs its 200 conversions + 800 formats    goal <= 1.5 x
//   the same on another basis                                    goal <= 1.05 x
//   the same with all nine columns (2.25 times the amounts to write; reported: the window's whole
//   Calculate, where the goal of 1.6 x lies, is calculate_bench's)
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "engine/amount.h"
#include "engine/chart.h"
#include "engine/pay_period.h"

namespace {

using namespace stipendo;

// What users type into the fields: wages and increments with up to two decimals.
const std::vector<std::string>& FieldTexts() {
    static const std::vector<std::string> texts = [] {
        std::mt19937_64 random(7);
        std::vector<std::string> out;
        for (int i = 0; i < 1024; ++i) {
            const std::uint64_t cents = random() % 10'000'000'000ULL;  // below 100,000,000.00
            std::string text = std::to_string(cents / 100);
            if (i % 4 != 0) {
                text += '.';
                text += static_cast<char>('0' + cents / 10 % 10);
                if (i % 4 != 1) text += static_cast<char>('0' + cents % 10);
            }
            out.push_back(text);
        }
        return out;
    }();
    return texts;
}

// Amounts as a chart computes them: converted wages, not just whole cents.
const std::vector<double>& ChartAmounts() {
    static const std::vector<double> amounts = [] {
        std::vector<double> out;
        for (int i = 0; i < 256; ++i) {
            const WageAmounts a = ConvertWage(5.0 + i * 3.25, kDefaultColumns.front(), PayBasis{});
            for (const PayPeriod period : kDefaultColumns) out.push_back(a[period]);
        }
        return out;
    }();
    return amounts;
}

void BM_ParseAmount(benchmark::State& state) {
    const auto& texts = FieldTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseAmount(texts[i++ & 1023]));
    }
}
BENCHMARK(BM_ParseAmount)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FromChars(benchmark::State& state) {
    const auto& texts = FieldTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& text = texts[i++ & 1023];
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_FromChars)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Strtod(benchmark::State& state) {
    const auto& texts = FieldTexts();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::strtod(texts[i++ & 1023].c_str(), nullptr));
    }
}
BENCHMARK(BM_Strtod)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FormatAmount(benchmark::State& state) {
    const auto& amounts = ChartAmounts();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatAmount(amounts[i++ & 1023]));
    }
}
BENCHMARK(BM_FormatAmount)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FormatAmountGrouped(benchmark::State& state) {
    const auto& amounts = ChartAmounts();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatAmountGrouped(amounts[i++ & 1023]));
    }
}
BENCHMARK(BM_FormatAmountGrouped)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ToCharsFixed2(benchmark::State& state) {
    const auto& amounts = ChartAmounts();
    std::size_t i = 0;
    for (auto _ : state) {
        char text[64];
        const auto result = std::to_chars(text, text + sizeof text, amounts[i++ & 1023], std::chars_format::fixed, 2);
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(result.ptr);
    }
}
BENCHMARK(BM_ToCharsFixed2)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Snprintf(benchmark::State& state) {
    const auto& amounts = ChartAmounts();
    std::size_t i = 0;
    for (auto _ : state) {
        char text[64];
        benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.2f", amounts[i++ & 1023]));
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_Snprintf)->Repetitions(5)->ReportAggregatesOnly(true);

// As the window computes its chart again and again, into the same chart value.
void BM_Calculate200Rows(benchmark::State& state) {
    Chart chart;
    for (auto _ : state) {
        ComputeChart({"0", "199", "1.00", kDefaultColumns.front()}, chart);
        benchmark::DoNotOptimize(chart);
    }
    if (chart.rows.size() != 200) state.SkipWithError("Calculate did not make 200 rows");
}
BENCHMARK(BM_Calculate200Rows)->Repetitions(5)->ReportAggregatesOnly(true);

// The same chart on a pay week of 37.5 hours and 48 weeks: no slower than on the default.
void BM_Calculate200RowsOtherBasis(benchmark::State& state) {
    Chart chart;
    for (auto _ : state) {
        ComputeChart({"0", "199", "1.00", kDefaultColumns.front(), {37.5, 48, 4.5}}, chart);
        benchmark::DoNotOptimize(chart);
    }
    if (chart.rows.size() != 200) state.SkipWithError("Calculate did not make 200 rows");
}
BENCHMARK(BM_Calculate200RowsOtherBasis)->Repetitions(5)->ReportAggregatesOnly(true);

// The same chart with every column the chart can show (the engine's part of calculate_bench's).
void BM_Calculate200RowsAllColumns(benchmark::State& state) {
    Chart chart;
    for (auto _ : state) {
        ComputeChart({"0", "199", "1.00", kDefaultColumns.front(), {}, kPayPeriods}, chart);
        benchmark::DoNotOptimize(chart);
    }
    if (chart.rows.size() != 200) state.SkipWithError("Calculate did not make 200 rows");
}
BENCHMARK(BM_Calculate200RowsAllColumns)->Repetitions(5)->ReportAggregatesOnly(true);

// The conversion and formatting a 200-row Calculate of the four default columns cannot avoid.
void BM_Convert200AndFormat800(benchmark::State& state) {
    for (auto _ : state) {
        double wage = 0.0;
        for (int row = 0; row < 200; ++row, wage += 1.0) {
            const WageAmounts a = ConvertWage(wage, kDefaultColumns.front(), PayBasis{});
            for (const PayPeriod period : kDefaultColumns) benchmark::DoNotOptimize(FormatAmountGrouped(a[period]));
        }
    }
}
BENCHMARK(BM_Convert200AndFormat800)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    return stipendo::bench::RunWithRatios(argc, argv,
                                          {
                                              {"BM_ParseAmount", "BM_FromChars", 1.0},
                                              {"BM_ParseAmount", "BM_Strtod", 0},
                                              {"BM_FormatAmount", "BM_ToCharsFixed2", 1.0},
                                              {"BM_FormatAmount", "BM_Snprintf", 0},
                                              {"BM_FormatAmountGrouped", "BM_ToCharsFixed2", 1.3},
                                              {"BM_Calculate200Rows", "BM_Convert200AndFormat800", 1.5},
                                              {"BM_Calculate200RowsOtherBasis", "BM_Calculate200Rows", 1.05},
                                              {"BM_Calculate200RowsAllColumns", "BM_Calculate200Rows", 0},
                                          });
}
