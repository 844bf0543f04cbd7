#pragma once
// Strict reading of level files: one JSON document with nothing but white space
// after it, members and elements that must exist, and integers that must be
// whole and fit in 32 bits. Every fault raises ECS::Error. Apart from
// level/json_read.h, so that the JSON library's header reaches only the sources
// that read JSON values.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace level {

nlohmann::json parse_json(const std::string& text);
const nlohmann::json& json_member(const nlohmann::json& object, const char* key);
const nlohmann::json& json_element(const nlohmann::json& array, size_t index);
const nlohmann::json& json_array(const nlohmann::json& value);
int32_t json_i32(const nlohmann::json& value);

}  // namespace level
