// GL textures loaded from PNG files (stb_image), once per path.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Gl.h"

namespace tf::render {

class TextureCache {
 public:
  TextureCache() = default;
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();

  // The texture of the image file at `full_path`; 0 when it cannot be read (said once on
  // stderr). Row 0 of the file is the top of the picture (v = 1).
  GLuint get(const std::string& full_path);
  // The one colour (RGBA, 0..255) of every texel of a loaded texture whose texels are all
  // alike, so that drawing it is drawing that colour; null for any other texture.
  const std::array<uint8_t, 4>* solid(GLuint texture) const;
  // A 1 x 1 white texture.
  GLuint white();
  void release();
  // Image files read so far (those that failed included): each is a decode and an upload.
  int loads() const { return loads_; }

 private:
  std::map<std::string, GLuint> textures_;
  std::set<std::string> failed_;
  std::map<GLuint, std::array<uint8_t, 4>> solid_;
  GLuint white_ = 0;
  int loads_ = 0;
};

}  // namespace tf::render
