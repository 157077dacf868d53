// BoardElementLook: what a board item view shows for its item's status and kind — the picture or the family's
// name and level, the cover of a hidden item, the shade of a locked one, the bubble, the cool-down and unlock
// timers, the open and tap prompts, the order-match plate, the named animations and the source's bounce. It
// follows the item's observable values (timers, cooled down, box opened) and changes nothing of the item.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/board_element_parts.h"
#include "board/board_services.h"
#include "engine/gfx/color.h"
#include "engine/rx/disposable.h"
#include "engine/tween/tween.h"

namespace plumbelle {

class BoardElement;
class BoardElementGestures;

// The cover over a board item, as its status shows it.
enum class CoverLook {
  Shown,       // one of the covers, picked by the cell, sits over the item
  BreaksAway,  // the cover that was shown fades and grows away (a hidden item revealed)
  Gone,
};

class BoardElementLook {
 public:
  inline static const std::string thunderAnimName = "ThunderAnim";
  inline static const std::string exclamationAnimName = "ExclamationAnim";
  inline static const std::string shineAnimName = "ShineElement";

  BoardElementLook(ui::Node& view, const BoardElementParts& parts, const ShownItem& shown);
  ~BoardElementLook();
  BoardElementLook(const BoardElementLook&) = delete;
  BoardElementLook& operator=(const BoardElementLook&) = delete;

  // The green plate and check of an item an open order asks for.
  void CheckRequirements();
  void PlayThunderAnim();
  void ShowTapAnim();
  void BounceSource();

  bool IsBouncing() const;
  // A prompt shows with its pill (the text's parent).
  static bool IsPromptShown(const ui::Text& prompt);
  bool IsTapTextPulsing() const { return _tapTextTween != nullptr; }
  bool IsOpenTextPulsing() const { return _openTextTween != nullptr; }

 private:
  friend class BoardElement;
  friend class BoardElementGestures;

  void Construct(IBoardPlayerData& playerData, IItemRequirements& requirements);
  // Everything the item's status and kind show, and the followers of its timers.
  void Show();
  // Leaving the board: the named animation stops, the box's followers end.
  void Leave();
  // Back in the pool: the template's clean state, nothing of the last item left.
  void Clear();
  void HideTapText();
  // A tap on an item that cannot act now (covered, locked, cooling down) still answers: the item nods.
  void NodAtTap();

  void ShowCover(CoverLook look, const ElementData& data);
  void FollowBubbleTimer(ElementData& data);
  void ConfigureAsSource();
  void ConfigureAsMysteryBox();
  void SetItemMatchTaskEnabled(bool on);
  // Plays a named animation over a glow behind the item.
  void PlayGlowing(const std::string& state, Color glow);
  void PlayExclamationAnim();
  void StopThunderAnim();
  void StopBounce();
  void ShowPulsingText(ui::Text& text, tween::TweenPtr& pulse);
  void StopPulsingText(ui::Text& text, tween::TweenPtr& pulse);
  // The cool-down or unlock timer in the bottom-right corner with its time beside it, or neither.
  void ShowTimer(std::int32_t timeLeft, float fill);
  void HideTimer();

  ui::Node& _view;
  const BoardElementParts& _parts;
  const ShownItem& _shown;
  IBoardPlayerData* _playerData = nullptr;
  IItemRequirements* _itemInfoSelection = nullptr;
  tween::TweenPtr _sourceAnim;
  tween::TweenPtr _openTextTween;
  tween::TweenPtr _tapTextTween;
  tween::TweenPtr _nodTween;
  std::vector<tween::TweenPtr> _coverTweens;
  rx::CompositeDisposable mysteryCompositeDisposable;
  rx::CompositeDisposable sourceCompositeDisposable;
  rx::CompositeDisposable bubbleCompositeDisposable;
};

}  // namespace plumbelle
