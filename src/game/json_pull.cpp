/*
 * Splits JSON text into tokens and checks the grammar on the way, building no tree. The
 * constructor reads the first token and next() each later one: from the token just passed and the
 * stack of open containers it works out which separator is due, then has lex() or lex_key() read
 * the token. These leave kind, text and position in shared members, which the value readers
 * convert without moving on. Characters are consumed through advance() alone, so line and column
 * keep pace with the offset. Bad input ends in an exception that carries a position.
 */
#include "game/json_pull.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace json {

const char* kind_name(Kind kind) {
  switch (kind) {
    case Kind::Null: return "Null";
    case Kind::Bool: return "Bool";
    case Kind::Int: return "Int";
    case Kind::Float: return "Float";
    case Kind::String: return "String";
    case Kind::BeginArray: return "BeginArray";
    case Kind::EndArray: return "EndArray";
    case Kind::BeginObject: return "BeginObject";
    case Kind::EndObject: return "EndObject";
    case Kind::Eof: return "EOF";
  }
  return "EOF";
}

std::string at(Position pos) {
  return " at line " + std::to_string(pos.line) + ", column " + std::to_string(pos.column);
}

PullParser::PullParser(std::string text) : src_(std::move(text)) {
  skip_blanks();
  lex();
}

std::string PullParser::mismatch_message(Kind expected) const {
  return std::string("Expected ") + kind_name(expected) + " but was " + kind_name(kind_) + at(token_pos_);
}

// Points at the start of the current token, for a value the caller cannot use; syntax() points at
// the character under the cursor instead, which may lie inside a token.
void PullParser::fail(const std::string& message) const { throw ParseError(message + at(token_pos_)); }

void PullParser::syntax(const std::string& message) const { throw SyntaxError(message + at(here_)); }

// Callers make sure that a character is left. On a two-byte character the first call sees a
// continuation byte ahead and keeps the column, and the second moves it by one.
void PullParser::advance() {
  const char c = src_[pos_];
  ++pos_;
  if (c == '\n') {
    ++here_.line;
    here_.column = 1;
  } else if (pos_ >= src_.size() || (static_cast<unsigned char>(src_[pos_]) & 0xC0) != 0x80) {
    // Columns count characters: the bytes of one UTF-8 character move by one.
    ++here_.column;
  }
}

void PullParser::skip_blanks() {
  while (!at_end()) {
    const char c = peek();
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
    advance();
  }
}

static std::string describe(char c) {
  if (static_cast<unsigned char>(c) < 0x20) return "control character";
  return std::string("char '") + c + "'";
}

// Reads one value token at the current position (blanks already skipped).
void PullParser::lex() {
  token_pos_ = here_;
  // lex_string() appends to the text, so what the last token left must go first; brackets and
  // words leave it empty.
  text_.clear();
  if (at_end()) {
    // An empty text reports EOF as its one token; the caller decides.
    if (!stack_.empty()) syntax("Unexpected end of input");
    kind_ = Kind::Eof;
    return;
  }
  const char c = peek();
  switch (c) {
    case '{':
      advance();
      kind_ = Kind::BeginObject;
      stack_.push_back(Context::Object);
      return;
    case '[':
      advance();
      kind_ = Kind::BeginArray;
      stack_.push_back(Context::Array);
      return;
    case '"':
      lex_string();
      return;
    case 't':
      lex_word("true", Kind::Bool);
      return;
    case 'f':
      lex_word("false", Kind::Bool);
      return;
    case 'n':
      lex_word("null", Kind::Null);
      return;
    default:
      if (c == '-' || (c >= '0' && c <= '9')) {
        lex_number();
        return;
      }
      syntax("Unexpected " + describe(c));
  }
}

// Stops after the last letter: in nullx the x is left for next(), which fails on it. The word is
// not kept, so true and false both give a Bool token with empty text.
void PullParser::lex_word(const char* word, Kind kind) {
  for (const char* w = word; *w; ++w) {
    if (at_end()) syntax("Unexpected end of input");
    if (peek() != *w) syntax("Unexpected " + describe(peek()));
    advance();
  }
  kind_ = kind;
}

void PullParser::lex_number() {
  const size_t start = pos_;
  bool is_float = false;
  // Takes one digit or more; an empty run is an error, which rules out 1. and 1e and a lone minus.
  auto digits = [&] {
    if (at_end() || peek() < '0' || peek() > '9') {
      if (at_end()) syntax("Unexpected end of input");
      syntax("Unexpected " + describe(peek()));
    }
    while (!at_end() && peek() >= '0' && peek() <= '9') advance();
  };
  if (peek() == '-') advance();
  // A leading zero stands alone: 01 gives the token 0, and the 1 left over makes next() fail.
  if (!at_end() && peek() == '0') {
    advance();
  } else {
    digits();
  }
  if (!at_end() && peek() == '.') {
    is_float = true;
    advance();
    digits();
  }
  if (!at_end() && (peek() == 'e' || peek() == 'E')) {
    is_float = true;
    advance();
    if (!at_end() && (peek() == '+' || peek() == '-')) advance();
    digits();
  }
  text_ = src_.substr(start, pos_ - start);
  kind_ = is_float ? Kind::Float : Kind::Int;
}

// Starts on the first digit after the u and ends just past the fourth. For 00e9 the value goes 0,
// 0, 14, 233.
uint32_t PullParser::read_hex4() {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    if (at_end()) syntax("Unexpected end of input");
    const char c = peek();
    uint32_t d;
    if (c >= '0' && c <= '9') d = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') d = static_cast<uint32_t>(c - 'A' + 10);
    else syntax("Unexpected " + describe(c) + " in unicode escape");
    v = v * 16 + d;
    advance();
  }
  return v;
}

// 0xE9, for example, takes two bytes: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9. Surrogates are
// joined or refused beforehand, so the value is at most 0x10FFFF.
void PullParser::append_utf8(uint32_t cp) {
  if (cp < 0x80) {
    text_ += static_cast<char>(cp);
  } else if (cp < 0x800) {
    text_ += static_cast<char>(0xC0 | (cp >> 6));
    text_ += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    text_ += static_cast<char>(0xE0 | (cp >> 12));
    text_ += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    text_ += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    text_ += static_cast<char>(0xF0 | (cp >> 18));
    text_ += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    text_ += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    text_ += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void PullParser::lex_string() {
  advance();  // opening quote
  for (;;) {
    if (at_end()) syntax("Unterminated string");
    const char c = peek();
    if (c == '"') {
      advance();
      break;
    }
    if (static_cast<unsigned char>(c) < 0x20) syntax("Unexpected control character in string");
    if (c != '\\') {
      text_ += c;
      advance();
      continue;
    }
    advance();
    if (at_end()) syntax("Unterminated string");
    const char e = peek();
    switch (e) {
      case '"': text_ += '"'; break;
      case '\\': text_ += '\\'; break;
      case '/': text_ += '/'; break;
      case 'b': text_ += '\b'; break;
      case 'f': text_ += '\f'; break;
      case 'n': text_ += '\n'; break;
      case 'r': text_ += '\r'; break;
      case 't': text_ += '\t'; break;
      case 'u': {
        advance();
        uint32_t cp = read_hex4();
        // A high surrogate must be followed at once by an escaped low one. D83D and DE00 give
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (cp >= 0xD800 && cp < 0xDC00) {
          if (at_end() || peek() != '\\') syntax("Unpaired surrogate in unicode escape");
          advance();
          if (at_end() || peek() != 'u') syntax("Unpaired surrogate in unicode escape");
          advance();
          const uint32_t low = read_hex4();
          if (low < 0xDC00 || low >= 0xE000) syntax("Unpaired surrogate in unicode escape");
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else if (cp >= 0xDC00 && cp < 0xE000) {
          syntax("Unpaired surrogate in unicode escape");
        }
        append_utf8(cp);
        // The cursor is already past the hex digits, so the advance() below, meant for one-letter
        // escapes, must be skipped.
        continue;
      }
      default:
        syntax("Unknown escape " + describe(e));
    }
    advance();
  }
  kind_ = Kind::String;
}

// The caller has matched the bracket against the innermost container; the flag only picks the
// token kind. Once the outermost container is popped the stack is empty, which tells next() that
// the document is over.
void PullParser::close_container(bool object) {
  token_pos_ = here_;
  advance();
  stack_.pop_back();
  kind_ = object ? Kind::EndObject : Kind::EndArray;
  text_.clear();
}

void PullParser::next() {
  const Kind cur = kind_;
  if (cur == Kind::Eof) return;
  skip_blanks();

  // This test must come before the one for opening brackets: a { or [ in a key slot was never
  // pushed on the stack, and has to fail the string check here.
  if (expect_key_) {
    // The current token sat where an object key belongs.
    expect_key_ = false;
    if (cur != Kind::String) syntax("Expected a string as object key");
    if (at_end()) syntax("Unexpected end of input");
    if (peek() != ':') syntax("Expected ':' but found " + describe(peek()));
    advance();
    skip_blanks();
    lex();
    if (kind_ == Kind::EndObject || kind_ == Kind::EndArray) syntax("Unexpected end of container");
    return;
  }

  // No comma is due right after an opening bracket: the container closes at once, as in [], or its
  // first key or element follows.
  if (cur == Kind::BeginObject || cur == Kind::BeginArray) {
    const bool object = cur == Kind::BeginObject;
    if (at_end()) syntax("Unexpected end of input");
    if (peek() == (object ? '}' : ']')) {
      close_container(object);
      return;
    }
    if (object) {
      lex_key();
      return;
    }
    lex();
    return;
  }

  // The current token ended a value.
  if (stack_.empty()) {
    token_pos_ = here_;
    if (!at_end()) syntax("Unexpected " + describe(peek()) + " after the document");
    kind_ = Kind::Eof;
    text_.clear();
    return;
  }
  if (at_end()) syntax("Unexpected end of input");
  const bool object = stack_.back() == Context::Object;
  const char c = peek();
  if (c == (object ? '}' : ']')) {
    close_container(object);
    return;
  }
  if (c != ',') syntax("Expected ',' or '" + std::string(object ? "}" : "]") + "' but found " + describe(c));
  // Something must follow a comma: {"a":1,} fails in lex_key() and [1,] in lex(), as neither
  // accepts a closing bracket.
  advance();
  skip_blanks();
  if (object) {
    lex_key();
    return;
  }
  lex();
  if (kind_ == Kind::EndArray) syntax("Unexpected ']'");
}

// Reads the token in a key slot. A key of another kind is reported as found, so
// that the caller can name it; it is never entered as a container.
void PullParser::lex_key() {
  expect_key_ = true;
  token_pos_ = here_;
  text_.clear();
  if (at_end()) syntax("Unexpected end of input");
  const char c = peek();
  if (c == '"') {
    lex_string();
    return;
  }
  if (c == '{' || c == '[') {
    kind_ = c == '{' ? Kind::BeginObject : Kind::BeginArray;
    return;
  }
  if (c == '}' || c == ']') syntax("Unexpected " + describe(c));
  lex();
}

void PullParser::skip_value() {
  // The stack already counts the container being skipped, so its own end is the closing token that
  // leaves one entry fewer. For [[1],2] at the top level the depth is 1: the inner end leaves 1
  // and the loop goes on, the outer leaves 0. On a key, only the key is passed and the value
  // becomes current.
  if (kind_ == Kind::BeginObject || kind_ == Kind::BeginArray) {
    const size_t depth = stack_.size();
    do {
      next();
    } while (!((kind_ == Kind::EndObject || kind_ == Kind::EndArray) && stack_.size() == depth - 1));
  }
  next();
}

// The whole text must be used up: 1.5 stops at the point and fails, as does 9223372036854775808,
// one past the largest int64_t.
int64_t PullParser::int_value() const {
  int64_t v = 0;
  const char* b = text_.data();
  const char* e = b + text_.size();
  const auto r = std::from_chars(b, e, v);
  if (r.ec != std::errc() || r.ptr != e) fail("Invalid Int64: " + text_);
  return v;
}

namespace {

// For a number text beyond the Float64 range: whether it lies too close to zero
// (it then reads as zero) rather than too far from it. The text is a JSON number.
bool too_close_to_zero(const std::string& t) {
  // Only the sign of the final exponent matters, since texts out of range lie hundreds of powers
  // of ten from 1. 1e-400 gives 1 - 400 = -399, too close to zero; 1e400 gives 401; 0.001e-400
  // gives -2 - 400 = -402.
  size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
  const auto digit = [&] { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
  long long exponent = 0;  // of the first non-zero digit, plus one
  bool seen = false;
  for (; digit(); ++i) {
    seen = seen || t[i] != '0';
    if (seen) ++exponent;
  }
  if (i < t.size() && t[i] == '.') {
    for (++i; digit(); ++i) {
      if (!seen && t[i] == '0') --exponent;
      seen = seen || t[i] != '0';
    }
  }
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    const bool negative = i < t.size() && t[i] == '-';
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) ++i;
    long long e = 0;
    // The cap keeps a very long exponent from overflowing while its remaining digits are still
    // stepped over.
    for (; digit(); ++i) e = std::min(e * 10 + (t[i] - '0'), 1'000'000'000LL);
    exponent += negative ? -e : e;
  }
  return exponent < 0;
}

}  // namespace

// std::from_chars reads the same in every locale (strtod would take a comma
// for the decimal point under a German one).
double PullParser::float_value() const {
  // A whole number passes through int64_t, so one beyond that range fails with the Int64 message,
  // and -0 loses its sign.
  if (kind_ == Kind::Int) return static_cast<double>(int_value());
  const char* b = text_.data();
  const char* e = b + text_.size();
  double v = 0;
  const auto r = std::from_chars(b, e, v);
  // from_chars leaves v untouched when the result is out of range, so the zero is returned by hand
  // with its sign: -1e-400 gives -0.0.
  if (r.ec == std::errc::result_out_of_range && r.ptr == e && too_close_to_zero(text_))
    return b != e && *b == '-' ? -0.0 : 0.0;
  if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) fail("Invalid Float64: " + text_);
  return v;
}

}  // namespace json
