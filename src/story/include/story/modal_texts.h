#pragma once
// The story screens: their numbers, their texts and how a text is cut into the
// lines a screen draws.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class Modal : int32_t {
  Welcome1 = 0,
  Welcome2 = 1,
  FoundFlower = 2,
  FoundSkull = 3,
  FoundStatue = 4,
  FoundCompass = 5,
  FoundRope = 6,
  UsedSkull = 7,
  UsedStatue = 8,
  HitByMonster = 9,
  KilledMonster = 10,
  GotoFirstLevel = 11,
  GotoSecondLevel = 12,
  GotoThirdLevel = 13,
  WaitForBrother = 14,
  GotoFourthLevel = 15,
  Won1 = 16,
  Won2 = 17,
  Won3 = 18,
  // Screens below this one are shown at most once per run.
  AlwaysShown = 19,
  RescuedByStatue = 20,
  KilledByPressure = 21,
  KilledBySpikes = 22,
  KilledByMonster = 23,
};

// The member's name; a number outside 0..23 gives the number in decimal.
std::string modal_name(int32_t id);

// The screen's text: "|" ends a paragraph, an empty paragraph is an empty line.
// A screen without a text raises "Missing hash key: " + its name.
const std::string& modal_text(int32_t id);
// The ids that have a text, in increasing order.
std::vector<int32_t> modal_text_ids();

// Item kind whose picture a screen shows as its icon, when it has one.
std::optional<int32_t> modal_icon_kind(int32_t id);

// Characters of a UTF-8 text (code points, not bytes).
size_t code_points(const std::string& text);

// Lines of one paragraph: at most 40 characters as it stands, else wrapped at
// single spaces so that no line passes 40 characters.
std::vector<std::string> wrap_paragraph(const std::string& paragraph);
// Lines of a whole text, paragraph by paragraph, empty lines included.
std::vector<std::string> modal_lines(const std::string& text);
