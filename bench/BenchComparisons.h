// Shared by the benchmark programs: runs the registered benchmarks (their table goes to stderr)
// and prints one line per comparison to stdout, "NAME: RATIO (goal <= G)", where RATIO is the
// fastest repetition's time per iteration of the measured benchmark over that of its reference.
// The fastest repetition is the one least disturbed by other work on the machine.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Comparison {
    std::string name;
    std::string measured;  // benchmark function names, as registered
    std::string reference;
    double goal;
};

class CollectingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The fastest time per iteration, or a negative number when the benchmark did not run.
    double fastest(const std::string& name) const {
        auto found = times_.find(name);
        if (found == times_.end() || found->second.empty())
            return -1;
        return *std::min_element(found->second.begin(), found->second.end());
    }

private:
    std::map<std::string, std::vector<double>> times_;
};

// Answers 0 when every comparison ran and met its goal, 1 otherwise. Repetitions of all the
// benchmarks are interleaved by default, so that a busy machine slows both sides of a
// comparison alike; flags given on the command line come later and win.
inline int runAndCompare(int argc, char** argv, const std::vector<Comparison>& comparisons) {
    std::vector<std::string> words{argv[0], "--benchmark_repetitions=9",
                                   "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.2"};
    for (int index = 1; index < argc; ++index)
        words.emplace_back(argv[index]);
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    CollectingReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int result = 0;
    for (const Comparison& comparison : comparisons) {
        const double measured = reporter.fastest(comparison.measured);
        const double reference = reporter.fastest(comparison.reference);
        if (measured < 0 || reference <= 0) {
            std::printf("%s: not measured (goal <= %g)\n", comparison.name.c_str(), comparison.goal);
            result = 1;
            continue;
        }
        const double ratio = measured / reference;
        std::printf("%s: %.2f (goal <= %g)\n", comparison.name.c_str(), ratio, comparison.goal);
        if (ratio > comparison.goal)
            result = 1;
    }
    std::fflush(stdout);
    return result;
}

}  // namespace bench
