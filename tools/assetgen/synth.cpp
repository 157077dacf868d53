// Voices, echo and WAV encoding.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace plumbelle::assetgen {
namespace {

// Synthesises voices into a shared float buffer and encodes that buffer as WAV. AddVoice computes
// each sample from oscillator or noise, envelope and gain, and PutSample adds it to what is
// already there, so voices may overlap in any order. Sums can exceed 1 while mixing, which is why
// Normalise belongs after the last voice and echo and before EncodeWav, which clips.
constexpr double kTau = 6.283185307179586;

double Wave(const std::string& wave, double phase) {  // phase in cycles
  const double p = phase - std::floor(phase);
  if (wave == "sine") return std::sin(kTau * p);
  // Runs from -1 at p = 0 through 0 at 0.25 to 1 at 0.5, then back down.
  if (wave == "triangle") return 1 - 4 * std::abs(p - 0.5);
  if (wave == "square") {  // first odd harmonics only: round and soft
    return (std::sin(kTau * p) + std::sin(3 * kTau * p) / 3 + std::sin(5 * kTau * p) / 5) * 0.8;
  }
  throw std::runtime_error("unknown wave '" + wave + "'");
}

void PutSample(std::vector<float>& mix, long index, double value, bool wrap) {
  const long n = static_cast<long>(mix.size());
  // The second modulo brings negative indexes into range: with n = 100, -3 becomes 97. Wrapping
  // needs a non-empty buffer, as n is the divisor.
  if (wrap) index = ((index % n) + n) % n;
  if (index >= 0 && index < n) mix[static_cast<size_t>(index)] += static_cast<float>(value);
}

}  // namespace

double NoteFrequency(const nlohmann::json& note) {
  if (note.is_number()) return note.get<double>();
  const std::string text = note.get<std::string>();
  static const int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (text.size() < 2 || text[0] < 'A' || text[0] > 'G') throw std::runtime_error("bad note '" + text + "'");
  int semitone = semitones[text[0] - 'A'];
  size_t i = 1;
  // In "Bb2" the flat lowers 11 to 10 and moves i on, leaving "2" as the octave.
  if (text[i] == '#') semitone++, i++;
  else if (text[i] == 'b') semitone--, i++;
  const int octave = std::stoi(text.substr(i));
  // "A4" gives (4 + 1) * 12 + 9 = 69, exactly 440 Hz; "C5" gives 72, about 523.25 Hz.
  const int midi = (octave + 1) * 12 + semitone;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

void AddVoice(std::vector<float>& mix, int rate, const Voice& v, bool wrap) {
  const long first = std::lround(v.start * rate);
  const long count = std::lround(v.length * rate);
  // Without a decay of its own, a 0.6 s voice falls with a time constant of 0.2 s.
  const double decay = v.decay > 0 ? v.decay : v.length / 3;
  // The closing fade lasts 12 ms, or a quarter of the length for voices shorter than 48 ms.
  const double fade = std::min(0.012, v.length / 4);
  const double to = v.frequencyTo > 0 ? v.frequencyTo : v.frequency;
  const double cutTo = v.cutoffTo > 0 ? v.cutoffTo : v.cutoff;
  double phase = 0, partial = 0, low = 0;
  // Seeding from the start sample makes the noise repeat exactly on each run, yet differ between
  // voices that start at different times.
  std::uint32_t noise = 0x2545f491u ^ static_cast<std::uint32_t>(first * 2654435761u);
  for (long i = 0; i < count; i++) {
    const double t = static_cast<double>(i) / rate, along = t / v.length;
    // Halfway from 440 to 880 Hz this gives about 622 Hz, half an octave up.
    const double frequency = v.frequency * std::pow(to / v.frequency, along);  // glides in pitch, not Hz
    // The floor on the attack avoids 0 / 0 at the first sample when the attack is zero.
    double envelope = std::min(1.0, t / std::max(v.attack, 1e-4)) * std::exp(-t / decay);
    envelope *= std::min(1.0, (v.length - t) / fade);
    double sample;
    if (v.wave == "noise") {
      noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
      const double white = static_cast<double>(noise) / 4294967295.0 * 2 - 1;
      const double cutoff = v.cutoff * std::pow(cutTo / v.cutoff, along);
      // One-pole low-pass: at 4000 Hz and a rate of 44100, each step closes about 43% of the gap
      // to the new noise value.
      low += (white - low) * (1 - std::exp(-kTau * cutoff / rate));
      sample = low * 1.5;
    } else if (v.wave == "bell") {  // a sine with a quickly fading inharmonic overtone
      sample = std::sin(kTau * phase) + 0.45 * std::exp(-t / (decay * 0.3)) * std::sin(kTau * partial);
      partial += frequency * 2.76 / rate;
    } else {
      sample = Wave(v.wave, phase);
    }
    // Phase is accumulated, not computed as frequency times t, so a glide has no jumps.
    phase += frequency / rate;
    PutSample(mix, first + i, sample * envelope * v.gain, wrap);
  }
}

void AddEcho(std::vector<float>& mix, int rate, double delay, double feedback) {
  const size_t d = static_cast<size_t>(std::lround(delay * rate));
  if (d == 0) return;
  // Reading samples that already hold echo makes the repeats: feedback 0.3 gives 0.3, 0.09, 0.027.
  // The buffer doesn't grow, so the caller has to leave room for the tail.
  for (size_t i = d; i < mix.size(); i++) mix[i] += static_cast<float>(mix[i - d] * feedback);
}

void Normalise(std::vector<float>& mix, double peak) {
  float loudest = 0;
  for (float s : mix) loudest = std::max(loudest, std::abs(s));
  // Silence has no peak to scale by, so the buffer stays as it is.
  if (loudest <= 0) return;
  const float scale = static_cast<float>(peak) / loudest;
  for (float& s : mix) s *= scale;
}

std::vector<unsigned char> EncodeWav(const std::vector<float>& mix, int rate) {
  std::vector<unsigned char> out;
  const auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; i++) out.push_back(static_cast<unsigned char>(v >> (8 * i))); };
  const auto u16 = [&](std::uint16_t v) { for (int i = 0; i < 2; i++) out.push_back(static_cast<unsigned char>(v >> (8 * i))); };
  const auto tag = [&](const char* s) { for (int i = 0; i < 4; i++) out.push_back(static_cast<unsigned char>(s[i])); };
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(mix.size() * 2);
  // The size field leaves out its own 8-byte chunk header: 100 samples give 200 data bytes, 236
  // here and a file of 244.
  tag("RIFF"), u32(36 + dataBytes), tag("WAVE");
  tag("fmt "), u32(16), u16(1), u16(1), u32(static_cast<std::uint32_t>(rate)), u32(static_cast<std::uint32_t>(rate) * 2), u16(2), u16(16);
  tag("data"), u32(dataBytes);
  for (float s : mix) {
    // Clamping comes before the cast, since a value beyond 16 bits wouldn't fit; -1 maps to
    // -32767.
    const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
    u16(static_cast<std::uint16_t>(v));
  }
  return out;
}

}  // namespace plumbelle::assetgen
