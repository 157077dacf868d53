// Pictures decoded ahead on a worker are exactly the ones loading them when asked would give, taken once.
#include "engine/gfx/picture_prefetch.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "engine/gfx/font_cache.h"
#include "engine/gfx/null_renderer.h"
#include "engine/gfx/sprite_cache.h"
#include "engine/gfx/surfaces.h"

namespace plumbelle {
namespace {
namespace fs = std::filesystem;

// Rows are compared one at a time because the pitch may include padding whose bytes mean nothing.
// The length of w * 4 holds only for formats with four bytes a pixel.
bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
  for (int y = 0; y < a->h; ++y)
    if (std::memcmp(static_cast<std::uint8_t*>(a->pixels) + y * a->pitch,
                    static_cast<std::uint8_t*>(b->pixels) + y * b->pitch, static_cast<std::size_t>(a->w) * 4) != 0)
      return false;
  return true;
}

// Owns a uniquely named temporary folder with one generated picture, so that runs side by side
// don't share files; the folder goes when the object does.
struct PictureFolder {
  PictureFolder() {
    std::random_device entropy;
    dir = fs::temp_directory_path() / ("plumbelle_prefetch_" + std::to_string(entropy()));
    fs::create_directories(dir / "backgrounds");
    SDL_Surface* s = gfx::MakeRgbaSurface(300, 170);
    // Each channel follows the position differently, alpha included, so a shifted row or swapped
    // channel shows up in the comparison. The casts wrap values above 255.
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x)
        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch)[x] =
            SDL_MapRGBA(s->format, static_cast<Uint8>(x), static_cast<Uint8>(y * 3), static_cast<Uint8>(x ^ y),
                        static_cast<Uint8>((x * y) % 256));
    IMG_SavePNG(s, (dir / "backgrounds" / "sky.png").string().c_str());
    SDL_FreeSurface(s);
  }
  ~PictureFolder() {
    // The overload with an error code reports a failed removal without throwing out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST(PicturePrefetch, GivesTheDecodedPictureAndItsHalvesOnceAndTheCacheTakesThem) {
  PictureFolder folder;
  // The path is built the way the cache builds it, because a prefetched picture is looked up by
  // its path string.
  const std::string path = gfx::SpriteCache::PathIn(folder.dir.string(), "backgrounds/sky");
  gfx::PrefetchPictures({path, (folder.dir / "missing.png").string()});

  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr);
  // HalvedCopies leaves out the original, so it is put in front to match the order of the taken
  // list. Odd sides round up when halved: 75 × 43 gives 38 × 22.
  std::vector<SDL_Surface*> expected = gfx::HalvedCopies(loaded);
  expected.insert(expected.begin(), loaded);
  std::vector<SDL_Surface*> taken = gfx::TakePrefetchedPicture(path);
  ASSERT_EQ(taken.size(), expected.size());
  EXPECT_EQ(taken.size(), 4u);  // 300 × 170, 150 × 85, 75 × 43, 38 × 22
  for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_TRUE(SamePixels(taken[i], expected[i])) << "level " << i;
  // Taking a picture hands its surfaces to the caller, who must free them.
  for (SDL_Surface* s : taken) SDL_FreeSurface(s);
  for (SDL_Surface* s : expected) SDL_FreeSurface(s);
  EXPECT_TRUE(gfx::TakePrefetchedPicture(path).empty());  // taken once; later loads read the file
  EXPECT_TRUE(gfx::TakePrefetchedPicture((folder.dir / "missing.png").string()).empty());

  // The cache takes a prefetched picture as it would have loaded it.
  gfx::PrefetchPictures({path});
  // The cache is declared last and so destroyed first, while the renderer and fonts it was given
  // still exist.
  gfx::NullRenderer renderer;
  gfx::FontCache fonts;
  gfx::SpriteCache cache(renderer, fonts, folder.dir.string());
  EXPECT_EQ(cache.Get("backgrounds/sky")->Width(), 300);
  // 75 × 43 is the smallest copy covering 70 × 40; the next, 38 × 22, is too small. The empty take
  // afterwards shows that the cache used up the prefetched picture.
  EXPECT_EQ(cache.GetSized("backgrounds/sky", 70, 40)->Width(), 75);
  EXPECT_TRUE(gfx::TakePrefetchedPicture(path).empty());
}

}  // namespace
}  // namespace plumbelle
