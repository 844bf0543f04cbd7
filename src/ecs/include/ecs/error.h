#pragma once
// The one error type of the program: every failure carries its exact message text
// and travels up to the top-level report, which prints it and ends the program.
#include <stdexcept>
#include <string>

namespace ECS {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
  // `context`: one line the top-level report prints before its own, for a message
  // whose wording is fixed but which alone does not say where the fault lies.
  Error(const std::string& message, const std::string& context) : std::runtime_error(message), context_(context) {}
  const std::string& context() const { return context_; }

 private:
  std::string context_;
};

}  // namespace ECS
