// Seeded mutations of JSON texts for robustness tests: character edits (flips, deletions,
// insertions, duplicated spans, truncation) and edits of the parsed tree (values replaced by
// values of other types, extreme numbers, dropped, renamed and added keys, duplicated array
// elements, swapped ids, strings set to other ids, paths or garbage, deep nesting).
// The same seed gives the same mutants.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace tf::test {

class JsonMutator {
 public:
  using json = nlohmann::json;

  explicit JsonMutator(uint32_t seed) : rng_(seed) {}

  // A value in [0, n).
  std::size_t pick(std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_);
  }
  bool chance(int one_in) { return pick(static_cast<std::size_t>(one_in)) == 0; }

  // Strings worth planting in the tree besides the ones it already holds (paths of the
  // content directory, component type names...).
  void add_strings(const std::vector<std::string>& s) {
    extra_strings_.insert(extra_strings_.end(), s.begin(), s.end());
  }
  // Keys whose object values nest (an object's "children"), for deeply nested definitions.
  void set_nesting_key(std::string key, json leaf) {
    nesting_key_ = std::move(key);
    nesting_leaf_ = std::move(leaf);
  }

  // One or two edits of `text` (parsed as `tree`); most keep the text well-formed JSON.
  std::string mutate(const std::string& text, const json& tree) {
    int edits = 1 + static_cast<int>(pick(2));
    if (tree.is_discarded() || chance(5)) {
      std::string out = text;
      for (int i = 0; i < edits; ++i) out = mutate_text(out);
      return out;
    }
    json j = tree;
    deep_.clear();
    strings_.clear();
    keys_.clear();
    strings_of(tree, strings_, keys_);
    strings_.insert(strings_.end(), extra_strings_.begin(), extra_strings_.end());
    for (int i = 0; i < edits; ++i) mutate_tree(j);
    std::string out = j.dump();
    // Deep nests are spliced in as text: dumping them would recurse once per level.
    for (std::size_t i = 0; i < deep_.size(); ++i) {
      std::string mark = json(placeholder(i)).dump();
      auto at = out.find(mark);
      if (at != std::string::npos) out.replace(at, mark.size(), deep_[i]);
    }
    if (chance(8)) out = mutate_text(out);
    return out;
  }

  std::string mutate_text(const std::string& text) {
    static const char* const kTokens[] = {"{",   "}",     "[",  "]",      ",",       ":",
                                          "\"",  "\\",    "-",  "null",   "1e999",   "-1e999",
                                          "\n",  "\xff",  "/*", "tru",    "\\u0000", "0x10",
                                          "NaN", "\"\":", "{}", "[[[[[[", "\"a:b\"", "\\ud800"};
    std::string s = text;
    std::size_t n = s.size();
    switch (pick(6)) {
      case 0:  // flip one byte
        if (n) s[pick(n)] = static_cast<char>(pick(256));
        break;
      case 1: {  // delete a span
        if (!n) break;
        std::size_t at = pick(n);
        s.erase(at, 1 + pick(20));
        break;
      }
      case 2:  // insert a token
        s.insert(pick(n + 1), kTokens[pick(std::size(kTokens))]);
        break;
      case 3: {  // duplicate a span
        if (!n) break;
        std::size_t at = pick(n);
        std::string span = s.substr(at, 1 + pick(40));
        s.insert(pick(n + 1), span);
        break;
      }
      case 4:  // truncate
        s.resize(pick(n + 1));
        break;
      default: {  // swap two bytes
        if (n < 2) break;
        std::swap(s[pick(n)], s[pick(n)]);
        break;
      }
    }
    return s;
  }

  std::mt19937& rng() { return rng_; }

 private:
  struct Node {
    json* value;
    json* parent;            // null for the root
    const std::string* key;  // the key in the parent object, else null
  };

  static std::string placeholder(std::size_t i) { return "\x01nest" + std::to_string(i); }

  void collect(json& j, json* parent, const std::string* key, std::vector<Node>& out) {
    out.push_back({&j, parent, key});
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) collect(*it, &j, &it.key(), out);
    } else if (j.is_array()) {
      for (auto& e : j) collect(e, &j, nullptr, out);
    }
  }

  // Whether `x` lies inside `outer`.
  static bool within(const std::vector<Node>& nodes, const json* x, const json* outer) {
    for (const json* p = x; p;) {
      const json* parent = nullptr;
      for (const Node& n : nodes)
        if (n.value == p) {
          parent = n.parent;
          break;
        }
      if (parent == outer) return true;
      p = parent;
    }
    return false;
  }

  void strings_of(const json& j, std::vector<std::string>& strings,
                  std::vector<std::string>& keys) {
    if (j.is_string()) strings.push_back(j.get<std::string>());
    if (j.is_object())
      for (auto it = j.begin(); it != j.end(); ++it) {
        keys.push_back(it.key());
        strings_of(*it, strings, keys);
      }
    if (j.is_array())
      for (auto& e : j) strings_of(e, strings, keys);
  }

  json extreme_number() {
    static const json kNumbers[] = {0,
                                    -1,
                                    -0.0,
                                    1e-45,
                                    -1e-40,
                                    3.4028234e38,
                                    -3.4028234e38,
                                    1e39,
                                    1e300,
                                    -1e300,
                                    2147483647,
                                    2147483648LL,
                                    -2147483648LL,
                                    -2147483649LL,
                                    9223372036854775807LL,
                                    18446744073709551615ULL,
                                    -1000000,
                                    1000000000,
                                    0.5,
                                    31,
                                    32,
                                    -7};
    return kNumbers[pick(std::size(kNumbers))];
  }

  json other_value(const std::vector<std::string>& strings) {
    switch (pick(9)) {
      case 0:
        return nullptr;
      case 1:
        return chance(2);
      case 2:
        return extreme_number();
      case 3:
        return strings.empty() ? json("") : json(strings[pick(strings.size())]);
      case 4:
        return json::array();
      case 5:
        return json::object();
      case 6: {
        json a = json::array();
        std::size_t n = pick(5);
        for (std::size_t i = 0; i < n; ++i) a.push_back(extreme_number());
        return a;
      }
      case 7:
        return garbage_string();
      default:
        return json::array({json::array({0, 1}), json::array({1, -1e30, 1e30, 0})});
    }
  }

  json garbage_string() {
    static const char* const kGarbage[] = {"",
                                           "garbage",
                                           "a:b",
                                           "a: b",
                                           "x/y",
                                           "~",
                                           "~1",
                                           "..",
                                           "/etc",
                                           "#12",
                                           "#zzzzzz",
                                           "\n",
                                           "\t:\r",
                                           "%3A",
                                           " ",
                                           "sprites/",
                                           "sounds/x.wav",
                                           "clips/none.json",
                                           "templates/none.json",
                                           "scenes/none.json"};
    return kGarbage[pick(std::size(kGarbage))];
  }

  // Wraps `inner` text in `depth` arrays, or nests object definitions `depth` deep.
  json deep_value(const json& inner) {
    static const std::size_t kDepths[] = {8, 70, 150, 2000};
    std::size_t depth = kDepths[pick(std::size(kDepths))];
    std::string text;
    if (!nesting_key_.empty() && chance(2)) {
      std::string leaf = nesting_leaf_.dump();
      leaf.pop_back();  // reopen the leaf object
      std::string open = leaf + ", " + json(nesting_key_).dump() + ": [";
      for (std::size_t i = 0; i < depth; ++i) text += open;
      text += nesting_leaf_.dump();
      for (std::size_t i = 0; i < depth; ++i) text += "]}";
    } else {
      text.assign(depth, '[');
      text += inner.is_discarded() ? "0" : inner.dump();
      text.append(depth, ']');
    }
    deep_.push_back(std::move(text));
    return placeholder(deep_.size() - 1);
  }

  void mutate_tree(json& root) {
    std::vector<Node> nodes;
    nodes.reserve(1024);
    collect(root, nullptr, nullptr, nodes);
    const std::vector<std::string>& strings = strings_;
    const std::vector<std::string>& keys = keys_;
    Node& n = nodes[pick(nodes.size())];
    switch (pick(10)) {
      case 0:
      case 1:  // a value of another type
        *n.value = other_value(strings);
        break;
      case 2: {  // numbers to extremes
        std::vector<json*> numbers;
        for (auto& x : nodes)
          if (x.value->is_number()) numbers.push_back(x.value);
        if (!numbers.empty()) *numbers[pick(numbers.size())] = extreme_number();
        break;
      }
      case 3: {  // drop a key
        std::vector<json*> objects;
        for (auto& x : nodes)
          if (x.value->is_object() && !x.value->empty()) objects.push_back(x.value);
        if (objects.empty()) break;
        json& o = *objects[pick(objects.size())];
        auto it = o.begin();
        std::advance(it, static_cast<long>(pick(o.size())));
        o.erase(it);
        break;
      }
      case 4: {  // duplicate an array element
        std::vector<json*> arrays;
        for (auto& x : nodes)
          if (x.value->is_array() && !x.value->empty()) arrays.push_back(x.value);
        if (arrays.empty()) break;
        json& a = *arrays[pick(arrays.size())];
        json copy = a[pick(a.size())];
        std::size_t at = pick(a.size() + 1);
        a.insert(a.begin() + static_cast<long>(at), std::move(copy));
        break;
      }
      case 5: {  // swap the values of two keys named alike ("id" with "id", "target" with "target")
        std::vector<Node*> same;
        if (!n.key) break;
        for (auto& x : nodes)
          if (x.key && *x.key == *n.key) same.push_back(&x);
        if (same.size() < 2) break;
        json* a = same[pick(same.size())]->value;
        json* b = same[pick(same.size())]->value;
        // A value swapped with one inside it would hold itself.
        if (a != b && !within(nodes, a, b) && !within(nodes, b, a)) std::swap(*a, *b);
        break;
      }
      case 6: {  // a string set to another string of the file, or to garbage
        std::vector<json*> texts;
        for (auto& x : nodes)
          if (x.value->is_string()) texts.push_back(x.value);
        if (texts.empty()) break;
        *texts[pick(texts.size())] =
            chance(3) || strings.empty() ? garbage_string() : json(strings[pick(strings.size())]);
        break;
      }
      case 7:  // deep nesting
        if (n.parent) *n.value = deep_value(*n.value);
        break;
      case 8: {  // rename a key
        if (!n.key) break;
        json v = std::move(*n.value);
        json& p = *n.parent;
        p.erase(std::string(*n.key));
        std::string k = chance(2) && !keys.empty() ? keys[pick(keys.size())]
                                                   : garbage_string().get<std::string>();
        p[k] = std::move(v);
        break;
      }
      default: {  // add a key known elsewhere in the file
        std::vector<json*> objects;
        for (auto& x : nodes)
          if (x.value->is_object()) objects.push_back(x.value);
        if (objects.empty() || keys.empty()) break;
        (*objects[pick(objects.size())])[keys[pick(keys.size())]] = other_value(strings);
        break;
      }
    }
  }

  std::mt19937 rng_;
  std::vector<std::string> extra_strings_;
  std::string nesting_key_;
  json nesting_leaf_;
  std::vector<std::string> deep_;
  std::vector<std::string> strings_, keys_;  // of the tree being mutated, and planted ones
};

}  // namespace tf::test
