// What the tutorial's tests share: an item in a cell, and a button the overlay can let a tap through to.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/element_data.h"
#include "engine/rx/subject.h"
#include "tutorial/tutor_screen_controller.h"

namespace plumbelle::tutorialtest {

inline ElementPtr ItemAt(int x, int y) {
  auto item = std::make_shared<ElementData>();
  item->xIndex = x;
  item->yIndex = y;
  return item;
}

// Counts its own click actions; Click() is a click that reaches it some other way than through the overlay.
struct FakeButton {
  explicit FakeButton(std::string name, Rect rect = {100, 1700, 200, 120}) : name(std::move(name)), rect(rect) {}
  TutorTarget Target() {
    TutorTarget t;
    t.name = name;
    t.identity = this;
    t.exists = [this] { return alive; };
    t.subscribeClicks = [this](std::function<void()> handler) { return clicks.Subscribe(std::move(handler)); };
    t.invoke = [this] {
      ++invoked;
      if (action) action();
    };
    t.canvasRect = [this] { return std::optional<Rect>(rect); };
    return t;
  }
  void Click() {
    ++invoked;
    if (action) action();
    clicks.Raise();
  }
  std::string name;
  Rect rect;
  bool alive = true;
  int invoked = 0;
  std::function<void()> action;  // what the real button does
  rx::Event clicks;
};

}  // namespace plumbelle::tutorialtest
