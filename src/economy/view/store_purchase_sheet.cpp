/*
 * Builds one modal sheet up front, keeps it hidden, and lets the store's decision hook drive it.
 * The hook fills in the product and shows the sheet; Buy or Cancel hides it again and hands the
 * store its answer. The toggles record the wanted outcome in _answer, which is read when Buy is
 * pressed, so a choice made for one purchase stays for the next. The store must outlive the sheet,
 * because the destructor still calls it.
 */
#include "economy/view/store_purchase_sheet.h"

#include <utility>

#include "core/i18n.h"
#include "economy/store_interface.h"
#include "screens/custom_toggle.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

StorePurchaseSheet::StorePurchaseSheet(ui::Node& sceneRoot, IPurchaseDecisions& store, ProductName productName)
    : _store(store), _productName(std::move(productName)) {
  _root = sceneRoot.AddChild<ui::Image>(kName);
  _root->Stretch();
  _root->SetColor(palette::Backdrop);
  // The stretched backdrop takes the raycasts, so taps beside the panel do not reach the scene
  // underneath.
  _root->SetRaycastTarget(true);
  auto* panel = _root->AddChild<ui::Image>("Panel");
  panel->Place(ui::Anchor::Bottom, {0, 40}, {1080, 760});
  MakePlate(*panel, radius::Panel);
  panel->SetRaycastTarget(true);
  auto& heading = MakeLabel(*panel, "Store", _("Sandbox store"), font::Small, palette::InkSoft, gfx::FontWeight::Medium);
  heading.Place(ui::Anchor::Top, {0, 40}, {900, 60});
  _product = &MakeLabel(*panel, "Product", "", font::Title, palette::Title);
  _product->Place(ui::Anchor::Top, {0, 110}, {960, 90});
  _price = &MakeLabel(*panel, "Price", "", font::Title, palette::Ink);
  _price->Place(ui::Anchor::Top, {0, 210}, {960, 90});

  auto* answers = panel->AddChild<ui::Node>("Answer");
  answers->Place(ui::Anchor::Top, {0, 330}, {960, 110});
  auto& label = MakeLabel(*answers, "Label", _("Buy gives:"), font::Small, palette::InkSoft, gfx::FontWeight::Medium);
  label.Place(ui::Anchor::Left, {0, 0}, {230, 90});
  // One answer at a time: a radio group of toggles whose "on" layer is the highlighted pill.
  auto* group = answers->AddComponent<CustomOptionGroup>();
  group->ShouldAlwaysActive = true;
  // The order must match Answer, since the index is cast to it below. N_ leaves the literals
  // untranslated, so the node names are the same in every language; the captions are translated
  // where they are made.
  const char* names[] = {N_("Pay"), N_("Decline"), N_("Fail")};
  for (int i = 0; i < 3; ++i) {
    auto* option = answers->AddChild<ui::Image>(names[i]);
    option->Place(ui::Anchor::Left, {250.0f + i * 240.0f, 0}, {220, 96});
    option->SetColor(palette::Track).SetCornerRadius(radius::Button);
    option->SetRaycastTarget(true);
    auto* chosen = option->AddChild<ui::Image>("Chosen");
    chosen->Stretch();
    chosen->SetColor(palette::Exp).SetCornerRadius(radius::Button);
    auto& caption = MakeLabel(*option, "Label", _(names[i]), font::Body, palette::Ink);
    caption.Stretch(8, 0, 8, 0);
    auto* toggle = option->AddComponent<CustomToggle>();
    chosen->Group().SetAlpha(i == 0 ? 1.0f : 0.0f);
    toggle->ActiveCG = chosen;
    toggle->IsOn = i == 0;
    // The caption is a node in the tree, so the reference stays good after the loop. Only the
    // toggle going on writes _answer, so the order of the on and off calls does not matter.
    toggle->AddListener([this, i, &caption](bool on) {
      caption.SetColor(on ? palette::OnAccent : palette::Ink);
      if (on) _answer = static_cast<Answer>(i);
    });
    _options[i] = toggle;
  }
  // The first option was switched on before its listener was attached, so its caption colour is
  // set by hand.
  if (auto* first = dynamic_cast<ui::Text*>(_options[0]->GetNode().FindChild("Label"))) first->SetColor(palette::OnAccent);

  auto& buy = MakeButton(*panel, "Buy", _("Buy"), palette::Confirm, palette::ConfirmDark);
  buy.Place(ui::Anchor::Bottom, {200, -70}, {400, 140});
  buy.OnClick().AddListener([this] { Buy(); });
  auto& cancel = MakeButton(*panel, "Cancel", _("Cancel"), palette::Cancel, palette::CancelDark);
  cancel.Place(ui::Anchor::Bottom, {-230, -70}, {340, 140});
  cancel.OnClick().AddListener([this] { Cancel(); });

  _root->SetActive(false);
  // Hooked up last, when every node Show touches exists.
  _store.SetDecisionHook([this](const StoreProduct& product) { Show(product); });
}

// The hook captures this, so it must not outlast the sheet.
StorePurchaseSheet::~StorePurchaseSheet() { _store.SetDecisionHook(nullptr); }


void StorePurchaseSheet::Show(const StoreProduct& product) {
  const std::string name = _productName ? _productName(product.ProductId) : "";
  // A product without a display name is shown by its raw store id.
  _product->SetText(name.empty() ? product.ProductId : P_("shop product", name));
  _price->SetText(product.LocalizedPriceString);
  _root->SetActive(true);
  _root->SetAsLastSibling();
}

void StorePurchaseSheet::Buy() {
  // Hidden before answering: if the store asks for another decision within the call, the sheet
  // shown for it stays visible.
  _root->SetActive(false);
  switch (_answer) {
    case Answer::Pay: _store.ApprovePurchase(); break;
    case Answer::Decline: _store.DeclinePurchase(PurchaseFailureReason::PaymentDeclined); break;
    case Answer::Fail: _store.DeclinePurchase(PurchaseFailureReason::Unknown); break;
  }
}

void StorePurchaseSheet::Cancel() {
  _root->SetActive(false);
  _store.DeclinePurchase(PurchaseFailureReason::UserCancelled);
}

}  // namespace plumbelle
