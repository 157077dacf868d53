// A tiny synthesiser for the game's sounds: enveloped voices (sine, triangle, soft square, bell, noise)
// mixed into a mono buffer, and 16-bit PCM WAV encoding.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace plumbelle::assetgen {

// One note: starts at `start` seconds and sounds for `length` seconds, gliding from `frequency` to
// `frequencyTo`. The envelope rises over `attack`, falls with time constant `decay`, and always fades to
// silence at its end, so nothing clicks.
struct Voice {
  std::string wave = "sine";  // sine, triangle, square, bell, noise
  double start = 0, length = 0.2, frequency = 440, frequencyTo = 0, attack = 0.005, decay = 0, gain = 1;
  double cutoff = 4000, cutoffTo = 0;  // noise only: low-pass corner, Hz
};

// "A4" = 440 Hz, "C5", "F#3", "Bb2"; a plain number is taken as Hz.
double NoteFrequency(const nlohmann::json& note);

// Adds the voice to `mix`; with `wrap`, the part past the end comes back in at the start (seamless loops).
void AddVoice(std::vector<float>& mix, int rate, const Voice& v, bool wrap);
// Feedback echo over the buffer.
void AddEcho(std::vector<float>& mix, int rate, double delay, double feedback);
// Scales the buffer so its loudest sample is `peak` (0..1).
void Normalise(std::vector<float>& mix, double peak);

std::vector<unsigned char> EncodeWav(const std::vector<float>& mix, int rate);

}  // namespace plumbelle::assetgen
