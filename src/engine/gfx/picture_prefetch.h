// Picture prefetch: picture files decoded, with their halved copies, on a worker thread before anyone asks for
// them, so the first frame need not wait for its largest file (the loading screen's backdrop decodes while
// the window and its renderer are made). The sprite cache takes what was prefetched; where there are no
// threads (the browser) nothing is prefetched and pictures load as they are asked for.
#pragma once

#include <string>
#include <vector>

struct SDL_Surface;

namespace plumbelle::gfx {

// Starts decoding the PNG files at `paths` (a missing or broken file is simply not prefetched).
void PrefetchPictures(const std::vector<std::string>& paths);
// The picture at `path` and its halved copies, full size first, once decoded (waits for it when it is still
// being decoded); empty when it was not prefetched or did not decode. The caller frees the surfaces.
std::vector<SDL_Surface*> TakePrefetchedPicture(const std::string& path);

}  // namespace plumbelle::gfx
