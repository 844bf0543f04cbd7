#pragma once
// The system filter table: for every system class that has a filter, the
// types of its all_of list, its one any_of group and its exclude list.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ecs/filter.h"

namespace ECS {

struct SystemFilterRow {
  std::string_view class_name;
  std::vector<int32_t> all_of;
  std::vector<int32_t> any_of;  // empty: no group
  std::vector<int32_t> exclude;
  bool any_of_first = false;  // the group is added before the all_of types
};

// The row of a class, or nullptr for a class without a filter.
const SystemFilterRow* system_filter_row(std::string_view class_name);

// All rows, in run order.
const std::vector<SystemFilterRow>& system_filter_table();

// The filter of a row over a world.
Filter build_filter(const SystemFilterRow& row, World& world);

}  // namespace ECS
