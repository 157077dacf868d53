// A screen's key: a small type that names a screen and says what it is opened with. The opener finds screens
// by key, so opening a screen with the wrong payload does not compile.
//
//   namespace screen {
//   struct ExpLevel {
//     static constexpr const char* kName = "experience level";  // for logs: "This scene has no ... screen"
//     using Payload = NoPayload;
//   };
//   }
//
// Keys and payloads are plain types: a view-model header may declare its screen's key without pulling in UI.
#pragma once

#include <concepts>

namespace plumbelle {

// The payload of a screen that needs nothing to open.
struct NoPayload {};

template <class Key>
concept ScreenKey = requires {
  typename Key::Payload;
  { Key::kName } -> std::convertible_to<const char*>;
};

}  // namespace plumbelle
