#pragma once
// The console report, keeping the nanoseconds per item of every run for the
// ratio table a benchmark prints after it.
#include <benchmark/benchmark.h>

#include <cstdio>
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

// The cost per item of a family's runs at sizes first, first * factor, ... up to
// last, each against the first: how far from linear the work grows.
inline void print_growth(const NsPerItemReporter& reporter, const std::string& family, int first, int last,
                         int factor, const char* size_label, const char* cost_label) {
  const auto cost = [&](int n) {
    const auto it = reporter.ns_per_item.find(family + "/" + std::to_string(n));
    return it == reporter.ns_per_item.end() ? 0.0 : it->second;
  };
  const double base = cost(first);
  if (base <= 0) return;
  std::printf("\n%9s %16s %14s %d\n", size_label, cost_label, "ratio to", first);
  for (int n = first; n <= last; n *= factor)
    if (const double v = cost(n); v > 0) std::printf("%9d %16.1f %17.2f\n", n, v, v / base);
}
