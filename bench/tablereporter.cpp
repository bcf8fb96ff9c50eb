/*
 * Prints benchmark results as a fixed-width text table. ReportContext writes the machine line and
 * the headings, and ReportRuns then adds rows through the same format string, which keeps the
 * columns aligned. A missing counter travels as -1 from counter() to figure(), which turns
 * negative values into blank cells.
 */
#include "tablereporter.h"

#include <cstdio>
#include <string>

namespace {

const char *const lineFormat = "%-34s %12s %12s %14s %12s %10s\n";

double counter(const benchmark::BenchmarkReporter::Run &run, const char *name)
{
    const auto found = run.counters.find(name);
    return found == run.counters.end() ? -1.0 : double(found->second);
}

std::string figure(double value, int decimals)
{
    if (value < 0)
        return std::string();
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

} // namespace

bool TableReporter::ReportContext(const Context &context)
{
    std::printf("Machine: %d CPUs at %.0f MHz, load average %.2f\n\n", context.cpu_info.num_cpus,
                context.cpu_info.cycles_per_second / 1e6,
                context.cpu_info.load_avg.empty() ? 0.0 : context.cpu_info.load_avg.front());
    std::printf(lineFormat, "Benchmark", "Time (ms)", "Rows/s", "Peak RSS MiB", "Added MiB", "File MiB");
    // The column widths add up to 94, and the five spaces between them make 99.
    std::printf("%s\n", std::string(99, '-').c_str());
    return true;
}

void TableReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        std::string name = run.run_name.function_name;
        if (run.run_type == Run::RT_Aggregate)
            name += "_" + run.aggregate_name;
        // An aggregate in another unit, such as a coefficient of variation, would be misread as
        // milliseconds.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_unit != benchmark::kTime)
            continue;
        if (run.error_occurred) {
            std::printf("%-34s error: %s\n", name.c_str(), run.error_message.c_str());
            continue;
        }
        // Spread figures (standard deviation, variation) are not rows per second.
        const bool isFigure = run.run_type == Run::RT_Iteration || run.aggregate_name == "mean"
            || run.aggregate_name == "median";
        // The adjusted time is in the run's own unit and the multiplier is that unit's count per
        // second: 2500 us / 1e6 * 1000 = 2.5 ms.
        const double milliseconds
            = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1000.0;
        std::printf(lineFormat, name.c_str(), figure(milliseconds, 1).c_str(),
                    isFigure ? figure(counter(run, "items_per_second"), 0).c_str() : "",
                    figure(counter(run, "peak_MB"), 1).c_str(), figure(counter(run, "added_MB"), 1).c_str(),
                    figure(counter(run, "file_MB"), 1).c_str());
    }
    std::fflush(stdout);
}
