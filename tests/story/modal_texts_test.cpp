/*
 * Checks the story texts and the code that breaks them into lines. A text is one string whose
 * paragraphs are separated by '|'; modal_lines splits it there and wraps long paragraphs to at
 * most 40 characters, counted as characters and not bytes because the texts are Cyrillic UTF-8.
 * Table-driven counts pin the size of each text, and a few quoted fragments pin the wording. The
 * wrapping rules are then tried on made-up paragraphs, and the names, error messages and icons are
 * looked up by id, including ids that have no text.
 */
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "story/modal_texts.h"
#include "ecs/error.h"
#include "support/error_of.h"

namespace {

// Separators plus one, so an empty text is one paragraph and "a||b" is three, the middle one
// empty.
size_t paragraphs(const std::string& text) {
  size_t n = 1;
  for (const char c : text) n += c == '|';
  return n;
}

}  // namespace

TEST(ModalTexts, EveryScreenMatchesItsCharacterParagraphAndLineCounts) {
  // id -> characters, paragraphs, lines drawn
  const std::map<int32_t, std::tuple<size_t, size_t, size_t>> counts = {
      {0, {45, 2, 2}},    {1, {234, 3, 8}},   {2, {114, 4, 6}},   {3, {155, 4, 7}},   {4, {101, 4, 5}},
      {5, {163, 2, 5}},   {6, {91, 4, 5}},    {7, {100, 1, 3}},   {8, {94, 1, 3}},    {9, {92, 1, 3}},
      {10, {155, 5, 8}},  {11, {393, 7, 14}}, {12, {76, 1, 2}},   {13, {257, 2, 8}},  {14, {120, 1, 3}},
      {15, {57, 1, 2}},   {16, {123, 1, 4}},  {17, {151, 1, 4}},  {18, {254, 5, 10}}, {20, {203, 1, 6}},
      {21, {231, 4, 9}},  {22, {234, 4, 9}},  {23, {341, 4, 12}},
  };
  std::vector<int32_t> ids;
  for (const auto& [id, c] : counts) ids.push_back(id);
  // The map is ordered, so this also demands that the ids come back ascending. 19 is absent on
  // purpose: it has a name but no text.
  EXPECT_EQ(modal_text_ids(), ids);

  for (const auto& [id, c] : counts) {
    const std::string& text = modal_text(id);
    const auto lines = modal_lines(text);
    EXPECT_EQ(std::make_tuple(code_points(text), paragraphs(text), lines.size()), c) << modal_name(id);
    for (const auto& line : lines) EXPECT_LE(code_points(line), 40u) << modal_name(id) << ": " << line;
    size_t word = 0;
    // The added space closes the last word, which would otherwise go unmeasured.
    for (const char ch : text + " ") {
      if (ch == ' ' || ch == '|') {
        EXPECT_LE(word, 17u) << modal_name(id);
        word = 0;
      } else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
        // Only bytes that do not continue a UTF-8 sequence are counted, so "жё" is two characters
        // though it takes four bytes.
        ++word;
      }
    }
  }
  EXPECT_EQ(modal_lines(modal_text(11))[2], "") << "the level text draws two empty line panels";
}

TEST(ModalTexts, QuotedFragmentsStandAsWritten) {
  const auto lines0 = modal_lines(modal_text(0));
  EXPECT_EQ(lines0, (std::vector<std::string>{"        Игра на конкурс", "         платформеров"}));
  const std::vector<std::pair<int32_t, std::string>> last_paragraph = {
      {2, "Бросать - левой кнопкой мыши."},
      {3, "использование - F2."},
      {4, "использование - F1."},
      {5, "Похоже, вам туда."},
      {6, "использование - правой кнопкой мыши."},
  };
  for (const auto& [id, fragment] : last_paragraph) EXPECT_EQ(modal_lines(modal_text(id)).back(), fragment) << id;
  // The three death texts share their epilogue, after two empty lines.
  const std::string& t21 = modal_text(21);
  // The epilogue is whatever follows the last bar of text 21, so rewording it in all three texts
  // keeps the test passing, while changing one alone breaks it.
  const std::string epilogue = t21.substr(t21.rfind('|') + 1);
  for (const int32_t id : {21, 22, 23}) {
    const std::string& t = modal_text(id);
    EXPECT_EQ(t.substr(t.size() - epilogue.size() - 3), "|||" + epilogue) << id;
  }
  // Spoken lines begin with " - ".
  for (const int32_t id : {10, 11, 18}) EXPECT_NE(modal_text(id).find("| - "), std::string::npos) << id;
}

TEST(ModalTexts, WrapCountsCharactersNotBytes) {
  const std::string forty(40, 'a');
  EXPECT_EQ(wrap_paragraph(forty), std::vector<std::string>{forty});
  EXPECT_EQ(wrap_paragraph("  " + std::string(38, 'b')).front(), "  " + std::string(38, 'b')) << "short ones keep their leading spaces";
  // 40 Cyrillic letters are 80 bytes, still one line.
  std::string cyr;
  for (int i = 0; i < 20; ++i) cyr += "жё";
  EXPECT_EQ(wrap_paragraph(cyr).size(), 1u);

  struct Case {
    std::string paragraph;
    std::vector<std::string> lines;
  };
  const std::string w19(19, 'x');
  // In the Cyrillic case the first line is 18 characters and each further word adds 5 with its
  // space: four words reach 38, and the fifth would make 43.
  const std::vector<Case> cases = {
      // 41 characters: the second word no longer fits beside the first.
      {w19 + " " + std::string(21, 'y'), {w19, std::string(21, 'y')}},
      // A line reaches exactly 40 when line + word is 39.
      {w19 + " " + w19 + " z", {w19 + " " + w19, "z"}},
      // Leading spaces of a long paragraph are lost.
      {"  " + w19 + " " + w19, {w19 + " " + w19}},
      {"  " + w19 + " " + w19 + " ab", {w19 + " " + w19, "ab"}},
      // A first word of 40 or more characters gets its own line, no empty one.
      {std::string(45, 'L') + " end", {std::string(45, 'L'), "end"}},
      {"Пример: " + std::string(10, 'k') + " Ёлка ёлка ёлка ёлка ёлка", {"Пример: " + std::string(10, 'k') + " Ёлка ёлка ёлка ёлка", "ёлка"}},
  };
  for (const auto& c : cases) EXPECT_EQ(wrap_paragraph(c.paragraph), c.lines) << c.paragraph;

  // Each bar ends a paragraph even when nothing stands beside it, so three bars give four lines,
  // the last one empty.
  EXPECT_EQ(modal_lines("a||b|"), (std::vector<std::string>{"a", "", "b", ""}));
}

TEST(ModalTexts, NamesAndMissingTexts) {
  EXPECT_EQ(modal_name(0), "Welcome1");
  EXPECT_EQ(modal_name(23), "KilledByMonster");
  EXPECT_EQ(modal_name(24), "24");
  EXPECT_EQ(modal_name(-1), "-1");
  // The message uses the name where the id has one, as 19 does, and otherwise the bare number.
  for (const auto& [id, message] : std::vector<std::pair<int32_t, std::string>>{
           {19, "Missing hash key: AlwaysShown"}, {24, "Missing hash key: 24"}, {-3, "Missing hash key: -3"}}) {
    EXPECT_EQ(error_of([&] { modal_text(id); }), message) << id;
  }
  const std::map<int32_t, int32_t> icons = {{2, 2}, {3, 1}, {4, 0}, {5, 3}, {6, 4}, {7, 1}, {8, 0}};
  // Kind 0 is a real icon, so "no icon" must be nullopt and not zero. Ids 19 and 24 have no text,
  // yet asking for their icon gives nullopt instead of an error.
  for (int32_t id = 0; id <= 24; ++id) {
    const auto it = icons.find(id);
    EXPECT_EQ(modal_icon_kind(id), it == icons.end() ? std::nullopt : std::optional<int32_t>(it->second)) << id;
  }
}
