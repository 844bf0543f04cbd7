// The plain reader of level files takes a text only when the general JSON
// reader would read the same values from it. Our own files, and many damaged
// copies of them, are read both ways and compared; texts the plain reader turns
// down are left to the general one.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "level/json_read.h"
#include "level/json_value.h"

using namespace level;

namespace {

const std::string kLevels = std::string(QV_SOURCE_DIR) + "/levels/";

// Empty when both readers agree on the text, else what differs.
std::string compare(const std::string& text) {
  const std::optional<PlainLevelFile> plain = read_plain_level_file(text);
  if (!plain) return "";
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const std::exception& e) {
    return std::string("taken by the plain reader, refused by the general one: ") + e.what();
  }
  try {
    if (json_i32(json_member(doc, "width")) != plain->width) return "width";
    if (json_i32(json_member(doc, "height")) != plain->height) return "height";
    const auto& layers = json_array(json_member(doc, "layers"));
    if (layers.size() < 2) return "layer count";
    for (size_t l = 0; l < 2; ++l) {
      const auto& name = json_member(layers[l], "name");
      if (!name.is_string() || name.get<std::string>() != plain->layers[l].name) return "name of layer " + std::to_string(l);
      std::vector<int32_t> data;
      for (const auto& v : json_array(json_member(layers[l], "data"))) data.push_back(json_i32(v));
      if (data != plain->layers[l].data) return "data of layer " + std::to_string(l);
    }
  } catch (const std::exception& e) {
    return std::string("the general reader failed on a plain text: ") + e.what();
  }
  return "";
}

}  // namespace

TEST(PlainLevelReader, ReadsWhatTheGeneralReaderReads) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(kLevels))
    if (entry.path().extension() == ".json") files.push_back(read_text_file(entry.path().string()));
  ASSERT_GT(files.size(), 10u);
  for (const auto& text : files) {
    ASSERT_TRUE(read_plain_level_file(text).has_value()) << "our files have the plain form";
    EXPECT_EQ(compare(text), "");
  }
  // Damaged copies: characters dropped, doubled or replaced by JSON's own,
  // pieces repeated (duplicate keys, extra values) or cut off.
  const std::string alphabet = "{}[],:\"0123456789-.eE \\tnul/xa\x01\xc3";
  std::mt19937 gen(20);
  int taken = 0, refused = 0;
  for (int round = 0; round < 6000; ++round) {
    std::string text = files[gen() % files.size()];
    const int edits = 1 + static_cast<int>(gen() % 3);
    for (int k = 0; k < edits && !text.empty(); ++k) {
      const size_t at = gen() % text.size();
      switch (gen() % 5) {
        case 0: text.erase(at, 1); break;
        case 1: text.insert(at, 1, alphabet[gen() % alphabet.size()]); break;
        case 2: text[at] = alphabet[gen() % alphabet.size()]; break;
        case 3: {
          const size_t len = 1 + gen() % 40;
          text.insert(at, text.substr(at, len));
          break;
        }
        default: text.resize(at); break;
      }
    }
    const std::string fault = compare(text);
    ASSERT_EQ(fault, "") << text;
    (read_plain_level_file(text) ? taken : refused) += 1;
  }
  // Both outcomes occur often enough for the comparison to mean something.
  EXPECT_GT(taken, 600);
  EXPECT_GT(refused, 600);
}
