// A quick reader of JSON text into the tree nlohmann::json::parse builds from it (parse_json_text
// tries it first), for the form content files take: ASCII text, the one-character escapes, numbers
// the C library converts. It never decides what is valid: on anything else (a "\u" escape, a byte
// past ASCII, a byte order mark, a number out of range) and on every error it gives up, and the
// caller parses the text with nlohmann, whose tree and messages stand. What it accepts, it reads to
// the very tree nlohmann builds: the same value types (unsigned, signed and float numbers apart), a
// repeated key's last value.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace tf {

class JsonReader {
 public:
  // Reads all of `text` into `out`; false when it gives up (`out` is then unspecified). Arrays
  // and objects must nest at most as deep as the caller has already checked: the reader
  // recurses once per level.
  static bool read(std::string_view text, nlohmann::json& out);

 private:
  explicit JsonReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}
  bool value(nlohmann::json& out);
  bool object(nlohmann::json& out);
  bool array(nlohmann::json& out);
  bool string(std::string& out);
  bool number(nlohmann::json& out);
  // The number from `start` to the reader's place, read by the C library.
  bool convert(const char* start, bool is_float, bool negative, nlohmann::json& out);
  bool literal(const char* word);
  void skip_space();
  // After the spaces: consumes `close` and says so, or consumes nothing.
  bool closes(char close);
  // After a member or item: the container's end, a ',' and the spaces after it, or neither.
  enum class Next { Closed, More, Error };
  Next next(char close);

  const char* p_;
  const char* end_;
};

}  // namespace tf
