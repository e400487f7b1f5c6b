// Text from outside (content, addresses, scripts) made safe for one line of a message.
#pragma once

#include <string>

namespace tf {

// `text` on one printable line: control characters written "<U+000A>".
std::string printable_text(const std::string& text);

}  // namespace tf
