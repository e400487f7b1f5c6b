/*
 * Converts component fields between JSON and C++ members, and keeps the table of component types
 * that describes those fields. A codec works in two steps: decode() checks the JSON and boxes an
 * immutable value without touching a component, and apply() later writes that value into a member
 * through an untyped pointer. The cast in apply() must therefore match the type that decode()
 * boxed. Decode failures return null and add a message at the DecodeCtx's current JSON pointer.
 * For output, dump_component() walks a type's registered fields and lets each codec write its
 * member to a JsonOut.
 */
#include "engine/content/Registry.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/anim/Curve.h"
#include "engine/content/Clips.h"
#include "engine/content/Content.h"
#include "engine/content/JsonOut.h"
#include "engine/core/Component.h"

namespace tf {

using json = nlohmann::json;

// ---- contexts --------------------------------------------------------------------------------

namespace {

// Appends `t` to `out` as a JSON pointer token (see json_pointer_token); plain runs in one piece.
void append_pointer_token(std::string& out, const std::string& t) {
  static const char kHex[] = "0123456789ABCDEF";
  std::size_t run = 0;  // start of the plain characters not yet appended
  for (std::size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    auto u = static_cast<unsigned char>(c);
    // '~' and '/' take the JSON pointer escapes, while ':', '%' and control characters become a
    // percent sign and two hex digits, so "a/b:c" turns into "a~1b%3Ac". An escaped token has no
    // ':' that could blur the "file: pointer: message" form of an error. Bytes from 0x80 up count
    // as plain, which keeps UTF-8 readable.
    bool plain = c != '~' && c != '/' && c != ':' && c != '%' && u >= 0x20 && u != 0x7f;
    if (plain) continue;
    out.append(t, run, i - run);
    run = i + 1;
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    }
  }
  // Adds what follows the last escaped character, or the whole token when nothing needed escaping.
  out.append(t, run, t.size() - run);
}

}  // namespace

std::string json_pointer_token(const std::string& t) {
  std::string o;
  append_pointer_token(o, t);
  return o;
}

void DecodeCtx::push(const std::string& token) {
  pointer_ += '/';
  append_pointer_token(pointer_, token);
}

// The digits need no escaping, so they go in directly. A 64-bit index has at most 20 digits, which
// fits the buffer.
void DecodeCtx::push(std::size_t index) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
  pointer_ += '/';
  pointer_.append(digits, end);
}

// Cutting at the last '/' removes exactly one token, because a '/' inside a token was escaped as
// "~1" when pushed. Each push needs one pop on every path, or later errors would point to the
// wrong place.
void DecodeCtx::pop() {
  auto p = pointer_.rfind('/');
  pointer_.erase(p == std::string::npos ? 0 : p);
}

// Messages are collected rather than thrown, so decoding can go on and report several problems in
// one pass. The document root has an empty pointer and is shown as "/".
void DecodeCtx::error_at(const std::string& pointer, const std::string& message) {
  errors_.push_back(
      printable_text(file_ + ": " + (pointer.empty() ? "/" : pointer) + ": " + message));
}

void DecodeCtx::error(const std::string& message) { error_at(pointer_, message); }

// ---- codecs ----------------------------------------------------------------------------------

bool json_to_float(const json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  // The range is tested before the cast because a double such as 1e39 does not fit in a float. The
  // negated comparison also turns away NaN, for which any comparison is false. On failure `out`
  // keeps its old value.
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return false;
  out = static_cast<float>(d);
  return true;
}

namespace {

// Words for the "got ..." part of error messages. Signed and unsigned integers are separate kinds
// in nlohmann, and both end in the default case.
const char* json_kind(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    case json::value_t::number_float:
      return "a number";
    default:
      return "an integer";
  }
}

// Hides the type of a decoded value while the shared pointer still destroys it as a V. Whoever
// reads it must cast back to that same V. A null pointer is kept for failed decodes, so an empty
// string or a null reference must still be boxed.
template <class V>
std::shared_ptr<const void> box(V v) {
  return std::make_shared<const V>(std::move(v));
}

// Reads exactly n numbers into `out`, which must have room for them. It stops at the first bad
// element and reports it under its own index, so `out` may be partly filled when the result is
// false.
bool read_floats(const json& j, std::size_t n, float* out, DecodeCtx& ctx, const char* what) {
  if (!j.is_array() || j.size() != n) {
    ctx.error("expected " + std::string(what) + " (an array of " + std::to_string(n) +
              " numbers), got " + json_kind(j));
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) {
      ctx.push(i);
      ctx.error(std::string("expected a number, got ") + json_kind(j[i]));
      ctx.pop();
      return false;
    }
    if (!json_to_float(j[i], out[i])) {
      ctx.push(i);
      ctx.error("number out of the 32-bit float range");
      ctx.pop();
      return false;
    }
  }
  return true;
}

// Supplies apply() as a plain copy assignment, for codecs whose boxed value has the same type as
// the member. Codecs that box something else, as ObjRefCodec does with an id, need their own
// apply().
template <class V, class Derived>
class SimpleCodec : public FieldCodec {
 public:
  void apply(void* member, const void* value, ApplyCtx&) const override {
    *static_cast<V*>(member) = *static_cast<const V*>(value);
  }
};

class BoolCodec : public SimpleCodec<bool, BoolCodec> {
 public:
  std::string type_text() const override { return "bool"; }
  std::shared_ptr<const void> decode(const json& j, DecodeCtx& ctx) const override {
    if (!j.is_boolean()) {
      ctx.error(std::string("expected a boolean, got ") + json_kind(j));
      return nullptr;
    }
    return box(j.get<bool>());
  }
  void dump(const void* m, JsonOut& out) const override { out.value(*static_cast<const bool*>(m)); }
};

class IntCodec : public SimpleCodec<int32_t, IntCodec> {
 public:
  std::string type_text() const override { return "int"; }
  std::shared_ptr<const void> decode(const json& j, DecodeCtx& ctx) const override {
    if (j.is_number_integer()) {
      // Unsigned values are compared as uint64_t, since reading them as int64_t first could wrap:
      // 18446744073709551615 would become -1 and pass the check. A number written as 1.0 is held
      // as a float and is refused here, even though it is whole.
      if (j.is_number_unsigned() ? j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)
                                 : (j.get<int64_t>() < INT32_MIN || j.get<int64_t>() > INT32_MAX)) {
        ctx.error("integer out of the 32-bit range");
        return nullptr;
      }
      return box(static_cast<int32_t>(j.get<int64_t>()));
    }
    ctx.error(std::string("expected an integer, got ") + json_kind(j));
    return nullptr;
  }
  void dump(const void* m, JsonOut& out) const override {
    out.value(*static_cast<const int32_t*>(m));
  }
};

class FloatCodec : public SimpleCodec<float, FloatCodec> {
 public:
  std::string type_text() const override { return "float"; }
  std::shared_ptr<const void> decode(const json& j, DecodeCtx& ctx) const override {
    if (!j.is_number()) {
      ctx.error(std::string("expected a number, got ") + json_kind(j));
      return nullptr;
    }
    float f = 0;
    if (!json_to_float(j, f)) {
      ctx.error("number out of the 32-bit float range");
      return nullptr;
    }
    return box(f);
  }
  void dump(const void* m, JsonOut& out) const override {
    out.value(*static_cast<const float*>(m));
  }
};

class StringCodec : public SimpleCodec<std::string, StringCodec> {
 public:
  std::string type_text() const override { return "string"; }
  std::shared_ptr<const void> decode(const json& j, DecodeCtx& ctx) const override {
    if (!j.is_string()) {
      ctx.error(std::string("expected a string, got ") + json_kind(j));
      return nullptr;
    }
    return box(j.get<std::string>());
  }
  void dump(const void* m, JsonOut& out) const override {
    out.value(*static_cast<const std::string*>(m));
  }
};

class Vec2Codec : public SimpleCodec<Vec2, Vec2Codec> {
 public:
  std::string type_text() const override { return "vec2"; }
  std::shared_ptr<const void> decode(const json& j, DecodeCtx& ctx) const override {
    float f[2];
    if (!read_floats(j, 2, f, ctx, "a 2D vector")) return nullptr;
    return box(Vec2{f[0], f[1]});
  }
  void dump(const void* m, JsonOut& out) const override {
    auto& v = *static_cast<const Vec2*>(m);
    out.begin_array().value(v.x).value(v.y).end_array();
  }
};

class Vec3Codec : public SimpleCodec<Vec3, Vec3Codec> {
 public:
  std::string type_text() const override { return "vec3"; }
  std::shared_ptr<const void> decode(const json& j, DecodeCtx& ctx) const override {
    float f[3];
    if (!read_floats(j, 3, f, ctx, "a vector")) return nullptr;
    return box(Vec3{f[0], f[1], f[2]});
  }
  void dump(const void* m, JsonOut& out) const override {
    auto& v = *static_cast<const Vec3*>(m);
    out.begin_array().value(v.x).value(v.y).value(v.z).end_array();
  }
};

// Returns -1 for a character that is no hex digit; callers must test for it before using the
// result.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class ColorCodec : public SimpleCodec<Color, ColorCodec> {
 public:
  std::string type_text() const override { return "color"; }
  std::shared_ptr<const void> decode(const json& j, DecodeCtx& ctx) const override {
    if (j.is_string()) {
      std::string s = j.get<std::string>();
      if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
        float ch[4] = {1, 1, 1, 1};
        bool ok = true;
        // Each pair of digits is one channel: 7 characters give i = 0 to 2 and leave alpha at its
        // initial 1, 9 characters also fill alpha. "#ff8000" becomes 1, 128/255 (about 0.502), 0
        // and 1. A bad digit only clears `ok`, and the channels are then dropped in favour of the
        // error below.
        for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
          int hi = hex_digit(s[1 + i * 2]), lo = hex_digit(s[2 + i * 2]);
          if (hi < 0 || lo < 0) ok = false;
          ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        if (ok) return box(Color{ch[0], ch[1], ch[2], ch[3]});
      }
      ctx.error("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
      return nullptr;
    }
    // Array channels are taken as they stand, without division by 255, and three numbers imply an
    // alpha of 1. Any other shape, even something that is not an array, goes to the four-number
    // read below, which words the error.
    if (j.is_array() && j.size() == 3) {
      float f[3];
      if (!read_floats(j, 3, f, ctx, "a colour")) return nullptr;
      return box(Color{f[0], f[1], f[2], 1});
    }
    float f[4];
    if (!read_floats(j, 4, f, ctx, "a colour [r, g, b, a]")) return nullptr;
    return box(Color{f[0], f[1], f[2], f[3]});
  }
  void dump(const void* m, JsonOut& out) const override {
    auto& c = *static_cast<const Color*>(m);
    out.begin_array().value(c.r).value(c.g).value(c.b).value(c.a).end_array();
  }
};

// Boxes the id as a string and turns it into an object only in apply(), where the ApplyCtx can
// look it up. JSON null is boxed as an empty id, and a written "" is refused, so an empty id in
// apply() can only mean null.
class ObjRefCodec : public FieldCodec {
 public:
  std::string type_text() const override { return "object"; }
  std::shared_ptr<const void> decode(const json& j, DecodeCtx& ctx) const override {
    if (j.is_null()) return box(std::string());
    if (!j.is_string() || j.get<std::string>().empty()) {
      ctx.error(std::string("expected an object id (a string) or null, got ") + json_kind(j));
      return nullptr;
    }
    // Tells the context which id this document refers to; the lookup itself waits for apply().
    ctx.note_ref(j.get<std::string>());
    return box(j.get<std::string>());
  }
  void apply(void* member, const void* value, ApplyCtx& ctx) const override {
    auto& ref = *static_cast<ObjRef*>(member);
    const auto& id = *static_cast<const std::string*>(value);
    // An unknown id leaves the reference empty as well as reporting an error, so the member does
    // not keep its former target.
    ref = id.empty() ? ObjRef() : ObjRef(ctx.resolve(id));
    if (!id.empty() && !ref) ctx.error("no object with id '" + id + "'");
  }
  void dump(const void* m, JsonOut& out) const override {
    // Writes the target's path, not the id it was decoded from, because the reference holds only
    // the object.
    Object* o = static_cast<const ObjRef*>(m)->get();
    if (o)
      out.value(o->path());
    else
      out.null();
  }
  void retarget(void* m, const Object& from, Object& to) const override {
    auto& ref = *static_cast<ObjRef*>(m);
    if (ref.get() != &from) return;
    // The reference is replaced by a new ObjRef made from the object alone, so the field name is
    // read beforehand and set again afterwards.
    const char* n = ref.field_name();
    ref = ObjRef(&to);
    ref.set_field_name(n);
  }
};

// One implementation for the asset kinds that are just a path; A needs a `path` member and a test
// for being set. `kind_` keeps the pointer it was given without copying the text, so that text
// must outlive the codec, as the string literals used below do.
template <class A>
class AssetCodec : public FieldCodec {
 public:
  explicit AssetCodec(const char* kind) : kind_(kind) {}
  std::string type_text() const override { return kind_; }
  std::shared_ptr<const void> decode(const json& j, DecodeCtx& ctx) const override {
    if (j.is_null()) return box(A{});
    if (!j.is_string()) {
      ctx.error(std::string("expected a ") + kind_ + " path or null, got " + json_kind(j));
      return nullptr;
    }
    A a;
    a.path = j.get<std::string>();
    // The asset is looked up only if the context asks for checks and has a content source.
    // Otherwise any string is accepted as a path.
    if (ctx.check_assets && ctx.content()) {
      Result<void> asset = ctx.content()->check_asset(a.path, kind_);
      if (!asset) {
        ctx.error(asset.error());
        return nullptr;
      }
    }
    return box(std::move(a));
  }
  void apply(void* member, const void* value, ApplyCtx&) const override {
    *static_cast<A*>(member) = *static_cast<const A*>(value);
  }
  void dump(const void* m, JsonOut& out) const override {
    auto& a = *static_cast<const A*>(m);
    if (a)
      out.value(a.path);
    else
      out.null();
  }

 private:
  const char* kind_;
};

// A clip path, and the clip it names read at once: a bad clip file keeps its error in the
// reference, raised when the clip is played (and reported by `check`).
class ClipCodec : public AssetCodec<AnimClipRef> {
 public:
  ClipCodec() : AssetCodec<AnimClipRef>("clip") {}
  std::shared_ptr<const void> decode(const json& j, DecodeCtx& ctx) const override {
    // The base class does the type and path checks and has already reported any failure when it
    // returns null. Without a content source, or for a null reference, its result is used
    // unchanged.
    auto v = AssetCodec<AnimClipRef>::decode(j, ctx);
    if (!v || !ctx.content()) return v;
    // The boxed value is const, so the clip is attached to a copy, which is then boxed anew.
    AnimClipRef r = *static_cast<const AnimClipRef*>(v.get());
    if (!r) return v;
    auto clip = std::make_shared<AnimClip>();
    r.error = load_anim_clip(ctx.content()->full_path(r.path), r.name(), *clip);
    if (r.error.empty()) r.clip = std::move(clip);
    return box(std::move(r));
  }
};

// Loads the template while decoding, so that apply() only has to copy the path and the loaded
// definition. Unlike a clip, a template that does not load fails the decode. Without a content
// source only the path is kept.
class TemplateCodec : public FieldCodec {
 public:
  std::string type_text() const override { return "template"; }
  std::shared_ptr<const void> decode(const json& j, DecodeCtx& ctx) const override {
    if (j.is_null()) return box(TemplateRef{});
    if (!j.is_string()) {
      ctx.error(std::string("expected a template path or null, got ") + json_kind(j));
      return nullptr;
    }
    TemplateRef t;
    t.path = j.get<std::string>();
    if (!ctx.content()) return box(std::move(t));
    // This check does not depend on check_assets, since the template is loaded right after it in
    // either case.
    Result<void> asset = ctx.content()->check_asset(t.path, "template");
    if (!asset) {
      ctx.error(asset.error());
      return nullptr;
    }
    auto loaded = ctx.content()->load_template(t.path);
    if (!loaded) {
      ctx.error("template '" + t.path + "' does not load: " + loaded.error());
      return nullptr;
    }
    t.def = loaded.value();
    return box(std::move(t));
  }
  void apply(void* member, const void* value, ApplyCtx&) const override {
    *static_cast<TemplateRef*>(member) = *static_cast<const TemplateRef*>(value);
  }
  void dump(const void* m, JsonOut& out) const override {
    auto& t = *static_cast<const TemplateRef*>(m);
    if (t.def || !t.path.empty())
      out.value(t.path);
    else
      out.null();
  }
};

class CurveCodec : public SimpleCodec<Curve, CurveCodec> {
 public:
  std::string type_text() const override { return "curve"; }
  std::shared_ptr<const void> decode(const json& j, DecodeCtx& ctx) const override {
    if (!j.is_array()) {
      ctx.error(std::string("expected a curve (an array of keys [t, v, in, out]), got ") +
                json_kind(j));
      return nullptr;
    }
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < j.size(); ++i) {
      ctx.push(i);
      const json& k = j[i];
      // A key of two numbers leaves both tangents at 0: [0.5, 2] becomes time 0.5 and value 2 with
      // tangents 0 and 0. As dump() writes all four numbers, such a key comes out as [0.5,2,0,0].
      float f[4] = {0, 0, 0, 0};
      bool ok = k.is_array() && (k.size() == 2 || k.size() == 4) &&
                read_floats(k, k.size(), f, ctx, "a key [t, v] or [t, v, in, out]");
      // Only a key of the wrong shape is reported here. If the shape was right, read_floats has
      // already reported the bad number, and a second message would repeat the fault.
      if (!ok && !(k.is_array() && (k.size() == 2 || k.size() == 4)))
        ctx.error("expected a key [t, v] or [t, v, in, out]");
      ctx.pop();
      if (!ok) return nullptr;
      keys.push_back({f[0], f[1], f[2], f[3]});
    }
    return box(Curve(std::move(keys)));
  }
  void dump(const void* m, JsonOut& out) const override {
    out.begin_array();
    for (auto& k : static_cast<const Curve*>(m)->keys())
      out.begin_array()
          .value(k.time)
          .value(k.value)
          .value(k.in_tangent)
          .value(k.out_tangent)
          .end_array();
    out.end_array();
  }
};

class Vec3ListCodec : public SimpleCodec<std::vector<Vec3>, Vec3ListCodec> {
 public:
  std::string type_text() const override { return "array<vec3>"; }
  std::shared_ptr<const void> decode(const json& j, DecodeCtx& ctx) const override {
    if (!j.is_array()) {
      ctx.error(std::string("expected an array of vectors, got ") + json_kind(j));
      return nullptr;
    }
    std::vector<Vec3> v;
    for (std::size_t i = 0; i < j.size(); ++i) {
      float f[3];
      ctx.push(i);
      bool ok = read_floats(j[i], 3, f, ctx, "a vector");
      // Popped before the result is tested, so the early return also leaves the pointer as it was.
      ctx.pop();
      if (!ok) return nullptr;
      v.push_back({f[0], f[1], f[2]});
    }
    return box(std::move(v));
  }
  void dump(const void* m, JsonOut& out) const override {
    out.begin_array();
    for (auto& v : *static_cast<const std::vector<Vec3>*>(m))
      out.begin_array().value(v.x).value(v.y).value(v.z).end_array();
    out.end_array();
  }
};

}  // namespace

// Defines get() with a function-local static, so there is one codec per member type, built on
// first use and at a fixed address. That address serves as the codec's identity in out_of_range().
// EXPR must declare a variable named `c`.
#define TF_DEFINE_CODEC(M, EXPR)         \
  const FieldCodec& CodecFor<M>::get() { \
    static EXPR;                         \
    return c;                            \
  }
TF_DEFINE_CODEC(bool, BoolCodec c)
TF_DEFINE_CODEC(int32_t, IntCodec c)
TF_DEFINE_CODEC(float, FloatCodec c)
TF_DEFINE_CODEC(std::string, StringCodec c)
TF_DEFINE_CODEC(Vec2, Vec2Codec c)
TF_DEFINE_CODEC(Vec3, Vec3Codec c)
TF_DEFINE_CODEC(Color, ColorCodec c)
TF_DEFINE_CODEC(ObjRef, ObjRefCodec c)
TF_DEFINE_CODEC(SpriteRef, AssetCodec<SpriteRef> c("sprite"))
TF_DEFINE_CODEC(SoundRef, AssetCodec<SoundRef> c("sound"))
TF_DEFINE_CODEC(AnimClipRef, ClipCodec c)
TF_DEFINE_CODEC(FontRef, AssetCodec<FontRef> c("font"))
TF_DEFINE_CODEC(TemplateRef, TemplateCodec c)
TF_DEFINE_CODEC(Curve, CurveCodec c)
TF_DEFINE_CODEC(std::vector<Vec3>, Vec3ListCodec c)
#undef TF_DEFINE_CODEC

// ---- references and arrays -------------------------------------------------------------------

std::shared_ptr<const void> RefCodecBase::decode(const json& j, DecodeCtx& ctx) const {
  // Shares the ObjRef rules for null, empty and non-string input, and so yields a boxed
  // std::string, which is the type resolve() casts to.
  return CodecFor<ObjRef>::get().decode(j, ctx);
}

// Null comes back both for an empty id, which is a valid null reference, and for an unknown one;
// only the unknown id adds an error.
Object* RefCodecBase::resolve(const void* value, ApplyCtx& ctx) const {
  const auto& id = *static_cast<const std::string*>(value);
  if (id.empty()) return nullptr;
  Object* o = ctx.resolve(id);
  if (!o) ctx.error("no object with id '" + id + "'");
  return o;
}

void RefCodecBase::dump_object(Object* o, JsonOut& out) const {
  if (o)
    out.value(o->path());
  else
    out.null();
}

// Carries on after a bad element so that one pass reports the errors of all elements, each under
// its index. A single failure still discards the whole array. The result is a list of boxed
// elements, not an array of the element type, so each must be applied through the element codec.
std::shared_ptr<const void> ArrayCodecBase::decode(const json& j, DecodeCtx& ctx) const {
  if (!j.is_array()) {
    ctx.error(std::string("expected an array, got ") + json_kind(j));
    return nullptr;
  }
  Values vals;
  bool ok = true;
  for (std::size_t i = 0; i < j.size(); ++i) {
    ctx.push(i);
    auto v = elem_.decode(j[i], ctx);
    ctx.pop();
    if (!v) ok = false;
    vals.push_back(std::move(v));
  }
  if (!ok) return nullptr;
  return std::make_shared<const Values>(std::move(vals));
}

// Walks an array whose element type is unknown here: item i lies i * stride bytes after `first`,
// hence the cast to a char pointer. With n = 0 it writes "[]" and never reads through `first`.
void dump_array_items(const FieldCodec& elem, const void* first, std::size_t n, std::size_t stride,
                      JsonOut& out) {
  out.begin_array();
  for (std::size_t i = 0; i < n; ++i) elem.dump(static_cast<const char*>(first) + i * stride, out);
  out.end_array();
}

// ---- registry --------------------------------------------------------------------------------

TypeInfo& Registry::put(std::unique_ptr<TypeInfo> info) {
  // The indexes hold plain pointers to the TypeInfo. They stay valid when types_ grows, because
  // only the owning unique_ptr moves and not the object. The reference is taken first, as `info`
  // is empty after the move. Registering a name again redirects the lookup to the new entry, while
  // the old one stays in types_.
  TypeInfo& ref = *info;
  by_name_[ref.name] = &ref;
  by_type_[ref.type] = &ref;
  by_type_name_[ref.type.name()] = &ref;
  types_.push_back(std::move(info));
  return ref;
}

const TypeInfo* Registry::find(const std::string& name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index t) const {
  // The same type_info object as at registration: found by the address of its name, without
  // hashing the name; any other (a copy from another shared object) by the name's text.
  auto same = by_type_name_.find(t.name());
  if (same != by_type_name_.end()) return same->second;
  auto it = by_type_.find(t);
  return it == by_type_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> Registry::create(const TypeInfo& t) const {
  auto c = t.create();
  // Handles get their names before the component is handed out, so the caller does not have to
  // call name_handles() itself.
  name_handles(t, *c);
  return c;
}

void Registry::name_handles(const TypeInfo& info, Component& c) const {
  for (auto& f : info.fields)
    if (f.name_handle) f.name_handle(c);
}

bool Registry::call_op(const TypeInfo& info, Component& c, const std::string& op,
                       int argument) const {
  // False means only that the type has no such operation; how the operation itself went is not
  // reported.
  const OpInfo* o = info.op(op);
  if (!o) return false;
  o->call(c, argument);
  return true;
}

// Throws on every path and names the most basic cause first: unregistered type, then missing
// field, then wrong type. The last message assumes that the field exists and that the caller asked
// for it as `want`, for example "declared as float, not int".
void throw_missing_field(const Component& c, const char* name, const std::string& want) {
  const TypeInfo* t = c.type_info();
  const FieldInfo* f = t ? t->field(name) : nullptr;
  std::string where = std::string(c.type_name()) + "." + name + ": ";
  if (!t) throw ContentError(where + "the component type is not registered");
  if (!f) throw ContentError(where + "no such field");
  throw ContentError(where + "declared as " + f->codec->type_text() + ", not " + want);
}

void Registry::retarget_references(const TypeInfo& info, Component& c, const Object& from,
                                   Object& to) const {
  // Every field is offered to its codec, and the codec decides whether there is something to
  // change; ObjRefCodec, for one, acts only on a reference that points at `from`.
  for (const FieldInfo& f : info.fields) f.codec->retarget(f.address(c), from, to);
}

void dump_component(const Component& c, JsonOut& out) {
  out.begin_object();
  out.key("type").value(c.type_name());
  out.key("enabled").value(c.enabled());
  // A component whose type is not registered still gives a valid object, with just "type" and
  // "enabled".
  if (const TypeInfo* t = c.type_info()) {
    // address() is called on a non-const component, but dump() takes the member as const void*, so
    // the cast does not lead to a write here.
    auto& mc = const_cast<Component&>(c);
    for (auto& f : t->fields) {
      out.key(f.name);
      f.codec->dump(f.address(mc), out);
    }
  }
  out.end_object();
}

std::string out_of_range(const FieldInfo& f, const void* value) {
  // Comparing codec addresses identifies a float field, as there is one codec instance per type.
  // This must come before the cast below, because `value` is untyped. An empty result means either
  // that the value is in range or that there was nothing to check.
  if (!f.range || f.codec != &CodecFor<float>::get()) return {};
  const float v = *static_cast<const float*>(value);
  const auto [lo, hi] = *f.range;
  // Both bounds are allowed values. NaN fails both comparisons and is therefore reported as out of
  // range.
  if (v >= lo && v <= hi) return {};
  char text[64];
  // Nine significant digits are enough to tell any two floats apart, so the message does not round
  // a bound to a different one.
  std::snprintf(text, sizeof text, "must be from %.9g to %.9g", static_cast<double>(lo),
                static_cast<double>(hi));
  return text;
}

}  // namespace tf
