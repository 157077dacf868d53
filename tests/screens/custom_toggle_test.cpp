// Toggles and option groups on a headless runtime, pressed by node path like a finger would.
#include "screens/custom_toggle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell_fakes.h"
#include "engine/ui/image.h"

namespace plumbelle {
namespace {

// Taps go through the headless input, each followed by a frame. `heard` logs every listener call
// as index and sign, so "2+" means the third toggle went on; States() gives one digit per toggle,
// "001" for the same situation.
struct ToggleRig {
  // Three toggles under one group node "Group" (or without a group).
  explicit ToggleRig(bool grouped, bool twoActive = false, int initiallyOn = -1) {
    auto* parent = env.rt.UiRoot().AddChild<ui::Node>("Group");
    parent->Stretch();
    if (grouped) {
      group = parent->AddComponent<CustomOptionGroup>();
      // Without a starting toggle the group itself has to pick one; with one given, the flag stays
      // off.
      group->ShouldAlwaysActive = initiallyOn < 0;
      group->IsTwoTogglesActive = twoActive;
    }
    for (int i = 0; i < 3; ++i) {
      auto* node = parent->AddChild<ui::Image>("T" + std::to_string(i));
      // 200 wide and 300 apart: the toggles cover x 100 to 300, 400 to 600 and 700 to 900, so a
      // press hits only one.
      node->Place(ui::Anchor::TopLeft, {100.0f + 300 * i, 300}, {200, 200});
      node->SetRaycastTarget(true);
      auto* on = node->AddChild<ui::Image>("On");
      on->Stretch();
      auto* toggle = node->AddComponent<CustomToggle>();
      toggle->ActiveCG = on;
      toggle->IsOn = i == initiallyOn;
      toggle->AddListener([this, i](bool value) { heard.push_back(std::to_string(i) + (value ? "+" : "-")); });
      toggles.push_back(toggle);
    }
    env.h.Frame();
    // Changes made while starting up are dropped; tests see only what their own actions cause.
    heard.clear();
  }
  void Tap(int i) {
    env.h.Press("Group/T" + std::to_string(i));
    env.h.Frame();
  }
  std::string States() const {
    std::string s;
    for (auto* t : toggles) s += t->IsOn ? '1' : '0';
    return s;
  }
  // Declared first and so destroyed last: `group` and `toggles` are raw pointers into its node
  // tree. `group` stays null in a rig without a group.
  shelltest::HeadlessRuntime env;
  CustomOptionGroup* group = nullptr;
  std::vector<CustomToggle*> toggles;
  std::vector<std::string> heard;
};

TEST(CustomToggleTest, ARadioGroupKeepsOneOnAndTappingItAgainDoesNothing) {
  ToggleRig rig(/*grouped=*/true);
  EXPECT_EQ(rig.States(), "100") << "a group that must stay active switches its first toggle on";
  rig.Tap(2);
  EXPECT_EQ(rig.States(), "001");
  EXPECT_EQ(rig.heard, (std::vector<std::string>{"0-", "2+"}));
  rig.heard.clear();
  rig.Tap(2);
  EXPECT_EQ(rig.States(), "001");
  EXPECT_TRUE(rig.heard.empty());
  EXPECT_FLOAT_EQ(rig.toggles[2]->ActiveCG->Group().Alpha(), 1.0f) << "the fade ends at its target";
  EXPECT_FLOAT_EQ(rig.toggles[0]->ActiveCG->Group().Alpha(), 0.0f);
}

TEST(CustomToggleTest, AGroupOfTwoKeepsTheLastChosenAndTheNewOne) {
  ToggleRig rig(/*grouped=*/true, /*twoActive=*/true, /*initiallyOn=*/0);
  rig.Tap(1);
  EXPECT_EQ(rig.States(), "110");
  rig.Tap(2);
  EXPECT_EQ(rig.States(), "011") << "the older of the two goes off";
  rig.heard.clear();
  // Toggles 1 and 2 are on, 2 chosen last. This tap changes no state but makes 1 the last chosen,
  // so tapping 0 next drops 2 and leaves "110".
  rig.Tap(1);
  EXPECT_EQ(rig.States(), "011");
  EXPECT_EQ(rig.heard, (std::vector<std::string>{"1+"})) << "tapping one that is on makes it the last chosen";
  rig.Tap(0);
  EXPECT_EQ(rig.States(), "110") << "so the other one goes off next";
}

TEST(CustomToggleTest, FreeTogglesFlipBlockedOnesDoNotAndLinkedOnesMirror) {
  ToggleRig rig(/*grouped=*/false);
  rig.Tap(0);
  rig.Tap(1);
  EXPECT_EQ(rig.States(), "110");
  rig.toggles[2]->IsBlocked = true;
  rig.Tap(2);
  EXPECT_EQ(rig.States(), "110");
  rig.toggles[0]->LinkedToggle = rig.toggles[2];
  rig.toggles[0]->Toggle(false, false);
  EXPECT_EQ(rig.States(), "010") << "the linked toggle follows (already off)";
  // Toggle 2 is still blocked from above, yet it goes on: the block stops a tap, not the link.
  rig.toggles[0]->Toggle(true, false);
  EXPECT_EQ(rig.States(), "111");
}

TEST(CustomToggleTest, AListenerMayRemoveItselfWhileTheListenersRun) {
  ToggleRig rig(/*grouped=*/false);
  int calls = 0;
  // Declared before the listener, which captures it by reference and reads it only when called,
  // after the assignment.
  CustomToggle::ListenerId id = 0;
  id = rig.toggles[0]->AddListenerWithId([&](bool) {
    ++calls;
    rig.toggles[0]->RemoveListener(id);
  });
  rig.Tap(0);
  rig.Tap(0);
  EXPECT_EQ(calls, 1);
  // The rig's own listener hears both taps, "0+" and "0-": removing one listener during the run
  // does not cost another its call.
  EXPECT_EQ(rig.heard.size(), 2u);
}

}  // namespace
}  // namespace plumbelle
