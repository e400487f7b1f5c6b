// Content errors: a level designer's mistake met at run time (a missing reference, an index
// outside a designer array). Raised by the accessors below and caught by the frame loop at the
// boundary of the callback that met it; the rest of that callback is skipped, the error is
// logged once and the game goes on.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace tf {

class ContentError : public std::runtime_error {
 public:
  explicit ContentError(const std::string& what) : std::runtime_error(what) {}
};

// A designer array: a list the level designer fills. Indexing outside it raises a ContentError
// naming the field instead of undefined behaviour.
template <class T>
class Array {
 public:
  Array() = default;
  Array(std::initializer_list<T> items) : items_(items) {}
  explicit Array(std::vector<T> items) : items_(std::move(items)) {}

  const T& at(std::size_t i) const {
    if (i >= items_.size()) throw_index(i);
    return items_[i];
  }
  T& at(std::size_t i) {
    if (i >= items_.size()) throw_index(i);
    return items_[i];
  }
  // Signed index, as content and game code compute them.
  const T& at(int i) const {
    if (i < 0) throw_index(static_cast<std::size_t>(-1));
    return at(static_cast<std::size_t>(i));
  }
  T& at(int i) {
    if (i < 0) throw_index(static_cast<std::size_t>(-1));
    return at(static_cast<std::size_t>(i));
  }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  std::vector<T>& items() { return items_; }
  const std::vector<T>& items() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  void set_field_name(const char* name) { field_ = name; }
  const char* field_name() const { return field_; }

 private:
  [[noreturn]] void throw_index(std::size_t i) const {
    std::string idx =
        i == static_cast<std::size_t>(-1) ? "negative index" : "index " + std::to_string(i);
    throw ContentError(std::string(field_ ? field_ : "array") + ": " + idx +
                       " outside an array of " + std::to_string(items_.size()));
  }
  std::vector<T> items_;
  const char* field_ = nullptr;
};

}  // namespace tf
