// What a world knows of component types: a component created in a world is given its type's
// declaration here (loaded and code-built alike), so it can name itself and its handles. The
// content registry is the implementation; a world without one leaves components unnamed
// ("Component").
#pragma once

#include <string>
#include <typeindex>

namespace tf {

class Component;
class Object;
struct TypeInfo;

class ComponentTypes {
 public:
  virtual ~ComponentTypes() = default;
  // The declaration of the C++ type `type`, or null when it is not declared.
  virtual const TypeInfo* describe(std::type_index type) const = 0;
  // The declared name of a type this registry described.
  virtual const char* name_of(const TypeInfo& info) const = 0;
  // Names the object handles of `c`, a fresh component of type `info`, by their fields.
  virtual void name_handles(const TypeInfo& info, Component& c) const = 0;
  // Calls the bindable operation `op` of `c` (of type `info`) with `argument` (ignored by
  // operations without one); false when the type has no such operation.
  virtual bool call_op(const TypeInfo& info, Component& c, const std::string& op,
                       int argument) const = 0;
  // Points every declared reference field of `c` (of type `info`) that holds `from` at `to`.
  virtual void retarget_references(const TypeInfo& info, Component& c, const Object& from,
                                   Object& to) const = 0;
};

}  // namespace tf
