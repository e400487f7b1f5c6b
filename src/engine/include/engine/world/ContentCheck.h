// `check`: validates a content directory before the game runs.
#pragma once

#include <string>
#include <vector>

namespace tf {

class Content;

// Validates every content file under the content's root (Content::files_to_check): the index,
// every scene and template file, every clip, every house ad and the ads configuration, every
// other JSON file, and a dry build of every scene. Returns all errors
// ("file: /json/pointer: what is wrong"), in file order.
std::vector<std::string> check_all(Content& content);

}  // namespace tf
