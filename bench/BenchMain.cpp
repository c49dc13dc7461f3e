// pedicab-bench: Google Benchmark's usual output, then a short table of each engine figure
// beside its bare one and the ride's own figures, so that a run reads at a glance.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using Run = benchmark::BenchmarkReporter::Run;

// The adjusted time is in the run's own unit and the multiplier is that unit's count per second: 2
// ms gives 2 * 1e6 / 1e3 = 2000.
double Microseconds(const Run& run) {
    return run.GetAdjustedRealTime() * 1e6 / benchmark::GetTimeUnitMultiplier(run.time_unit);
}

// Passes runs on to the console output as they arrive and keeps one per name, from which Finalize
// prints the tables once all are in.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            // A failed run has no usable time, so it is left out of the tables.
            if (r.error_occurred) continue;
            // With repetitions, the mean stands for the run; without, the one run does.
            // Its name and arguments, without the iteration and repetition settings.
            const std::string name =
                r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            if (r.run_type == Run::RT_Aggregate) {
                // A mean replaces any single run stored under its name; other aggregates, such as
                // the median, are passed over.
                if (r.aggregate_name == "mean") {
                    results_.insert_or_assign(name, r);
                    means_[name] = true;
                }
            } else if (!means_[name]) {
                results_.insert_or_assign(name, r);
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::FILE* out = stdout;
        std::fprintf(out, "\n%-28s %14s %14s %8s\n", "pair", "engine us", "bare us", "ratio");
        for (const auto& [name, run] : results_) {
            const std::size_t slash = name.rfind('/');
            // Only names whose last part is "engine" start a row; "X/engine/8" ends in "/8" and is
            // skipped.
            if (slash == std::string::npos || name.compare(slash, std::string::npos, "/engine") != 0) continue;
            const std::string stem = name.substr(0, slash);
            // The engine run is set beside each partner that exists, so one stem can give two rows
            // or none. Adding 1 to `other` drops its slash: "X vs bare".
            for (const char* other : {"/bare", "/cpu"}) {
                auto it = results_.find(stem + other);
                if (it == results_.end()) continue;
                const double engine = Microseconds(run), bare = Microseconds(it->second);
                // 300 us against 200 us prints 1.50; a bare time of zero prints 0.00 instead of
                // dividing.
                std::fprintf(out, "%-28s %14.1f %14.1f %8.2f\n", (stem + " vs " + (other + 1)).c_str(), engine, bare,
                             bare > 0.0 ? engine / bare : 0.0);
            }
        }
        std::fprintf(out, "\n%-40s %12s\n", "ride figure", "value");
        Figure(out, "RideFrame/engine", "ride frame, ms", [](const Run& r) { return Microseconds(r) / 1000.0; });
        // substr(13) cuts "TrafficFrame/" off, so "TrafficFrame/50" is labelled "(50 cars)".
        for (const auto& [name, run] : results_)
            if (name.rfind("TrafficFrame/", 0) == 0)
                Figure(out, name, "traffic agent, us per frame (" + name.substr(13) + " cars)",
                       [](const Run& r) { return CounterValue(r, "perAgent") * 1e6; });
        Figure(out, "AutopilotRide", "autopilot, game seconds per wall second",
               [](const Run& r) { return CounterValue(r, "gameSecondsPerSecond"); });
        Figure(out, "RideUiFrame", "canvas work in a window frame, us", [](const Run& r) { return Microseconds(r); });
        std::fflush(out);
    }

private:
    // A counter the run didn't set reads as 0.
    static double CounterValue(const Run& run, const std::string& name) {
        auto it = run.counters.find(name);
        return it == run.counters.end() ? 0.0 : static_cast<double>(it->second);
    }
    // Prints a row only if the benchmark ran, so a filtered run gives a shorter table and no
    // zeros.
    template <typename Value>
    void Figure(std::FILE* out, const std::string& name, const std::string& label, Value value) const {
        auto it = results_.find(name);
        if (it == results_.end()) return;
        std::fprintf(out, "%-40s %12.3f\n", label.c_str(), value(it->second));
    }

    // Ordered by name, which fixes the order of the rows.
    std::map<std::string, Run> results_;
    std::map<std::string, bool> means_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken its own flags out of argv, so whatever is left is unknown and
    // ends the program with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // A child run for another benchmark's figure reports in the format it was asked for.
    if (std::getenv("PEDICAB_BENCH_NOOP_CHILD")) {
        benchmark::RunSpecifiedBenchmarks();
    } else {
        TableReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
    return 0;
}
