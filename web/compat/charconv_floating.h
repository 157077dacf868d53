// Floating-point std::to_chars / std::from_chars for the browser build. The libc++ that ships with Debian's
// emscripten (version 13) has only the integer ones; the game's code uses the standard names, so the web build
// includes this header ahead of every file. Shortest round-trip text, like the standard's plain overloads.
#pragma once

#if defined(__EMSCRIPTEN__) && defined(__cplusplus)
#include <version>
#endif
#if defined(__EMSCRIPTEN__) && defined(__cplusplus) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace std {

namespace plumbelle_web_charconv {

template <typename Float>
inline to_chars_result Shortest(char* first, char* last, Float value, int maxDigits) {
  char text[64];
  int length = 0;
  for (int digits = 1; digits <= maxDigits; ++digits) {
    length = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (static_cast<Float>(std::strtod(text, nullptr)) == value) break;
  }
  if (length < 0 || length > last - first) return {last, errc::value_too_large};
  std::memcpy(first, text, static_cast<size_t>(length));
  return {first + length, errc{}};
}

template <typename Float>
inline from_chars_result Parse(const char* first, const char* last, Float& value) {
  // Like from_chars: no leading blanks, no plus sign.
  if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n')
    return {first, errc::invalid_argument};
  const std::string text(first, last);
  char* end = nullptr;
  errno = 0;
  const double parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, errc::result_out_of_range};
  value = static_cast<Float>(parsed);
  return {stop, errc{}};
}

}  // namespace plumbelle_web_charconv

inline to_chars_result to_chars(char* first, char* last, float value) {
  return plumbelle_web_charconv::Shortest(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return plumbelle_web_charconv::Shortest(first, last, value, 17);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return plumbelle_web_charconv::Parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return plumbelle_web_charconv::Parse(first, last, value);
}

}  // namespace std

#endif
