// Sound effects and the looping main theme from sounds.json.
#include <cmath>
#include <string>
#include <vector>

#include "generators.h"
#include "ogg_vorbis.h"
#include "synth.h"

namespace plumbelle::assetgen {
namespace {

// Each field is looked up in the note first, then in `defaults`, and last falls back to the
// literal given here. Effects pass empty defaults; a theme passes the whole part, so its notes can
// share one wave, envelope and gain.
Voice ParseVoice(const nlohmann::json& n, const nlohmann::json& defaults) {
  auto field = [&](const char* name, const auto& fallback) {
    return n.contains(name) ? n[name] : defaults.value(name, nlohmann::json(fallback));
  };
  Voice v;
  v.wave = field("wave", "sine").template get<std::string>();
  v.start = field("start", 0.0).template get<double>();
  v.length = field("length", 0.2).template get<double>();
  v.frequency = NoteFrequency(field("note", 440.0));
  // The glide target is read from the note alone: a "to" in the defaults is not picked up.
  v.frequencyTo = n.contains("to") ? NoteFrequency(n["to"]) : 0;
  v.attack = field("attack", 0.005).template get<double>();
  v.decay = field("decay", 0.0).template get<double>();
  v.gain = field("gain", 1.0).template get<double>();
  v.cutoff = field("cutoff", 4000.0).template get<double>();
  v.cutoffTo = field("cutoff_to", 0.0).template get<double>();
  return v;
}

std::vector<float> Effect(const nlohmann::json& e, int rate) {
  // The buffer has to be sized before anything is mixed, so all voices are parsed first to find
  // the latest end.
  double end = 0;
  std::vector<Voice> voices;
  for (const auto& n : e.at("voices")) {
    voices.push_back(ParseVoice(n, nlohmann::json::object()));
    end = std::max(end, voices.back().start + voices.back().length);
  }
  double tail = 0;
  if (e.contains("echo")) tail = e["echo"].value("delay", 0.1) * 4;
  // Leaves room for four echo delays after the last voice, plus one sample. Voices ending at 0.5 s
  // with a delay of 0.125 s need 1 s, so 44101 samples at 44100 Hz.
  std::vector<float> mix(static_cast<size_t>(std::ceil((end + tail) * rate)) + 1, 0.0f);
  for (const Voice& v : voices) AddVoice(mix, rate, v, false);
  if (e.contains("echo")) {
    AddEcho(mix, rate, e["echo"].value("delay", 0.1), e["echo"].value("feedback", 0.3));
    const size_t fade = std::min(mix.size(), static_cast<size_t>(rate / 50));  // the echo's tail ends softly
    // Works backwards from the last sample, which is multiplied by 0; at 44100 Hz the ramp covers
    // 882 samples, or 20 ms.
    for (size_t i = 0; i < fade; i++) mix[mix.size() - 1 - i] *= static_cast<float>(i) / fade;
  }
  Normalise(mix, e.value("peak", 0.7));
  return mix;
}

// Parts play notes [beat, note, beats] over a loop of `bars` bars; tails wrap round to the start.
std::vector<float> Theme(const nlohmann::json& m, int rate) {
  const double beat = 60.0 / m.at("bpm").get<double>();
  const double seconds = beat * m.value("beats_per_bar", 4) * m.at("bars").get<int>();
  // Exactly one loop long, with no room for tails: 8 bars of 4 beats at 120 bpm make 16 s, or
  // 705600 samples at 44100 Hz.
  std::vector<float> mix(static_cast<size_t>(std::lround(seconds * rate)), 0.0f);
  for (const auto& part : m.at("parts")) {
    for (const auto& n : part.at("notes")) {
      // Beats become seconds here: at 120 bpm, [2, "C5", 1] starts at 1 s and lasts 0.5 s.
      nlohmann::json note = {{"start", n.at(0).get<double>() * beat}, {"note", n.at(1)}, {"length", n.at(2).get<double>() * beat}};
      AddVoice(mix, rate, ParseVoice(note, part), true);
    }
  }
  Normalise(mix, m.value("peak", 0.6));
  return mix;
}

}  // namespace

// A clip as its recipe's "format" asks: WAV (the default) or Ogg Vorbis at its "quality".
void SaveClip(const std::vector<float>& mix, int rate, const nlohmann::json& clip, const std::string& name,
              const std::string& folder, Output& out) {
  if (clip.value("format", "wav") == "ogg") {
    out.SaveBytes(EncodeOggVorbis(mix, rate, clip.value("quality", 0.4f)), "sounds", name, folder + "/" + name + ".ogg");
  } else {
    out.SaveBytes(EncodeWav(mix, rate), "sounds", name, folder + "/" + name + ".wav");
  }
}

// The top-level rate applies to every effect and is the fallback for a theme that sets none.
void MakeSounds(const nlohmann::json& recipe, Output& out) {
  const int rate = recipe.value("sample_rate", 44100);
  for (const auto& [name, effect] : recipe.at("effects").items()) SaveClip(Effect(effect, rate), rate, effect, name, "sounds", out);
  for (const auto& [name, theme] : recipe.at("music").items()) {
    const int themeRate = theme.value("sample_rate", rate);
    SaveClip(Theme(theme, themeRate), themeRate, theme, name, "music", out);
  }
}

}  // namespace plumbelle::assetgen
