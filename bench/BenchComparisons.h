// Shared by the benchmark programs: each comparison runs the measured work and its reference in
// turns (A B, then B A, and so on), timing every call, so that whatever else the machine is doing
// slows both sides alike. One line per comparison goes to stdout, "NAME: RATIO (goal <= G)", or
// "NAME: RATIO (information)" for a comparison shown beside another that holds the goal,
// RATIO being the median time of the measured work over the median time of the reference; the
// benchmark table (with both medians in microseconds) goes to stderr.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct Comparison {
    std::string name;
    std::function<void()> measured;
    std::function<void()> reference;
    std::optional<double> goal;  // none: shown for information, never failing the run
    // Runs untimed after each call of either side (freeing what the call made, for example).
    std::function<void()> tidy = [] {};
};

namespace detail {

struct Samples {
    std::vector<double> measured;
    std::vector<double> reference;
};

inline double median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

inline double timeOnce(const Comparison& comparison, const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    comparison.tidy();
    return std::chrono::duration<double, std::micro>(end - start).count();
}

}  // namespace detail

// Answers 0 when every comparison ran and met its goal, 1 otherwise. Flags given on the command
// line go to Google Benchmark (e.g. --benchmark_min_time=5).
inline int runComparisons(int argc, char** argv, const std::vector<Comparison>& comparisons) {
    std::vector<std::string> words{argv[0], "--benchmark_min_time=2"};
    for (int index = 1; index < argc; ++index)
        words.emplace_back(argv[index]);
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());

    auto samples = std::make_shared<std::map<std::string, detail::Samples>>();
    for (const Comparison& comparison : comparisons) {
        benchmark::RegisterBenchmark(
            comparison.name.c_str(),
            [&comparison, samples](benchmark::State& state) {
                detail::Samples& taken = (*samples)[comparison.name];
                taken = {};
                bool measuredFirst = true;
                for (auto _ : state) {
                    double measured = 0;
                    double reference = 0;
                    if (measuredFirst) {
                        measured = detail::timeOnce(comparison, comparison.measured);
                        reference = detail::timeOnce(comparison, comparison.reference);
                    } else {
                        reference = detail::timeOnce(comparison, comparison.reference);
                        measured = detail::timeOnce(comparison, comparison.measured);
                    }
                    measuredFirst = !measuredFirst;
                    taken.measured.push_back(measured);
                    taken.reference.push_back(reference);
                    state.SetIterationTime((measured + reference) / 1e6);
                }
                state.counters["measured_us"] = detail::median(taken.measured);
                state.counters["reference_us"] = detail::median(taken.reference);
            })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }

    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int result = 0;
    for (const Comparison& comparison : comparisons) {
        const auto found = samples->find(comparison.name);
        const double measured = found == samples->end() ? -1 : detail::median(found->second.measured);
        const double reference = found == samples->end() ? -1 : detail::median(found->second.reference);
        char goal[48] = "information";
        if (comparison.goal)
            std::snprintf(goal, sizeof goal, "goal <= %g", *comparison.goal);
        if (measured < 0 || reference <= 0) {
            std::printf("%s: not measured (%s)\n", comparison.name.c_str(), goal);
            result = 1;
            continue;
        }
        const double ratio = measured / reference;
        std::printf("%s: %.2f (%s)\n", comparison.name.c_str(), ratio, goal);
        if (comparison.goal && ratio > *comparison.goal)
            result = 1;
    }
    std::fflush(stdout);
    return result;
}

}  // namespace bench
