/*
 * Applies one fade step by reading an element's colour or fill amount, adding the delta and
 * writing the result back.
 */
#include "game/common/Fade.h"

#include "engine/ui/Ui.h"

namespace tf {

void add_alpha(Image& image, float delta) {
  Color c = image.color;
  c.a += delta;
  image.color = c;
}

void add_alpha(Text& text, float delta) {
  Color c = text.color;
  c.a += delta;
  text.color = c;
}

void add_fill(Image& image, float delta) { image.set_fill_amount(image.fill_amount() + delta); }

}  // namespace tf
