// The content registry: every component type and each of its fields, declared once. The same
// declaration loads scene and template files, dumps state for tests and tools, lets the
// runner set fields, and lets `check` report content errors.
//
// A component type names itself in `static constexpr const char* kTypeName` and declares its
// fields in a static reflect() function:
//
//   void SystemKilling::reflect(TypeBuilder<SystemKilling>& b) {
//     b.field("MaxDistance", &SystemKilling::MaxDistance, "100 percent, world units")
//      .state("ReserveFloat", &SystemKilling::ReserveFloat, "reserve left, 0..100")
//      .op("AddReserv", &SystemKilling::AddReserv);          // bindable to buttons
//   }
//   registry.add<SystemKilling>();  // under SystemKilling::kTypeName
//
// The engine's own types are declared in content/EngineTypes.cpp (register_engine_types).
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Errors.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/PrintableText.h"

namespace tf {

class Component;
class Content;
class JsonOut;
class Curve;

// A JSON pointer token: '~' written "~0", '/' written "~1"; in messages a pointer never holds
// ':' or a control character, so ':', '%' and control characters are percent-encoded ("%3A").
std::string json_pointer_token(const std::string& token);

// `j` as a 32-bit float; false when it is not a number or lies outside the float range (a
// double such as 1e300, which a cast would turn into infinity).
bool json_to_float(const nlohmann::json& j, float& out);

// Context of a decode: where in which file, and the content it may consult.
class DecodeCtx {
 public:
  DecodeCtx(std::string file, Content* content) : file_(std::move(file)), content_(content) {}
  const std::string& file() const { return file_; }
  Content* content() const { return content_; }
  const std::string& pointer() const { return pointer_; }
  void push(const std::string& token);
  void push(std::size_t index);
  void pop();
  // Records "file: /pointer: message".
  void error(const std::string& message);
  void error_at(const std::string& pointer, const std::string& message);
  const std::vector<std::string>& errors() const { return errors_; }
  bool ok() const { return errors_.empty(); }
  // References met while decoding, checked once every id of the file is known.
  struct RefUse {
    std::string id;
    std::string pointer;
  };
  void note_ref(const std::string& id) { refs_.push_back({id, pointer_}); }
  std::vector<RefUse>& refs() { return refs_; }
  // While set, errors for unknown asset files are not raised (the runner's set-field uses
  // paths already checked by the loader).
  bool check_assets = true;

 private:
  std::string file_;
  Content* content_;
  std::string pointer_;
  std::vector<std::string> errors_;
  std::vector<RefUse> refs_;
};

// Context of applying decoded values to a freshly built component: resolves ids.
class ApplyCtx {
 public:
  virtual ~ApplyCtx() = default;
  // The object with `id` in the current scope, or null.
  virtual Object* resolve(const std::string& id) const = 0;
  // Reports a problem met while applying (a referenced object without the component).
  virtual void error(const std::string& message) = 0;
};

// How one C++ field type is read from content, applied to a component and dumped.
class FieldCodec {
 public:
  virtual ~FieldCodec() = default;
  virtual std::string type_text() const = 0;
  // Checks `j` and returns the value to apply; null after reporting an error.
  virtual std::shared_ptr<const void> decode(const nlohmann::json& j, DecodeCtx& ctx) const = 0;
  virtual void apply(void* member, const void* value, ApplyCtx& ctx) const = 0;
  virtual void dump(const void* member, JsonOut& out) const = 0;
  // Points a reference held in `member` at `to` when it points at `from` (an object giving way
  // to a surviving twin); other field types hold no reference and ignore it.
  virtual void retarget(void* /*member*/, const Object& /*from*/, Object& /*to*/) const {}
};

template <class M>
struct CodecFor;  // specialised per field type below and in Registry.cpp

#define TF_DECLARE_CODEC(M)         \
  template <>                       \
  struct CodecFor<M> {              \
    static const FieldCodec& get(); \
  }
TF_DECLARE_CODEC(bool);
TF_DECLARE_CODEC(int32_t);
TF_DECLARE_CODEC(float);
TF_DECLARE_CODEC(std::string);
TF_DECLARE_CODEC(Vec2);
TF_DECLARE_CODEC(Vec3);
TF_DECLARE_CODEC(Color);
TF_DECLARE_CODEC(ObjRef);
TF_DECLARE_CODEC(SpriteRef);
TF_DECLARE_CODEC(SoundRef);
TF_DECLARE_CODEC(AnimClipRef);
TF_DECLARE_CODEC(FontRef);
TF_DECLARE_CODEC(TemplateRef);
TF_DECLARE_CODEC(Curve);
TF_DECLARE_CODEC(std::vector<Vec3>);
#undef TF_DECLARE_CODEC

// References to a component of type T: an object id whose object must carry a T.
class RefCodecBase : public FieldCodec {
 public:
  explicit RefCodecBase(std::string type_name) : type_name_(std::move(type_name)) {}
  std::string type_text() const override { return "ref<" + type_name_ + ">"; }
  std::shared_ptr<const void> decode(const nlohmann::json& j, DecodeCtx& ctx) const override;
  void dump_object(Object* o, JsonOut& out) const;

 protected:
  // Resolves the id; reports when the object lacks the component.
  Object* resolve(const void* value, ApplyCtx& ctx) const;
  std::string type_name_;
};

template <class T>
class RefCodec : public RefCodecBase {
 public:
  using RefCodecBase::RefCodecBase;
  void apply(void* member, const void* value, ApplyCtx& ctx) const override {
    auto& ref = *static_cast<Ref<T>*>(member);
    Object* o = resolve(value, ctx);
    T* c = o ? o->get<T>() : nullptr;
    if (o && !c) ctx.error("object '" + o->path() + "' has no " + type_name_);
    ref = Ref<T>(c);
  }
  void dump(const void* member, JsonOut& out) const override {
    dump_object(static_cast<const Ref<T>*>(member)->object(), out);
  }
  void retarget(void* member, const Object& from, Object& to) const override {
    auto& ref = *static_cast<Ref<T>*>(member);
    if (ref.object() != &from) return;
    const char* n = ref.field_name();
    ref = Ref<T>(to.get<T>());
    ref.set_field_name(n);
  }
};

template <class T>
struct CodecFor<Ref<T>> {
  static const FieldCodec& get() {
    static RefCodec<T> c(T::kTypeName);
    return c;
  }
};

// Designer arrays of any field type.
class ArrayCodecBase : public FieldCodec {
 public:
  explicit ArrayCodecBase(const FieldCodec& elem) : elem_(elem) {}
  std::string type_text() const override { return "array<" + elem_.type_text() + ">"; }
  std::shared_ptr<const void> decode(const nlohmann::json& j, DecodeCtx& ctx) const override;

 protected:
  using Values = std::vector<std::shared_ptr<const void>>;
  const FieldCodec& elem_;
};

template <class E>
class ArrayCodec : public ArrayCodecBase {
 public:
  ArrayCodec() : ArrayCodecBase(CodecFor<E>::get()) {}
  void apply(void* member, const void* value, ApplyCtx& ctx) const override {
    auto& arr = *static_cast<Array<E>*>(member);
    const auto& vals = *static_cast<const Values*>(value);
    arr.items().assign(vals.size(), E{});
    for (std::size_t i = 0; i < vals.size(); ++i) {
      // Elements that are handles name the array's field in their errors.
      if constexpr (requires(E e, const char* s) { e.set_field_name(s); })
        arr.items()[i].set_field_name(arr.field_name());
      elem_.apply(&arr.items()[i], vals[i].get(), ctx);
    }
  }
  void dump(const void* member, JsonOut& out) const override;
  void retarget(void* member, const Object& from, Object& to) const override {
    for (E& e : static_cast<Array<E>*>(member)->items()) elem_.retarget(&e, from, to);
  }
};

void dump_array_items(const FieldCodec& elem, const void* first, std::size_t n, std::size_t stride,
                      JsonOut& out);

template <class E>
void ArrayCodec<E>::dump(const void* member, JsonOut& out) const {
  const auto& arr = *static_cast<const Array<E>*>(member);
  dump_array_items(elem_, arr.items().data(), arr.size(), sizeof(E), out);
}

template <class E>
struct CodecFor<Array<E>> {
  static const FieldCodec& get() {
    static ArrayCodec<E> c;
    return c;
  }
};

enum class FieldKind { Designer, State };

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Designer;
  std::string description;  // one line for editors and the schema; empty: none given
  // The values the field may take (ints or strings, as JSON text), when it is an enumeration,
  // each with its meaning; empty: any value of its type.
  std::vector<std::pair<std::string, std::string>> choices;
  // The closed range a float field's values must lie in, where the float range is not enough
  // (a mass that overflows the forces of a step); none: any finite float.
  std::optional<std::pair<float, float>> range;
  const FieldCodec* codec = nullptr;
  std::function<void*(Component&)> address;
  std::function<void(Component&)> name_handle;  // tells refs and arrays their field name
};

struct OpInfo {
  std::string name;
  bool takes_int = false;
  std::function<void(Component&, int)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;  // declared order
  std::vector<OpInfo> ops;
  const FieldInfo* field(const std::string& n) const {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
  const OpInfo* op(const std::string& n) const {
    for (auto& o : ops)
      if (o.name == n) return &o;
    return nullptr;
  }
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // Designer configuration: loaded from content, dumped. `description`: one line saying what
  // the field is for, with its unit where it has one.
  template <class M>
  TypeBuilder& field(const char* name, M T::*member, const char* description = "") {
    add(name, member, FieldKind::Designer, description);
    return *this;
  }
  // Designer configuration held in a block of the component (`part`): its member `member`.
  template <class P, class M>
  TypeBuilder& field(const char* name, P T::*part, M P::*member, const char* description = "") {
    FieldInfo f;
    f.name = name;
    f.kind = FieldKind::Designer;
    f.description = description;
    f.codec = &CodecFor<M>::get();
    f.address = [part, member](Component& c) -> void* {
      return &((static_cast<T&>(c).*part).*member);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // Run state: dumped and settable by the runner, rejected in content files.
  template <class M>
  TypeBuilder& state(const char* name, M T::*member, const char* description = "") {
    add(name, member, FieldKind::State, description);
    return *this;
  }
  // Makes the field declared last an enumeration: its allowed values (JSON text: 2 or
  // "\"cube\"") with their meanings.
  TypeBuilder& choices(std::vector<std::pair<std::string, std::string>> values) {
    if (!info_.fields.empty()) info_.fields.back().choices = std::move(values);
    return *this;
  }
  // Bounds the float field declared last to [lo, hi]: content and the runner's set-field outside
  // it are refused.
  TypeBuilder& range(float lo, float hi) {
    if (!info_.fields.empty()) info_.fields.back().range = std::make_pair(lo, hi);
    return *this;
  }
  // Operations that designers may bind to buttons and animation events.
  TypeBuilder& op(const char* name, void (T::*fn)()) {
    info_.ops.push_back({name, false, [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  TypeBuilder& op(const char* name, void (T::*fn)(int)) {
    info_.ops.push_back({name, true, [fn](Component& c, int a) { (static_cast<T&>(c).*fn)(a); }});
    return *this;
  }

 private:
  template <class M>
  void add(const char* name, M T::*member, FieldKind kind, const char* description) {
    FieldInfo f;
    f.name = name;
    f.kind = kind;
    f.description = description;
    f.codec = &CodecFor<M>::get();
    f.address = [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); };
    if constexpr (requires(M m, const char* s) { m.set_field_name(s); }) {
      // `name` is a string literal: it outlives every component.
      f.name_handle = [member, name](Component& c) {
        (static_cast<T&>(c).*member).set_field_name(name);
      };
    }
    info_.fields.push_back(std::move(f));
  }
  TypeInfo& info_;
};

class Registry : public ComponentTypes {
 public:
  // Declares T under `name`; T provides `static void reflect(TypeBuilder<T>&)`.
  template <class T>
  TypeInfo& add() {
    auto info = std::make_unique<TypeInfo>();
    info->name = T::kTypeName;
    info->type = std::type_index(typeid(T));
    info->create = [] { return std::unique_ptr<Component>(Component::make<T>()); };
    TypeBuilder<T> b(*info);
    T::reflect(b);
    return put(std::move(info));
  }
  const TypeInfo* find(const std::string& name) const;
  const TypeInfo* find(std::type_index t) const;
  const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }
  // Builds a component of a registered type, with its field names attached to its handles.
  std::unique_ptr<Component> create(const TypeInfo& t) const;

  const TypeInfo* describe(std::type_index type) const override { return find(type); }
  const char* name_of(const TypeInfo& info) const override { return info.name.c_str(); }
  void name_handles(const TypeInfo& info, Component& c) const override;
  bool call_op(const TypeInfo& info, Component& c, const std::string& op,
               int argument) const override;
  void retarget_references(const TypeInfo& info, Component& c, const Object& from,
                           Object& to) const override;

 private:
  TypeInfo& put(std::unique_ptr<TypeInfo> info);
  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::unordered_map<std::string, TypeInfo*> by_name_;
  std::unordered_map<std::type_index, TypeInfo*> by_type_;
  std::unordered_map<const char*, TypeInfo*> by_type_name_;  // type_info::name() address -> type
};

// The field `name` of `c` as its type declares it (designer field or run state), of C++ type V;
// null when `c` is null, its type is not registered, declares no such field or the field has
// another type.
template <class V>
V* find_field(Component* c, const char* name) {
  const TypeInfo* t = c ? c->type_info() : nullptr;
  const FieldInfo* f = t ? t->field(name) : nullptr;
  if (!f || f->codec != &CodecFor<V>::get()) return nullptr;
  return static_cast<V*>(f->address(*c));
}

// Throws the ContentError of a field find_field() did not find: "Type.name: why".
[[noreturn]] void throw_missing_field(const Component& c, const char* name,
                                      const std::string& want);

// The field `name` of `c`, of C++ type V; a ContentError naming the component's type and the
// field when there is none of that type.
template <class V>
V& field_of(Component& c, const char* name) {
  V* v = find_field<V>(&c, name);
  if (!v) throw_missing_field(c, name, CodecFor<V>::get().type_text());
  return *v;
}

// Why the decoded `value` of `f` lies outside the field's range ("must be from LO to HI"); empty
// when it lies inside, or the field has no range.
std::string out_of_range(const FieldInfo& f, const void* value);

// Writes every field of `c` as a JSON object (declared order) into `out`.
void dump_component(const Component& c, JsonOut& out);

}  // namespace tf
