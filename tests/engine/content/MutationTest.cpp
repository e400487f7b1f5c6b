// Bad content never crashes the game. Real scene, template and clip files, mutated with a fixed
// seed, either load (and then run a second of frames with presses) or are refused with
// messages "file: /json/pointer: what is wrong".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempContent.h"
#include "engine/content/Clips.h"
#include "engine/content/Content.h"
#include "engine/world/SceneBuilder.h"
#include "game/GameTypes.h"
#include "support/JsonMutator.h"
#include "support/TestWorld.h"

namespace tf::test {
namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// JSON files under `root`/`dir`, as paths relative to `root`, sorted.
std::vector<std::string> json_files(const std::string& root, const std::string& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::recursive_directory_iterator(fs::path(root) / dir))
    if (e.is_regular_file() && e.path().extension() == ".json")
      out.push_back(fs::relative(e.path(), root).generic_string());
  std::sort(out.begin(), out.end());
  return out;
}

// "file: /pointer: what" on one line, file and pointer free of ':' (the pattern
// ^[^:]+: /[^:]*: .+ with no line break; checked by hand, std::regex recurses per character).
bool well_formed(const std::string& m) {
  if (m.find('\n') != std::string::npos || m.find('\r') != std::string::npos) return false;
  std::size_t file_end = m.find(':');
  if (file_end == 0 || file_end == std::string::npos || m.compare(file_end, 3, ": /") != 0)
    return false;
  std::size_t pointer_end = m.find(':', file_end + 1);
  return pointer_end != std::string::npos && m.compare(pointer_end, 2, ": ") == 0 &&
         pointer_end + 2 < m.size();
}

// Returns the first badly formed message, empty when all are well formed.
std::string badly_formed(const std::vector<std::string>& messages) {
  if (messages.empty()) return "<no message>";
  for (const std::string& m : messages)
    if (!well_formed(m)) return m;
  return {};
}

struct Source {
  std::string file;  // relative to its content directory
  std::string text;  // scene text; templates wrapped as the scene's one object
  Content* content;
};

std::vector<Source> scene_sources() {
  std::vector<Source> out;
  Content& game = game_content();
  Content& fixtures = test_content();
  out.push_back({"scenes/Level1.json", read_text(game.full_path("scenes/Level1.json")), &game});
  for (const std::string& f : json_files(game.root(), "templates")) {
    // A template's root may name its schema; as a scene's object it may not.
    json t = json::parse(read_text(game.full_path(f)), nullptr, false);
    if (t.is_object()) t.erase("$schema");
    out.push_back({f, "{\"objects\": [" + t.dump() + "]}", &game});
  }
  for (const std::string& f : json_files(fixtures.root(), "scenes"))
    out.push_back({f, read_text(fixtures.full_path(f)), &fixtures});
  return out;
}

// Paths and names the mutants plant in place of the file's own strings.
std::vector<std::string> planted_strings(Content& c) {
  std::vector<std::string> s = {"Level1", "basic", "MainCamera", "Player"};
  for (const char* dir : {"templates", "clips", "scenes"})
    for (const std::string& f : json_files(c.root(), dir)) s.push_back(f);
  for (auto& t : c.registry().types()) s.push_back(t->name);
  return s;
}

TEST(ContentMutation, MutatedScenesAndTemplatesLoadAndRunOrGiveLocatedMessages) {
  const int kPerSource = 40;
  const int kFrames = 60;
  JsonMutator m(20240611u);
  m.add_strings(planted_strings(game_content()));
  m.add_strings(planted_strings(test_content()));
  m.set_nesting_key("children", json{{"name", "Deep"}});

  int loaded = 0, refused = 0;
  for (const Source& src : scene_sources()) {
    SCOPED_TRACE(src.file);
    json tree = json::parse(src.text, nullptr, false);
    ASSERT_FALSE(tree.is_discarded());
    {
      auto parsed = src.content->parse_scene(src.file, src.text);
      ASSERT_TRUE(parsed) << "the unmutated file loads: " << parsed.error();
    }
    // Level1 is large and made of the templates mutated on their own: fewer mutants.
    const int n = src.file == "scenes/Level1.json" ? kPerSource / 2 : kPerSource;
    for (int i = 0; i < n; ++i) {
      std::string text = m.mutate(src.text, tree);
      SCOPED_TRACE("mutant " + std::to_string(i) + ": " + text.substr(0, 300));
      auto parsed = src.content->parse_scene(src.file, text);
      std::shared_ptr<const SceneDef> def = parsed.value();
      const std::vector<std::string>& errs = parsed.errors();
      if (!errs.empty()) {
        ++refused;
        EXPECT_EQ(def, nullptr);
        ASSERT_EQ(badly_formed(errs), "");
        continue;
      }
      ++loaded;
      ASSERT_NE(def, nullptr);
      TestWorld t(*src.content);
      t.world.random().reseed(i);
      t.world.system<SceneBuilder>().build_scene(src.file, *def);
      const float w = t.world.input().screen_width(), h = t.world.input().screen_height();
      for (int f = 0; f < kFrames; f += 20) {
        t.world.input().queue_press({w * 0.5f, h * 0.5f});
        t.world.input().queue_press(
            {static_cast<float>(m.pick(600)) - 30, static_cast<float>(m.pick(1020)) - 30});
        t.world.run_steps(20);
      }
    }
  }
  // The mutants reach both the loader's refusals and the running game.
  EXPECT_GT(loaded, (loaded + refused) / 6);
  EXPECT_GT(refused, (loaded + refused) / 6);
}

TEST(ContentMutation, DeeplyNestedObjectsAreRefusedWithAMessage) {
  // Object definitions nest through "children" and through template instances' overrides;
  // arrays nest inside field values.
  struct Case {
    const char* what;
    std::string text;
  };
  auto children = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"name": "N", "children": [)";
    s += R"({"name": "Leaf"})";
    for (int i = 0; i < depth; ++i) s += "]}";
    return R"({"objects": [)" + s + "]}";
  };
  auto arrays = [](int depth) {
    return R"({"objects": [{"name": "O", "components": [{"type": "BoxCollider", "size": )" +
           std::string(depth, '[') + "1" + std::string(depth, ']') + "}]}]}";
  };
  std::vector<Case> cases = {{"children 20000 deep", children(20000)},
                             {"arrays 100000 deep in a field", arrays(100000)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto parsed = test_content().parse_scene("scenes/deep.json", c.text);
    std::shared_ptr<const SceneDef> def = parsed.value();
    const std::vector<std::string>& errs = parsed.errors();
    ASSERT_FALSE(errs.empty());
    EXPECT_EQ(badly_formed(errs), "");
    EXPECT_EQ(def, nullptr);
  }
  // A modest depth loads and runs.
  TestWorld t;
  t.load_text(children(40));
  t.world.run_steps(5);
  EXPECT_NE(t.world.find("Leaf"), nullptr);
}

// A clip file mutated in place under a small content directory: load_anim_clip refuses it
// with a located message, or an object playing it runs.
TEST(ContentMutation, MutatedClipsLoadAndPlayOrGiveLocatedMessages) {
  const int kPerSource = 60;
  TempContent dir(std::map<std::string, std::string>{{"index.json", R"({"scenes": {}})"}});
  Content content(dir.root(), all_types());
  const std::string full = content.full_path("clips/m.json");

  std::vector<std::string> sources;
  for (Content* c : {&game_content(), &test_content()})
    for (const std::string& f : json_files(c->root(), "clips")) sources.push_back(c->full_path(f));
  ASSERT_FALSE(sources.empty());

  JsonMutator m(777u);
  m.add_strings({"position.x", "rotation.z", "scale.y", "image.alpha", "Blades", "A/B", "",
                 "position.", "rotation.w", "x"});
  int loaded = 0;
  for (const std::string& path : sources) {
    SCOPED_TRACE(path);
    std::string text = read_text(path);
    json tree = json::parse(text, nullptr, false);
    for (int i = 0; i < kPerSource; ++i) {
      std::string mutant = m.mutate(text, tree);
      SCOPED_TRACE("mutant " + std::to_string(i) + ": " + mutant.substr(0, 300));
      dir.write("clips/m.json", mutant);
      AnimClip clip;
      std::string err = load_anim_clip(full, "m", clip);
      if (!err.empty()) {
        ASSERT_EQ(err.rfind(full + ": /", 0), 0u) << err;
        ASSERT_EQ(badly_formed({err}), "");
        continue;
      }
      ++loaded;
      // The animated object carries a body and the children the fan clip animates.
      TestWorld t(content);
      t.load_text(R"({"objects": [{"name": "A", "components": [
          {"type": "Animation", "clip": "clips/m.json"},
          {"type": "RigidBody"}, {"type": "BoxCollider"}, {"type": "Image"}],
        "children": [{"name": "Blades", "components": [{"type": "BoxCollider"}],
                      "children": [{"name": "B"}]},
                     {"name": "", "children": [{"name": "x"}]}]},
        {"name": "Floor", "position": [0, -2, 0],
         "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]}]})");
      t.world.run_steps(40);
    }
  }
  EXPECT_GT(loaded, 60);
}

}  // namespace
}  // namespace tf::test
