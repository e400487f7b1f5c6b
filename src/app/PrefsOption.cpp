/*
 * Opens the named preference file and hands its store to the world only when the file was not
 * refused, so a refusal leaves the world's current store in place.
 */
#include "app/PrefsOption.h"

#include <memory>

#include "engine/core/PrintableText.h"
#include "engine/core/World.h"
#include "engine/platform/PrefStore.h"

namespace tf::app {

std::string use_prefs_option(World& world, const std::string& path) {
  auto prefs =
      std::make_unique<FilePrefs>(path, write_warning_to_stderr, FilePrefs::Foreign::kRefuse);
  if (!prefs->refused().empty())
    return "--prefs " + printable_text(path) + ": not a preference file (" + prefs->refused() +
           "); it is left untouched";
  world.set_prefs(std::move(prefs));
  return {};
}

}  // namespace tf::app
