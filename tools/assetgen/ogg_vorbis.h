// Ogg Vorbis encoding of the synthesised music through libvorbisenc: a tenth of the size of the WAV, which
// matters for the web build that preloads every asset.
#pragma once

#include <vector>

namespace plumbelle::assetgen {

// Mono samples in -1..1 at `rate` Hz; `quality` from -0.1 (smallest) to 1 (best), 0.4 is transparent for
// our soft synthesised music. The stream carries exactly mix.size() samples, so a loop stays in time.
std::vector<unsigned char> EncodeOggVorbis(const std::vector<float>& mix, int rate, float quality);

}  // namespace plumbelle::assetgen
