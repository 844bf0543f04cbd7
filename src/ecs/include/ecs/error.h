#pragma once
// The one error type of the program: every failure carries its exact message text
// and travels up to the top-level report, which prints it and ends the program.
#include <stdexcept>
#include <string>

namespace ECS {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace ECS
