#include "gameplay/jumping.h"

#include <charconv>
#include <cmath>
#include <string>

#include "game/config.h"

namespace {

// A Float64 as the error messages write it: "4.0", "1.5e+20", "NaN", "Infinity".
std::string float_text(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, res.ptr);
  const size_t e = s.find('e');
  std::string mantissa = s.substr(0, e);
  if (mantissa.find('.') == std::string::npos) mantissa += ".0";
  if (e == std::string::npos) return mantissa;
  std::string exponent = s.substr(e + 1);
  if (exponent[0] != '-' && exponent[0] != '+') exponent = "+" + exponent;
  return mantissa + "e" + exponent;
}

// The smaller of two values; a NaN on either side cannot be ordered.
double smaller_of(double a, double b) {
  if (std::isnan(a) || std::isnan(b))
    throw ECS::Error("Comparison of " + float_text(a) + " and " + float_text(b) + " failed");
  return b < a ? b : a;
}

}  // namespace

void JumpPlayerSystem::process(Entity e) {
  (void)e.get<PhysicsBodyComponent>();
  const GameConfig& config = game_config();
  if (const auto acc = e.get_if<JumpPlayerAccumulator>()) {
    const double step = config.player_jump_force_acc;
    const double top = config.player_max_jump_force;
    const double extra = smaller_of(step, top - acc->force);
    // Each boost frame also offsets the pull of gravity.
    e.add<PhysicsApplyForceRequest>({0.0, -(extra + config.gravity), 0.0, 0.0, 0.0});
    if (acc->force >= top - step)
      e.remove<JumpPlayerAccumulator>();
    else
      e.set<JumpPlayerAccumulator>({acc->force + step});
    e.remove_if_present<IsStanding>();
    return;
  }
  if (!e.has<IsStanding>()) return;
  e.add<PhysicsApplyForceRequest>({0.0, -config.player_jump_force, 0.0, 0.0, 0.0});
  e.set<JumpPlayerAccumulator>({config.player_jump_force});
  e.remove<IsStanding>();
}

// Releasing the key ends the boost; the next jump needs a floor again.
void ResetJumpPlayerSystem::process(Entity e) { e.remove<JumpPlayerAccumulator>(); }
