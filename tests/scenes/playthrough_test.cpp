// The whole program played through by script on one small room named on the command line.
#include "support/scene_fixture.h"

namespace {

// The player walks right in short bursts so that the brother, slower than him, keeps
// within his range on the levels where he must be near at the exit.
std::string paced_walk(int64_t from, int64_t frames) {
  std::string s;
  for (int64_t f = from; f < from + frames; f += 80)
    s += std::to_string(f) + " down D\n" + std::to_string(f + 16) + " up D\n";
  return s;
}

TEST_F(Scene, FiveLevelsAndTheThreeEndingsByScript) {
  std::string script;
  for (int64_t f = 1; f < 40000; f += 2) script += std::to_string(f) + " tap Enter\n";
  script += paced_walk(10, 39000);
  qv::headless::set_script(script);
  // The last ending screen is left only by closing the window.
  qv::headless::set_frame_limit(45000);
  std::vector<std::string> args = {"game", "run"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  const int status = run_game(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(status, 0);
  for (const Modal m : {Modal::GotoFirstLevel, Modal::GotoSecondLevel, Modal::GotoThirdLevel,
                        Modal::GotoFourthLevel, Modal::Won1, Modal::Won2, Modal::Won3})
    EXPECT_TRUE(modal_shown(static_cast<int32_t>(m))) << modal_name(static_cast<int32_t>(m));
}

}  // namespace
