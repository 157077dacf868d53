// Pictures the engine draws itself: anti-aliased circle masks and the placeholder for missing sprites.
#pragma once

struct SDL_Surface;

namespace plumbelle::gfx {

// A white disc of the given radius with a smooth edge, in a square of twice the radius. Caller frees it.
SDL_Surface* MakeCircleSurface(int radius);
// A tidy grey tile with a cross, shown where a sprite file is missing. Caller frees it.
SDL_Surface* MakePlaceholderSurface(int size = 96);
// A 32-bit RGBA surface (caller frees it), or null.
SDL_Surface* MakeRgbaSurface(int width, int height);

}  // namespace plumbelle::gfx
