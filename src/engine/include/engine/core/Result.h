// The outcome of an operation that can fail: a value, or the errors that stopped it (content
// errors read "file: /json/pointer: what is wrong"), first error first. The content API
// answers with it throughout.
//
//   Result<std::shared_ptr<const SceneDef>> r = content.load_scene_def("scenes/Level1.json");
//   if (!r) return r.error();
//   build(*r.value());
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tf {

namespace detail {
// The error half shared by every Result.
class ResultErrors {
 public:
  bool ok() const { return errors_.empty(); }
  explicit operator bool() const { return ok(); }
  // Every error; empty on success.
  const std::vector<std::string>& errors() const { return errors_; }
  // The first error; empty on success.
  const std::string& error() const {
    static const std::string none;
    return errors_.empty() ? none : errors_.front();
  }

 protected:
  ResultErrors() = default;
  explicit ResultErrors(std::vector<std::string> errors) : errors_(std::move(errors)) {}
  std::vector<std::string> errors_;
};
}  // namespace detail

template <class T>
class Result : public detail::ResultErrors {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  // A failure; `errors` must not be empty (an empty list is one unnamed error).
  static Result fail(std::vector<std::string> errors) {
    if (errors.empty()) errors.push_back("failed");
    return Result(std::move(errors), 0);
  }
  static Result fail(std::string error) { return fail(std::vector<std::string>{std::move(error)}); }

  // The value; the default-constructed T after a failure.
  const T& value() const { return value_; }
  T& value() { return value_; }

 private:
  Result(std::vector<std::string> errors, int) : ResultErrors(std::move(errors)) {}
  T value_{};
};

// A Result without a value: success, or the errors.
template <>
class Result<void> : public detail::ResultErrors {
 public:
  Result() = default;
  static Result fail(std::vector<std::string> errors) {
    if (errors.empty()) errors.push_back("failed");
    Result r;
    r.errors_ = std::move(errors);
    return r;
  }
  static Result fail(std::string error) { return fail(std::vector<std::string>{std::move(error)}); }
};

}  // namespace tf
