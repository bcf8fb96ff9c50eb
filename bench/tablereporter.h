#pragma once

#include <benchmark/benchmark.h>

// Prints one line per benchmark: its name, time, rows per second and the memory counters.
class TableReporter : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context &context) override;
    void ReportRuns(const std::vector<Run> &runs) override;
};
