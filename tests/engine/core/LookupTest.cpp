// Reaching a component content must provide (component_of) and a declared field by name and
// type (field_of, find_field): what is there is found, what is not is a content error that
// names the object or the field.
#include <gtest/gtest.h>

#include <functional>

#include "Recorder.h"
#include "engine/core/ComponentOf.h"
#include "engine/physics/Physics.h"

namespace tf::test {
namespace {

std::string error_of(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const ContentError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(ComponentOf, FindsTheComponentOrNamesObjectAndField) {
  RecWorld t;
  Object& root = t.world.create_object("Root");
  Object& kid = t.world.create_object("Kid", &root);
  Recorder& r = kid.add<Recorder>();
  EXPECT_EQ(&component_of<Recorder>(kid), &r);

  ObjRef named(&kid);
  named.set_field_name("Target");
  EXPECT_EQ(&component_of<Recorder>(named), &r);

  ObjRef unnamed(&kid);
  EXPECT_EQ(error_of([&] { component_of<RigidBody>(kid); }), "object 'Root/Kid' has no RigidBody");
  EXPECT_EQ(error_of([&] { component_of<RigidBody>(kid, "Body"); }),
            "Body: object 'Root/Kid' has no RigidBody");
  EXPECT_EQ(error_of([&] { component_of<RigidBody>(named); }),
            "Target: object 'Root/Kid' has no RigidBody");
  EXPECT_EQ(error_of([&] { component_of<RigidBody>(unnamed); }),
            "reference: object 'Root/Kid' has no RigidBody");
}

TEST(FieldOf, ReadsAndWritesDeclaredFieldsOfTheirOwnType) {
  RecWorld t;
  Recorder& r = t.world.create_object("R").add<Recorder>();
  r.amount = 7;
  field_of<int32_t>(r, "amount") = 9;  // designer field
  EXPECT_EQ(r.amount, 9);
  r.pressed = 3;
  EXPECT_EQ(field_of<int32_t>(r, "pressed"), 3);  // run state
  EXPECT_EQ(&field_of<ObjRef>(r, "target"), &r.target);

  struct Case {
    const char* what;
    std::function<void()> read;
    std::string error;
  };
  const Case cases[] = {
      {"no such field", [&] { field_of<int32_t>(r, "amout"); }, "Recorder.amout: no such field"},
      {"another type", [&] { field_of<float>(r, "amount"); },
       "Recorder.amount: declared as int, not float"},
      {"an object, not a string", [&] { field_of<std::string>(r, "target"); },
       "Recorder.target: declared as object, not string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(error_of(c.read), c.error);
  }

  // Unregistered components have no declared fields; find_field answers null for every miss.
  World bare;
  Recorder& plain = bare.create_object("P").add<Recorder>();
  EXPECT_EQ(error_of([&] { field_of<int32_t>(plain, "amount"); }),
            "Component.amount: the component type is not registered");
  EXPECT_EQ(find_field<int32_t>(nullptr, "amount"), nullptr);
  EXPECT_EQ(find_field<int32_t>(&plain, "amount"), nullptr);
  EXPECT_EQ(find_field<float>(&r, "amount"), nullptr);
  EXPECT_EQ(find_field<int32_t>(&r, "amount"), &r.amount);
}

TEST(StructureVersion, MovesWithEveryChangeToWhatExistsAndOnlyThen) {
  // Cached lookups trust it: a change it misses leaves them pointing at the wrong, or a freed,
  // object. Each change below runs on a world that has frames behind it.
  struct Change {
    const char* what;
    std::function<void(World&, Object&)> run;
  };
  const Change changes[] = {
      {"object created", [](World& w, Object&) { w.create_object("New"); }},
      {"child created", [](World& w, Object& o) { w.create_object("Kid", &o); }},
      {"component added", [](World&, Object& o) { o.add<Recorder>(); }},
      {"object destroyed", [](World& w, Object& o) { w.destroy(o); }},
      {"tag changed", [](World&, Object& o) { o.set_tag("Badly"); }},
      {"scene cleared", [](World& w, Object&) { w.replace_scene("Next", [] {}); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    RecWorld t;
    Object& o = t.world.create_object("Thing");
    o.add<Recorder>();
    t.world.run_frames(3, 0.02);
    const uint64_t before = t.world.structure_version();
    t.world.run_frames(3, 0.02);  // frames that change nothing leave it
    EXPECT_EQ(t.world.structure_version(), before);
    c.run(t.world, o);
    EXPECT_NE(t.world.structure_version(), before);
  }

  // A delayed destroy moves it when the object goes, not when it is asked for.
  RecWorld t;
  Object& o = t.world.create_object("Thing");
  t.world.run_frames(1, 0.02);
  t.world.destroy(o, 0.5);
  const uint64_t asked = t.world.structure_version();
  t.world.run_frames(10, 0.02);
  EXPECT_EQ(t.world.structure_version(), asked);
  t.world.run_frames(20, 0.02);
  EXPECT_NE(t.world.structure_version(), asked);
}

}  // namespace
}  // namespace tf::test
