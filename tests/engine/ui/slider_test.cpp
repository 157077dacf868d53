/*
 * Drives a slider with a simulated finger and compares its value, what its listener received and
 * how much of the fill is shown. The fixture's listener records each reported value, and tests
 * clear that list after their setup so that only later changes count.
 */
#include "engine/ui/slider.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/input/touch_input.h"

using namespace plumbelle;
using namespace plumbelle::ui;

namespace {

class Sliders : public ::testing::Test {
 protected:
  Sliders() {
    root->SetAnchors({0, 0}, {0, 0}).SetPivot({0, 0}).SetSize({1080, 1920});
    slider = root->AddChild<Slider>("Volume");
    slider->Place(Anchor::TopLeft, {140, 950}, {800, 100});
    slider->SetRaycastTarget(true);
    slider->OnValueChanged().AddListener([this](float v) { values.push_back(v); });
  }
  // Height 1000 is the middle of the slider, which spans 950 to 1050. The move is split into ten
  // parts, so the slider follows a path and not a single jump.
  void DragAcross(float fromX, float toX) {
    input.PointerDown({fromX, 1000}, 0.0);
    for (int i = 1; i <= 10; ++i) input.PointerMove({fromX + (toX - fromX) * i / 10.0f, 1000}, i / 60.0);
    input.PointerUp({toX, 1000}, 0.2);
  }

  std::shared_ptr<Node> root = std::make_shared<Node>("Canvas");
  Slider* slider;
  input::TouchInput input{*root};
  std::vector<float> values;
};

TEST_F(Sliders, TheFingerSetsTheValueAlongTheTrack) {
  // The track runs from 140 to 940, so 740 is 600 of 800 units along.
  DragAcross(140, 740);
  EXPECT_NEAR(slider->Value(), 0.75f, 0.02f);
  ASSERT_FALSE(values.empty());
  EXPECT_NEAR(values.back(), slider->Value(), 1e-6f);
  DragAcross(740, 2000);  // past the end: held at the maximum
  EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
}

TEST_F(Sliders, WholeNumbersSnapAndSettingWithoutNotifyStaysQuiet) {
  slider->SetRange(0, 4);
  slider->SetWholeNumbers(true);
  // 360 of 800 units is 0.45, or 1.8 on a range of 0 to 4, which snaps to 2.
  DragAcross(140, 500);
  EXPECT_FLOAT_EQ(slider->Value(), 2.0f);
  values.clear();
  slider->SetValueWithoutNotify(3);
  EXPECT_TRUE(values.empty());
  // Held to the maximum before listeners are told: they get 4, not 9.
  slider->SetValue(9);
  EXPECT_FLOAT_EQ(slider->Value(), 4.0f);
  EXPECT_EQ(values, std::vector<float>{4.0f});
}

TEST_F(Sliders, ANonInteractableSliderIgnoresTheFinger) {
  slider->SetValue(0.5f);
  values.clear();
  slider->SetInteractable(false);
  DragAcross(140, 900);
  EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
  EXPECT_TRUE(values.empty());
}

TEST_F(Sliders, AMinimumVisibleFillShowsAnyValueAboveTheMinimumButNotTheMinimumItself) {
  slider->SetMinimumVisibleFill(0.2f);
  for (auto [value, shown] : {std::pair{0.0f, 0.0f}, {0.05f, 0.2f}, {0.2f, 0.2f}, {0.6f, 0.6f}, {1.0f, 1.0f}}) {
    slider->SetValue(value);
    EXPECT_FLOAT_EQ(slider->Fill().FillAmount(), shown) << value;
    EXPECT_FLOAT_EQ(slider->Value(), value);  // the value itself stays what it is
  }
}

}  // namespace
