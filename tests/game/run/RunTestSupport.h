// Helpers for the run tests: fixture scenes, run-state access through the content registry
// (the same declarations the runner and dumps use) and a preference store that counts writes.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/Registry.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"
#include "engine/ui/Ui.h"
#include "game/common/Lookup.h"
#include "game/run/CamAnim.h"
#include "game/run/Finish.h"
#include "game/run/Stars.h"
#include "game/run/SystemKilling.h"
#include "support/TestWorld.h"

namespace tf::test {

// A preference store that counts the writes of each key.
class CountingPrefs : public MemoryPrefs {
 public:
  void set_int(const std::string& key, int32_t value) override {
    ++writes_[key];
    MemoryPrefs::set_int(key, value);
  }
  int writes(const std::string& key) const {
    auto it = writes_.find(key);
    return it == writes_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, int> writes_;
};

// A level fixture loaded from a scene file under tests/content.
struct RunScene : TestWorld {
  using Entries = std::vector<std::pair<std::string, int32_t>>;
  // `stored`: preference entries present before the scene loads (not counted as writes).
  explicit RunScene(const std::string& file, const Entries& stored = {}) {
    auto p = std::make_unique<CountingPrefs>();
    for (auto& [k, v] : stored) p->MemoryPrefs::set_int(k, v);
    prefs_ = p.get();
    world.set_prefs(std::move(p));
    std::string err = world.load_scene_file(file);
    if (!err.empty()) throw std::runtime_error(err);
  }
  Object& cam() { return obj("Main Camera"); }
  SystemKilling& sk() { return component_of<SystemKilling>(cam(), "SystemKilling"); }
  CamAnim& anim() { return component_of<CamAnim>(cam(), "CamAnim"); }
  Stars& stars() { return component_of<Stars>(cam(), "Stars"); }
  Finish& finish() { return component_of<Finish>(obj("Finish"), "Finish"); }
  Image& image(const std::string& name) { return component_of<Image>(obj(name), "Image"); }
  Text& text(const std::string& name) { return component_of<Text>(obj(name), "Text"); }
  // Unshifted distance of the camera: its z plus the run controller's shift.
  float distance() { return cam().position().z + sk().ResetFloatAdd; }
  // Content errors met while loading or running.
  int error_count() { return static_cast<int>(errors.size()) + world.events().count("error"); }
  void step(int n = 1) { world.run_steps(n); }
  // Writes of `key` since the scene loaded.
  int writes(const std::string& key) const { return prefs_->writes(key); }

 private:
  CountingPrefs* prefs_ = nullptr;
};

}  // namespace tf::test
