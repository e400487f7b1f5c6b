// `tapflight check`, run as a process on copies of the fixture content with one fault each.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/AppRun.h"
#include "engine/content/Content.h"

namespace tf::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Edits the JSON file `rel` of content directory `dir` in place.
void edit(const std::string& dir, const std::string& rel, const std::function<void(json&)>& fn) {
  // The file is parsed and written back whole, so its layout changes but its structure does not:
  // the JSON pointers the cases expect stay valid.
  json j = json::parse(read_all(dir + "/" + rel));
  fn(j);
  write_all(dir + "/" + rel, j.dump(2));
}

TEST(AppCheck, FixtureContentPasses) {
  AppRun fixture = run_app({"check", app_content_dir()});
  EXPECT_EQ(fixture.code, 0) << fixture.err;
  // The counts belong to the fixture, so adding a scene or template to it means changing this
  // line.
  EXPECT_EQ(fixture.out, "content OK: 2 scenes, 1 templates\n");
  EXPECT_EQ(fixture.err, "");
}

TEST(AppCheck, RepositoryContentPasses) {
  AppRun repo = run_app({"check"});  // the default: the repository's content directory
  EXPECT_EQ(repo.code, 0) << repo.err;
  // Only the prefix is compared because the counts grow with the game's content.
  EXPECT_EQ(repo.out.rfind("content OK: ", 0), 0u) << repo.out;
}

TEST(AppCheck, EachFaultGivesOneMessageWithFileAndPointer) {
  struct Case {
    const char* name;
    // Receives the case's own copy of the fixture, which it may change at will.
    std::function<void(const std::string& dir)> spoil;
    std::string message;
  };
  const Case cases[] = {
      {"malformed JSON",
       [](const std::string& d) {
         write_all(d + "/scenes/Other.json", "{\"objects\": [\n  {\"name\": \"Lonely\"\n]}");
       },
       "scenes/Other.json: /: malformed JSON at line 3, column 1"},
      {"unknown component type",
       [](const std::string& d) {
         // The new component is appended after the object's single one, hence index 1 in the
         // expected pointer. The indices in this and the following cases depend on the order of
         // objects and components in Small.json, so reordering that scene breaks them.
         edit(d, "scenes/Small.json", [](json& j) {
           j["objects"][0]["components"].push_back({{"type", "Warp"}});
         });
       },
       "scenes/Small.json: /objects/0/components/1/type: unknown component type 'Warp'"},
      {"unknown field",
       [](const std::string& d) {
         edit(d, "scenes/Small.json",
              [](json& j) { j["objects"][0]["components"][0]["zoom"] = 2; });
       },
       "scenes/Small.json: /objects/0/components/0/zoom: unknown field 'zoom' of Camera"},
      {"wrong value type",
       [](const std::string& d) {
         edit(d, "scenes/Small.json",
              [](json& j) { j["objects"][0]["components"][0]["field_of_view"] = "wide"; });
       },
       "scenes/Small.json: /objects/0/components/0/field_of_view: expected a number, got a string"},
      {"dangling reference",
       [](const std::string& d) {
         edit(d, "scenes/Small.json",
              [](json& j) { j["objects"][6]["children"][0]["components"][2]["target"] = "ghost"; });
       },
       "scenes/Small.json: /objects/6/children/0/components/2/target: dangling reference: no "
       "object with id 'ghost'"},
      {"unknown asset",
       [](const std::string& d) {
         edit(d, "scenes/Small.json",
              [](json& j) { j["objects"][2]["components"][0]["clip"] = "sounds/none.wav"; });
       },
       "scenes/Small.json: /objects/2/components/0/clip: unknown sound 'sounds/none.wav'"},
      {"index names a missing scene file",
       [](const std::string& d) {
         edit(d, "index.json", [](json& j) { j["scenes"]["Gone"] = "scenes/Gone.json"; });
       },
       "index.json: /scenes/Gone: unknown scene 'scenes/Gone.json'"},
      {"scene file past the size limit",
       [](const std::string& d) {
         // The JSON in front is valid and trailing spaces are harmless to a parser, so the size is
         // the one thing wrong. The padding alone equals the limit, and the text before it takes
         // the file past it.
         write_all(d + "/scenes/Other.json", "{\"objects\": []}" + std::string(kMaxJsonBytes, ' '));
       },
       "scenes/Other.json: /: file larger than 4 MiB"},
      {"arrays nested past the depth limit",
       [](const std::string& d) { write_all(d + "/scenes/Other.json", std::string(100000, '[')); },
       "scenes/Other.json: /: malformed JSON at line 1, column 257: arrays and objects nested more "
       "than 256 levels deep"},
      // Loading follows symlinks, so check does: a scene in a linked directory outside the
      // content directory is checked, and a file reached by two names is checked once.
      {"scene in a symlinked directory outside the content",
       [](const std::string& d) {
         // `d` is the directory "content" inside the case's temporary directory, so "outside"
         // becomes its sibling and is removed together with it.
         fs::create_directory(d + "/../outside");
         write_all(d + "/../outside/Out.json", "{\"objects\": [");
         // A relative link target is resolved from the directory holding the link: from
         // content/scenes, two levels up leads to the sibling "outside".
         fs::create_directory_symlink("../../outside", d + "/scenes/ext");
         // The message names the scene by its path through the link, not by where the file really
         // lies.
         edit(d, "index.json", [](json& j) { j["scenes"]["Out"] = "scenes/ext/Out.json"; });
       },
       "scenes/ext/Out.json: /: malformed JSON"},
      {"symlink to a broken scene inside the content",
       [](const std::string& d) {
         write_all(d + "/scenes/Other.json", "{\"objects\": [");
         // The broken scene now has two names, yet the loop below wants one line of errors, under
         // the real name and not the alias.
         fs::create_symlink("Other.json", d + "/scenes/Alias.json");
         // This link points back at the scenes directory itself, so a walk that followed it
         // without remembering where it had been would find the same files again under loop/,
         // loop/loop/ and so on.
         fs::create_directory_symlink(".", d + "/scenes/loop");
       },
       "scenes/Other.json: /: malformed JSON"},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so faults do not add up and the fixture itself is never
    // touched.
    TempDir tmp;
    std::string dir = tmp / "content";
    fs::copy(app_content_dir(), dir, fs::copy_options::recursive);
    c.spoil(dir);
    AppRun r = run_app({"check", dir});
    EXPECT_EQ(r.code, 1) << c.name;
    // One fault must not cause follow-up messages. As an ASSERT this ends the whole test, so the
    // cases after a failing one are not run; the EXPECTs around it let the loop go on.
    ASSERT_EQ(r.err_lines().size(), 1u) << c.name << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << "\nstderr: " << r.err;
    // The "content OK" line must not appear next to an error.
    EXPECT_EQ(r.out, "") << c.name;
  }
}

TEST(AppCheck, MissingDirectoryIsAnError) {
  TempDir tmp;
  AppRun r = run_app({"check", tmp / "nothing"});
  // A directory that cannot be read counts as a failed check (1), not as a usage error (2).
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("cannot read the content index"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tf::test
