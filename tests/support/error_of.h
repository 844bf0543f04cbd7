#pragma once
// The message of the framework error a call raises, or "<no error>".
#include <functional>
#include <string>

#include "ecs/error.h"

inline std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const ECS::Error& e) {
    return e.what();
  }
  return "<no error>";
}
