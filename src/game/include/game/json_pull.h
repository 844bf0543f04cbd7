#pragma once
// A small JSON pull reader: one token at a time, with the line and column where
// each token starts. The tuning record needs token kinds and positions for its
// messages, which a tree parser does not keep.
#include <cstdint>
#include <string>
#include <vector>

#include "ecs/error.h"

namespace json {

enum class Kind { Null, Bool, Int, Float, String, BeginArray, EndArray, BeginObject, EndObject, Eof };

const char* kind_name(Kind kind);

struct Position {
  int line = 1;
  int column = 1;
};

// " at line L, column C"
std::string at(Position pos);

// A failure of the reader: the message already ends with its position.
class ParseError : public ECS::Error {
 public:
  using ECS::Error::Error;
};

// Malformed JSON text (as opposed to a well-formed value of the wrong kind).
class SyntaxError : public ParseError {
 public:
  using ParseError::ParseError;
};

class PullParser {
 public:
  // Reads the first token at once.
  explicit PullParser(std::string text);

  Kind kind() const { return kind_; }
  Position position() const { return token_pos_; }
  // Raw text of an Int or Float token; decoded text of a String token.
  const std::string& text() const { return text_; }

  // Steps to the next token, checking the separators between them.
  void next();
  // Skips the current value whole (nested objects and arrays included) and
  // stops on the token after it.
  void skip_value();

  // The value of the current token; they do not step.
  int64_t int_value() const;     // "Invalid Int64: <text>"
  double float_value() const;    // "Invalid Float64: <text>"

  // "Expected <kind> but was <current kind> at line L, column C"
  std::string mismatch_message(Kind expected) const;
  [[noreturn]] void fail(const std::string& message) const;

 private:
  enum class Context { Array, Object };

  void lex();
  void lex_key();
  void lex_string();
  void lex_number();
  void lex_word(const char* word, Kind kind);
  // Takes the closing bracket under the cursor as the end of the innermost container.
  void close_container(bool object);
  void skip_blanks();
  char peek() const { return pos_ < src_.size() ? src_[pos_] : '\0'; }
  bool at_end() const { return pos_ >= src_.size(); }
  void advance();
  [[noreturn]] void syntax(const std::string& message) const;
  void append_utf8(uint32_t cp);
  uint32_t read_hex4();

  std::string src_;
  size_t pos_ = 0;
  Position here_;        // position of src_[pos_]
  Position token_pos_;   // start of the current token
  Kind kind_ = Kind::Eof;
  std::string text_;

  std::vector<Context> stack_;
  // In an object: true when the current String token is a key.
  bool expect_key_ = false;
};

}  // namespace json
