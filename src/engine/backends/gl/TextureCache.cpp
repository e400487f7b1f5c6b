/*
 * Decodes image files into mipmapped GL textures, one per path. A request looks among the loaded
 * textures, then the failed paths, and only then reads, flips and uploads the file, noting whether
 * the picture is one colour so that solid() can answer from memory. Creating and deleting
 * textures, the destructor included, needs the GL context current.
 */
#include "TextureCache.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "stb_image.h"

namespace tf::render {

TextureCache::~TextureCache() { release(); }

// The colours go with the textures because GL may give a deleted name to a later, different
// picture. Failed paths are kept, so they still yield 0 afterwards without another read.
void TextureCache::release() {
  for (auto& [path, t] : textures_) glDeleteTextures(1, &t);
  textures_.clear();
  solid_.clear();
  if (white_) glDeleteTextures(1, &white_);
  white_ = 0;
}

GLuint TextureCache::white() {
  if (!white_) {
    const unsigned char px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return white_;
}

GLuint TextureCache::get(const std::string& full_path) {
  auto it = textures_.find(full_path);
  if (it != textures_.end()) return it->second;
  if (failed_.count(full_path)) return 0;
  ++loads_;
  int w = 0, h = 0, n = 0;
  // The last argument makes stb_image deliver RGBA whatever the file holds, so the code below can
  // count four bytes a texel.
  unsigned char* data = stbi_load(full_path.c_str(), &w, &h, &n, 4);
  if (!data || w <= 0 || h <= 0) {
    std::fprintf(stderr, "renderer: cannot load image %s: %s\n", full_path.c_str(),
                 stbi_failure_reason() ? stbi_failure_reason() : "unknown error");
    if (data) stbi_image_free(data);
    failed_.insert(full_path);
    return 0;
  }
  // GL's first row is the bottom of the texture.
  std::vector<unsigned char> flipped(static_cast<std::size_t>(w) * h * 4);
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  for (int y = 0; y < h; ++y)
    std::memcpy(flipped.data() + static_cast<std::size_t>(h - 1 - y) * row,
                data + static_cast<std::size_t>(y) * row, row);
  stbi_image_free(data);
  const std::size_t texels = static_cast<std::size_t>(w) * h;
  // Counts the leading texels equal to the first. A 2 x 2 picture of one colour ends at 4, which
  // equals texels; one whose third texel differs stops at 2.
  std::size_t same = 1;
  while (same < texels && std::memcmp(flipped.data() + same * 4, flipped.data(), 4) == 0) ++same;
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  textures_[full_path] = t;
  if (same == texels) solid_[t] = {flipped[0], flipped[1], flipped[2], flipped[3]};
  return t;
}

const std::array<uint8_t, 4>* TextureCache::solid(GLuint texture) const {
  auto it = solid_.find(texture);
  return it == solid_.end() ? nullptr : &it->second;
}

}  // namespace tf::render
