#pragma once
// The console report, keeping the nanoseconds per item of every run for the
// ratio table a benchmark prints after it.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class NsPerItemReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns_per_item;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      auto it = r.counters.find("items_per_second");
      if (it != r.counters.end() && it->second.value > 0) ns_per_item[r.benchmark_name()] = 1e9 / it->second.value;
    }
  }
};
