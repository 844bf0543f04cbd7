#pragma once
// The message of the error a call raises, or "<no error>". It takes errors of type E,
// by default the program's one error type (ECS::Error, which the caller has included);
// an error of any other type reaches the test as a failure of its own.
#include <functional>
#include <string>

namespace ECS {
class Error;
}

template <class E = ECS::Error>
std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "<no error>";
}
