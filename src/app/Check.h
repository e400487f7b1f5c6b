// `tapflight check`: validates every content file of a content directory.
#pragma once

#include <cstdio>

#include "app/Options.h"

namespace tf::app {

// Prints each content error on `err` ("file: /json/pointer: what is wrong") and returns
// kExitContent when there is any; otherwise prints "content OK: N scenes, M templates" on
// `out` and returns kExitOk.
int run_check(const CheckOptions& opts, std::FILE* out, std::FILE* err);

}  // namespace tf::app
