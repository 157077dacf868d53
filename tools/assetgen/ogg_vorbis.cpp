// Ogg Vorbis encoding: the library's own analysis/packet loop, fed in blocks of 1024 samples.
#include "ogg_vorbis.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace plumbelle::assetgen {

// Turns one mono float buffer into a complete Ogg Vorbis file held in memory. Samples pass through
// the analysis state into blocks, blocks become packets, the stream state gathers packets into
// pages, and append copies the bytes of each page to the result. The three header packets go
// first, then the audio, then a zero-length write that drains the encoder. Settings the library
// refuses raise an exception before the other states exist.
std::vector<unsigned char> EncodeOggVorbis(const std::vector<float>& mix, int rate, float quality) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, rate, quality) != 0) {
    vorbis_info_clear(&info);
    throw std::runtime_error("the Vorbis encoder refuses " + std::to_string(rate) + " Hz at this quality");
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "plumbelle_assetgen");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 0x504c4d42);  // a fixed serial number keeps the output reproducible

  std::vector<unsigned char> out;
  const auto append = [&out](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  ogg_packet id, comments, codebooks;
  // Decoders need these three packets in this order, identification, comments, codebooks, before
  // the first audio packet.
  vorbis_analysis_headerout(&dsp, &comment, &id, &comments, &codebooks);
  ogg_stream_packetin(&stream, &id);
  ogg_stream_packetin(&stream, &comments);
  ogg_stream_packetin(&stream, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) append(page);  // the headers end on a page of their own

  constexpr size_t kBlock = 1024;
  for (size_t at = 0;; at += kBlock) {
    // 2500 samples go in as 1024, 1024 and 452, then a fourth round has n = 0. An empty mix goes
    // straight to that last round.
    const size_t n = at < mix.size() ? std::min(kBlock, mix.size() - at) : 0;
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      std::copy(mix.begin() + static_cast<long>(at), mix.begin() + static_cast<long>(at + n), buffer[0]);
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));  // 0 marks the end of the stream
    // A write need not complete a block, and the last one can release several, so this loop runs
    // until the encoder wants more input.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) append(page);
      }
    }
    if (n == 0) break;
  }
  while (ogg_stream_flush(&stream, &page) != 0) append(page);

  // Teardown runs against the order of setup: the block refers to dsp and dsp refers to info, so
  // info goes last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace plumbelle::assetgen
