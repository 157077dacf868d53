// Reusable behaviours for authored screens: fit a panel to the screen height, slide a progress bar, spin sun
// rays, and pick a background picture by the screen's shape.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/image.h"

namespace plumbelle::ui {

// One frame after it starts, scales its node uniformly by clamp(height ÷ HeightToFit, 0, 1).
class ScaleToFitHeight final : public Component {
 public:
  float HeightToFit = 1150.0f;

 protected:
  void Update(double) override;

 private:
  int _frames = 0;
};

// A bar that slides in from the left: at start it moves left by its own width; then it sits at that place +
// width × progress.
class ProgressBarHelper final : public Component {
 public:
  void Progress(float p);
  float CurrentProgress() const { return _progress; }

 protected:
  void Start() override;
  void Update(double) override;

 private:
  float _progress = 0.0f;
  float _applied = -1.0f;
  float _width = 0.0f;
  Vec2 startPosition;
};

// Turns its node by _sunRaysRotationSpeed degrees per second.
class SunRaysRotator final : public Component {
 public:
  float _sunRaysRotationSpeed = 20.0f;

 protected:
  void Update(double dt) override;
};

// Keeps a node anchored at the top or bottom of the screen clear of the safe area's inset there, and moves it
// by `spareShare` of the height a screen taller than the design canvas has to spare (0: it stays at its edge).
// A node stretched from the top to the bottom (`Both`) keeps both its edges clear, its height shrinking by the
// insets. Its placed position and size are taken when it starts; every frame it sits there plus the shift.
class KeepInSafeArea final : public Component {
 public:
  enum class Edge { Top, Bottom, Both };
  Edge edge = Edge::Top;
  float spareShare = 0.0f;

 protected:
  void Start() override;
  void Update(double) override;

 private:
  Vec2 _placed;
  Vec2 _placedSize;
};

// Chooses the `ipad` picture on screens wider than 0.7 (width ÷ height), else `android`, for `background`
// (or the node's own image).
class AdjustBackground final : public Component {
 public:
  std::string ipad;
  std::string android;
  Image* background = nullptr;
  std::function<float()> aspect;  // defaults to the screen's

  void Apply();

 protected:
  void OnEnable() override;

 private:
  bool _applied = false;
};

}  // namespace plumbelle::ui
