// Keys of the game scene's screens shared across the game, with the payloads they are opened with: those the
// opener has rules for (a sound, a queue, a once-only) and those opened from several places (shop, out of
// energy). Any other screen declares its key beside its own view-model (see exp_level_model.h) and is
// opened with `screens.Open<screen::ExpLevel>()`.
#pragma once

#include <functional>
#include <string>

#include "core/element_key.h"
#include "screens/screen_key.h"

namespace plumbelle {

struct SimpleMessageViewModel {
  std::string message;
  float timeToShow = 0.0f;
};

struct IAPModel {
  std::string toShow;  // sprite shown large
  std::string toMove;  // sprite that flies to the header
  ElementKey type = ElementKey::Gem;
  std::string title = "Success!";
};

struct ConfirmationModel {
  std::string toShow;  // sprite
  ElementKey type = ElementKey::Gem;
  std::string amount;
  std::string title;
  std::function<void()> toCall;
};

namespace screen {

struct Settings { static constexpr const char* kName = "settings"; using Payload = NoPayload; };
struct TaskList { static constexpr const char* kName = "task list"; using Payload = NoPayload; };
struct Tutorial { static constexpr const char* kName = "tutorial"; using Payload = NoPayload; };
struct LevelUp { static constexpr const char* kName = "level up"; using Payload = int; };  // the level reached
struct RateUs { static constexpr const char* kName = "rate us"; using Payload = NoPayload; };
struct SimpleMessage { static constexpr const char* kName = "simple message"; using Payload = SimpleMessageViewModel; };
struct Loading { static constexpr const char* kName = "loading"; using Payload = NoPayload; };
struct PurchaseReceived { static constexpr const char* kName = "purchase received"; using Payload = IAPModel; };
struct Confirmation { static constexpr const char* kName = "confirmation"; using Payload = ConfirmationModel; };
struct OutOfEnergy { static constexpr const char* kName = "out of energy"; using Payload = NoPayload; };
struct Shop { static constexpr const char* kName = "shop"; using Payload = NoPayload; };

}  // namespace screen
}  // namespace plumbelle
