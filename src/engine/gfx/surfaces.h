// Pictures the engine draws itself: anti-aliased circle masks and the placeholder for missing sprites.
#pragma once

#include <vector>

struct SDL_Surface;

namespace plumbelle::gfx {

// A white disc of the given radius with a smooth edge, in a square of twice the radius. Caller frees it.
SDL_Surface* MakeCircleSurface(int radius);
// A tidy grey tile with a cross, shown where a sprite file is missing. Caller frees it.
SDL_Surface* MakePlaceholderSurface(int size = 96);
// A soft pale lavender tile with rounded corners, shown where a picture is still on its way. Caller frees it.
SDL_Surface* MakeSoftTileSurface(int size = 96);
// Half the width and height (rounded up), each pixel the average of the 2 × 2 it covers, weighted by opacity
// so transparent edges do not darken. Any 32-bit input; the result is ARGB8888. Caller frees it.
SDL_Surface* HalveSurface(SDL_Surface* surface);
// The surface halved again and again, down to 16-31 pixels on its shorter side (none when it is already
// smaller than 32). The caller frees them.
std::vector<SDL_Surface*> HalvedCopies(SDL_Surface* surface);
// A 32-bit RGBA surface (caller frees it), or null.
SDL_Surface* MakeRgbaSurface(int width, int height);

}  // namespace plumbelle::gfx
