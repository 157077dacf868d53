// Catching backend answers in tests: Answer<T> hands out the two callbacks and keeps what arrived.
#pragma once

#include <optional>

#include "data/backend.h"

namespace plumbelle::testing {

template <class T>
struct Answer {
  std::optional<T> Value;
  std::optional<BackendError> Error;
  int Count = 0;

  auto OnSuccess() {
    if constexpr (std::is_same_v<T, BackendDone>) {
      return [this] { Value = BackendDone{}, ++Count; };
    } else {
      return [this](const T& value) { Value = value, ++Count; };
    }
  }
  BackendErrorCallback OnError() {
    return [this](const BackendError& error) { Error = error, ++Count; };
  }
  bool Arrived() const { return Count > 0; }
};

}  // namespace plumbelle::testing
