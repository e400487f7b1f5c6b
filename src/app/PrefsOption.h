// The preference store a command line names with `--prefs FILE`.
#pragma once

#include <string>

namespace tf {
class World;
}  // namespace tf

namespace tf::app {

// Gives `world` the store of FILE (created at the first change when missing). A file that is
// not a preference file at all (prose, binary data, another program's JSON; see
// PrefsSalvage::is_prefs) is refused and left untouched: returns the error text, naming the
// file, for the caller to print; empty on success. A damaged preference file is not refused:
// the store keeps what it can read and sets the original aside.
std::string use_prefs_option(World& world, const std::string& path);

}  // namespace tf::app
