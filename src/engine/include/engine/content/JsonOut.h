// A small streaming JSON writer with a stable layout: keys in the order written, floats in the
// shortest form that reads back to the same 32-bit value. Dumps of two identical runs are equal
// byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tf {

class JsonOut {
 public:
  JsonOut& begin_object();
  JsonOut& end_object();
  JsonOut& begin_array();
  JsonOut& end_array();
  JsonOut& key(const std::string& k);
  JsonOut& value(bool b);
  JsonOut& value(int32_t i);
  JsonOut& value(int64_t i);
  JsonOut& value(uint64_t i);
  JsonOut& value(float f);
  JsonOut& value(double d);
  JsonOut& value(const std::string& s);
  JsonOut& value(const char* s) { return value(std::string(s)); }
  JsonOut& null();
  // Inserts already formatted JSON.
  JsonOut& raw(const std::string& json);

  const std::string& str() const { return out_; }
  std::string take() { return std::move(out_); }

  static std::string format_float(float f);
  static std::string format_double(double d);
  static std::string quote(const std::string& s);

 private:
  void separate();
  std::string out_;
  std::vector<bool> first_;  // per open container: no element written yet
  bool after_key_ = false;
};

}  // namespace tf
