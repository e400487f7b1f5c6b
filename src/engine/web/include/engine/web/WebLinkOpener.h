// Opens http and https links in a new browser tab that cannot reach back to the game's page
// (noopener).
#pragma once

#include <functional>
#include <string>

#include "engine/platform/Services.h"

namespace tf {

class WebLinkOpener : public LinkOpener {
 public:
  // `on_open` hears every address handed to the browser (the world's event log).
  explicit WebLinkOpener(std::function<void(const std::string&)> on_open = {})
      : on_open_(std::move(on_open)) {}
  bool open(const std::string& url) override;

 private:
  std::function<void(const std::string&)> on_open_;
};

}  // namespace tf
