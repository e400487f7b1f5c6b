// The desktop's link opener: hands an address to the system's opener program (xdg-open on
// Linux), started directly with an argument vector (no shell), in a session of its own, with
// standard input and output on /dev/null (its errors still reach ours), and never waited for: the
// frame goes on at once. Children that have ended are reaped on later opens and when the opener is
// destroyed, without blocking. The browser build's opener is WebLinkOpener.
//
// Screening the address is World::open_link's job; this class trusts what it is given.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/Services.h"

namespace tf {

class SystemLinkOpener : public LinkOpener {
 public:
  // `program` is looked up on PATH unless it holds a '/'.
  explicit SystemLinkOpener(std::string program = "xdg-open");
  ~SystemLinkOpener() override;
  SystemLinkOpener(const SystemLinkOpener&) = delete;
  SystemLinkOpener& operator=(const SystemLinkOpener&) = delete;

  bool open(const std::string& url) override;

 private:
  void reap();
  std::string program_;
  std::vector<int> children_;  // process ids not yet reaped
};

}  // namespace tf
