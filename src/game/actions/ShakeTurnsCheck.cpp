/*
 * Walks every content field, sums the numbers of each matching array and collects one message per
 * array whose sum is off; an empty result means that the content passes.
 */
#include "game/actions/ShakeTurnsCheck.h"

#include <cmath>
#include <cstdio>

#include "game/common/ContentFields.h"

namespace tf {

std::vector<std::string> check_shake_turns(const Content& content) {
  std::vector<std::string> errors;
  ContentDocs docs(content);
  docs.each_field([&](const std::string& type, const std::string& field, const FieldUse& u) {
    if (type != "Badly" || field != "ShakeTurns" || !u.value->is_array()) return;
    double sum = 0;
    for (const auto& turn : *u.value) {
      // Leaves the callback for this field only; the walk goes on with the next.
      if (!turn.is_number()) return;  // a wrong type is the engine check's to report
      sum += turn.get<double>();
    }
    // Turns of 10, -20 and 10 pass; 10 and -9 are reported with a total of 1. An empty array sums
    // to 0 and passes.
    if (std::fabs(sum) <= 1e-3) return;
    char total[32];
    std::snprintf(total, sizeof total, "%g", sum);
    errors.push_back(u.file + ": " + u.pointer + ": the turns add up to " + total +
                     " degrees, not 0: every shake would leave the camera rolled");
  });
  return errors;
}

}  // namespace tf
