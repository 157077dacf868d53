// What the tutorial's tests share: an item in a cell, and a button the overlay can let a tap through to.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/element_data.h"
#include "engine/rx/subject.h"
#include "tutorial/tutor_screen_controller.h"

namespace plumbelle::tutorialtest {

// The analytics events of a whole first play, in order (the game sends step 5's event twice).
inline std::vector<std::string> FirstPlayEvents() {
  return {"progress.tutorial.started",          "progress.tutorial.step2.completed",
          "progress.tutorial.step3.completed",  "progress.tutorial.step4.completed",
          "progress.tutorial.step5.completed",  "progress.tutorial.step6.completed",
          "progress.tutorial.step7.completed",  "progress.tutorial.step5.completed",
          "progress.tutorial.step9.completed",  "progress.tutorial.step10.completed",
          "progress.tutorial.completed",        "progress.tutorial.step12.completed",
          "progress.tutorial.step13.completed", "progress.tutorial.step14.completed"};
}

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
