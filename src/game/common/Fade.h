// The fade step shared by the game's UI animations: a fixed amount added to an element's alpha,
// red, green and blue kept. Alpha is not clamped; callers decide the bounds and the tick.
#pragma once

namespace tf {

class Image;
class Text;

// color.a += delta (may leave 0..1).
void add_alpha(Image& image, float delta);
void add_alpha(Text& text, float delta);

// Fill amount += delta; the image keeps its fill in 0..1.
void add_fill(Image& image, float delta);

}  // namespace tf
