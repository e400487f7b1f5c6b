// The browser build's link opener: the address opens in a new tab that cannot reach back to
// the game's page (noopener, noreferrer); the game's own pages ("about.html") open relative to
// that page. Screening the address is World::open_link's job.
#pragma once

#include <string>

#include "engine/platform/Services.h"

namespace tf {

class WebLinkOpener : public LinkOpener {
 public:
  // False when the browser refused to open a window (with "noopener" window.open returns
  // null either way, so a blocked pop-up is not seen).
  bool open(const std::string& url) override;
  bool opens_relative() const override { return true; }
};

}  // namespace tf
