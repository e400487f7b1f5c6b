// A content directory written by a test: files given as relative path -> text, removed with
// the object.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tf::test {

// Gives a test a private directory tree to use as a content root. The constructor makes a uniquely
// named directory and passes each map entry to write(); later write() and copy_fixtures() calls
// add or replace files in it. The destructor deletes the whole tree, so code that reads below
// root() has to finish first.
class TempContent {
 public:
  explicit TempContent(const std::map<std::string, std::string>& files) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tf-content-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX in place, so tmpl holds the real path only after this
    // call.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    root_ = tmpl;
    for (auto& [rel, text] : files) write(rel, text);
  }
  ~TempContent() {
    // Passing an error_code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  void write(const std::string& rel, const std::string& text) const {
    std::filesystem::path p = std::filesystem::path(root_) / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // Copies files of the fixture content (tests/content) into this directory.
  void copy_fixtures(const std::vector<std::string>& files) const {
    for (const std::string& rel : files) {
      std::filesystem::path p = std::filesystem::path(root_) / rel;
      std::filesystem::create_directories(p.parent_path());
      std::filesystem::copy_file(std::filesystem::path(TF_TEST_CONTENT_DIR) / rel, p,
                                 std::filesystem::copy_options::overwrite_existing);
    }
  }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

}  // namespace tf::test
