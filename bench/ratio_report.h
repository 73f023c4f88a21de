// Benchmarks here report ratios against a baseline measured in the same run, with a goal.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace stipendo::bench {

struct Ratio {
    const char* subject;
    const char* baseline;
    double goal;                    // 0: reported without a goal
    const char* counter = nullptr;  // compare this user counter instead of the time
};

// Keeps each benchmark's time per iteration and its counters for the ratio table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions, the median of them stands for the benchmark; otherwise the one run.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median) continue;
            const std::string name = run.run_name.function_name;
            if (!median && medians.count(name)) continue;
            if (median) medians.insert(name);
            times[name] = run.GetAdjustedRealTime();
            for (const auto& [counter, value] : run.counters) counters[name][counter] = value.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints the table; never fails the run (speed is reported, not tested).
    void PrintRatios(const std::vector<Ratio>& ratios) const {
        std::printf("\n%-28s %-28s %-10s %7s %6s\n", "subject", "baseline (same run)", "measure", "ratio", "goal");
        bool allMet = true;
        for (const Ratio& r : ratios) {
            double subject = 0, baseline = 0;
            if (!Value(r.subject, r.counter, subject) || !Value(r.baseline, r.counter, baseline) || baseline == 0) {
                continue;
            }
            const double ratio = subject / baseline;
            const char* measure = r.counter ? r.counter : "time";
            if (r.goal == 0) {
                std::printf("%-28s %-28s %-10s %6.2fx %6s\n", r.subject, r.baseline, measure, ratio, "-");
                continue;
            }
            const bool met = ratio <= r.goal;
            allMet = allMet && met;
            std::printf("%-28s %-28s %-10s %6.2fx %5.2fx %s\n", r.subject, r.baseline, measure, ratio, r.goal,
                        met ? "met" : "MISSED");
        }
        if (!allMet) std::printf("\nSome goals were missed; see the ratios above.\n");
    }

private:
    bool Value(const std::string& name, const char* counter, double& value) const {
        if (counter == nullptr) {
            const auto it = times.find(name);
            if (it == times.end()) return false;
            value = it->second;
            return true;
        }
        const auto it = counters.find(name);
        if (it == counters.end() || it->second.count(counter) == 0) return false;
        value = it->second.at(counter);
        return true;
    }

    std::map<std::string, double> times;
    std::map<std::string, std::map<std::string, double>> counters;
    std::set<std::string> medians;
};

// Runs every benchmark, then prints the ratio table.
// With `interleaved`, the repetitions of the benchmarks run in a random order among each other,
// not one benchmark's after another's, so that a machine that gets busier or quieter during the
// run weighs on subject and baseline alike (for the benchmarks that time whole processes).
inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios, bool interleaved = false) {
    std::vector<char*> arguments(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    if (interleaved) arguments.insert(arguments.begin() + 1, interleave);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatios(ratios);
    return 0;
}

}  // namespace stipendo::bench
