/*
 * Builds the shop's tiles and the purchase-received popup, and keeps them in step with the shop's
 * logic. Each ProductButton finds its product through Shop, fills in its texts and registers with
 * ShopPopup, which wires the tap and the store price. ResetShopCanvases puts the two once-a-day
 * tiles back in stock while the popup is open. ReceiveIAPPopup only shows a reward and flies its
 * picture to the header; it credits nothing.
 */
#include "economy/view/shop_popup.h"

#include <algorithm>
#include <cstdio>

#include "core/i18n.h"
#include "data/daily_offers.h"
#include "economy/purchaser.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/node_tweens.h"
#include "screens/screen_opener.h"
#include "screens/ui_style.h"

namespace plumbelle {

using namespace style;

namespace {

// Given to the header while the shop is open and cleared on hide, so that the header draws above
// the popup.
constexpr int kHeaderRaisedOrder = 10;
constexpr int kDaySeconds = 86400;

// "07:05:09"
std::string ClockText(int seconds) {
  // A time past zero shows as 00:00:00. For 25509 seconds the parts are 7 hours, 425 % 60 = 5
  // minutes and 9 seconds. Even the largest int gives 12 characters, which fits the buffer.
  seconds = std::max(0, seconds);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

std::string TilePicture(MarketProductKeys key) {
  switch (key) {
    case MarketProductKeys::energy_with_gems: return "items/Energy.3";
    case MarketProductKeys::energy_with_gold: return "items/EnergyChest.1";
    case MarketProductKeys::free_piggy: return "items/PiggyBank.1";
    default: break;
  }
  // Spreads the six gem packs over four picture levels by integer division: keys 0 to 5 give
  // levels 1, 1, 2, 3, 3 and 4.
  const int level = std::min(4, 1 + static_cast<int>(key) * 4 / 6);
  return "items/Gem." + std::to_string(level);
}

// The currency picture on a tile's button, or "" for none.
std::string PriceIcon(MarketProductKeys key) {
  if (key == MarketProductKeys::energy_with_gems) return "icons/gems";
  if (key == MarketProductKeys::energy_with_gold) return "icons/gold";
  return "";
}

}  // namespace

// ---- ProductButton ----

ProductButton::ProductButton(ui::Node& parent, MarketProductKeys key, Vec2 position, Vec2 size) : productKey(key) {
  // The tile's node is named after its key, so the name table needs an entry for each key used
  // here.
  auto* tile = parent.AddChild<ui::Image>(std::string(kMarketProductKeysNames[static_cast<std::size_t>(key)]));
  tile->Place(ui::Anchor::TopLeft, position, size);
  MakePlate(*tile, radius::Plate);
  tile->SetColor(palette::PlateBottom);
  buttonImage = tile->AddChild<ui::Image>("Picture");
  buttonImage->Place(ui::Anchor::Top, {0, 14}, {140, 140});
  buttonImage->SetSprite(TilePicture(key)).SetPreserveAspect(true);
  amount = &MakeLabel(*tile, "Amount", "", font::Body * 0.8f, palette::Title);
  amount->Place(ui::Anchor::Top, {0, 150}, {size.x - 20, 50});
  amount->SetAutoShrink(20);
  title = &MakeLabel(*tile, "Name", "", font::Small * 0.8f, palette::Ink, gfx::FontWeight::Medium);
  title->Place(ui::Anchor::Top, {0, 196}, {size.x - 20, 56});
  title->SetAutoShrink(20);

  // The two stock nodes cover the same tile and exactly one of them is active; a new tile starts
  // in stock.
  inStockCanvas = tile->AddChild<ui::Node>("InStock");
  inStockCanvas->Stretch();
  _button = &MakeButton(*inStockCanvas, "Buy", "…", palette::Confirm, palette::ConfirmDark);
  _button->Place(ui::Anchor::Bottom, {0, -20}, {size.x - 50, 96});
  buttonText = dynamic_cast<ui::Text*>(_button->FindChild("Label"));
  if (const std::string icon = PriceIcon(key); !icon.empty()) {
    auto* currency = _button->AddChild<ui::Image>("Currency");
    currency->Place(ui::Anchor::Left, {22, 0}, {64, 64});
    currency->SetSprite(icon).SetPreserveAspect(true);
    if (buttonText) buttonText->Stretch(80, 0, 16, 0);
  }

  outOfStockCanvas = tile->AddChild<ui::Node>("OutOfStock");
  outOfStockCanvas->Stretch();
  auto& soldOut = MakeLabel(*outOfStockCanvas, "Text", _("Back tomorrow"), font::Small * 0.8f, palette::InkSoft);
  soldOut.Place(ui::Anchor::Bottom, {0, -40}, {size.x - 20, 70});
  outOfStockCanvas->SetActive(false);
}

// Ties the tile to its product. Without one the button is disabled, false is returned and the tile
// is never registered, so RegisterButton can rely on a product being there.
bool ProductButton::Construct(ShopPopup& shop, Shop& logic, DailyOffers& preferences) {
  _button->OnClick().RemoveAllListeners();
  _productInfo = logic.FindProduct(productKey);
  if (!_productInfo) {
    _button->SetInteractable(false);
    return false;
  }
  title->SetText(P_("shop product", _productInfo->name));
  // Goods that bring no gems leave the amount label empty.
  if (_productInfo->gem_income > 0) amount->SetText(i18n::Format(NP_("{0} gem", "{0} gems", _productInfo->gem_income), _productInfo->gem_income));
  switch (productKey) {
    case MarketProductKeys::energy_with_gems:
      // The gem price changes with each purchase, so this tile follows the value instead of
      // reading it once.
      _subscriptions.Add(preferences.GemCost.Subscribe([this](const int& cost) { SetText(std::to_string(cost)); }));
      break;
    case MarketProductKeys::energy_with_gold:
      // The same cut to whole gold as in Shop::BuyEnergyChest, which charges this number.
      SetText(std::to_string(static_cast<int>(_productInfo->price)));
      SetInStock(preferences.GetEnergyChest());
      break;
    case MarketProductKeys::free_piggy:
      SetText(P_("price", "Free"));
      SetInStock(preferences.GetPiggy());
      break;
    // Gem packs get their price in RegisterButton, once the store is ready; until then the button
    // shows the placeholder.
    default: break;
  }
  shop.RegisterButton(*this);
  return true;
}

// Flips whatever is shown now, so a second call would undo the first. SetInStock is the one to use
// when the wanted state is known.
void ProductButton::ToggleInOutStock() {
  const bool inStock = outOfStockCanvas->ActiveSelf();
  inStockCanvas->SetActive(inStock);
  outOfStockCanvas->SetActive(!inStock);
}

void ProductButton::SetInStock(bool inStock) {
  inStockCanvas->SetActive(inStock);
  outOfStockCanvas->SetActive(!inStock);
}

// ---- ResetShopCanvases ----

ResetShopCanvases::ResetShopCanvases(ProductButton& tile, DailyOffers& preferences, bool piggy)
    : _tile(tile), _preferences(preferences), isPiggy(piggy) {}

bool ResetShopCanvases::Available() const {
  return isPiggy ? _preferences.GetPiggy() : _preferences.GetEnergyChest();
}

void ResetShopCanvases::OnEnable() {
  // Dropped before subscribing again, so that opening the shop repeatedly leaves a single
  // listener.
  _listening.Clear();
  _listening.Add(_preferences.Reseting.Subscribe([this] { OnReset(); }));
  // A reset that came before this subscription was not heard, so the current state is asked for as
  // well. This only ever puts the tile back in stock; selling out is shown by the purchase itself.
  if (Available()) _tile.SetInStock(true);
}

void ResetShopCanvases::OnReset() {
  // The reset event itself means that the day's good is back, so Available is not asked here.
  if (_tile.inStockCanvas && _tile.outOfStockCanvas) _tile.SetInStock(true);
}

// ---- ShopPopup ----

ShopPopup::ShopPopup(ui::Node& parent, Shop& shop, ScreenOpener& opener, Purchaser& purchaser,
                     DailyOffers& preferences, ui::Node& header)
    : _shop(shop),
      _purchaser(purchaser),
      _popup(parent, kName, {.panelSize = {1010, 1540}, .title = _("Shop")}),
      headerCanvas(header) {
  ui::Image& panel = _popup.Panel();
  panel.SetPosition({0, 150});
  auto& close = MakeIconButton(panel, "Close", "icons/close", 110);
  close.Place(ui::Anchor::TopRight, {-30, 30}, {110, 110});

  const float tileWidth = 300, gap = 25, left = 30;
  auto* daily = panel.AddChild<ui::Node>("Daily");
  daily->Place(ui::Anchor::Top, {0, 150}, {1010, 520});
  auto& dailyTitle = MakeLabel(*daily, "Title", _("Daily offers"), font::Body, palette::Title);
  dailyTitle.SetAlignment(gfx::HAlign::Left);
  dailyTitle.Place(ui::Anchor::TopLeft, {left + 10, 0}, {420, 70});
  auto* timer = daily->AddChild<ui::Node>("Timer");
  timer->Place(ui::Anchor::TopRight, {-left, 0}, {430, 70});
  auto* clock = timer->AddChild<ui::Image>("Icon");
  clock->Place(ui::Anchor::Left, {0, 0}, {60, 60});
  clock->SetSprite("icons/timer").SetPreserveAspect(true);
  auto* track = timer->AddChild<ui::Image>("Track");
  track->Place(ui::Anchor::Left, {70, 0}, {160, 22});
  track->SetColor(palette::Track).SetCornerRadius(11);
  dailyTimerFill = track->AddChild<ui::Image>("Fill");
  dailyTimerFill->Stretch();
  dailyTimerFill->SetColor(palette::Accent).SetCornerRadius(11);
  dailyTimerFill->SetFillMethod(gfx::FillMethod::Horizontal).SetFillAmount(1.0f);
  dailyText = &MakeLabel(*timer, "Text", "", font::Small, palette::Ink);
  dailyText->Place(ui::Anchor::Right, {0, 0}, {190, 70});

  // The order matters: the reset helpers below take the chest as tile 1 and the piggy bank as tile
  // 2.
  const MarketProductKeys dailyKeys[] = {MarketProductKeys::energy_with_gems, MarketProductKeys::energy_with_gold,
                                         MarketProductKeys::free_piggy};
  // Tiles start 325 apart, at 30, 355 and 680; the last ends at 980 and leaves the same margin of
  // 30 on the 1010 wide panel.
  for (int i = 0; i < 3; ++i)
    _tiles.push_back(std::make_unique<ProductButton>(*daily, dailyKeys[i], Vec2{left + i * (tileWidth + gap), 90},
                                                     Vec2{tileWidth, 410}));

  auto* gems = panel.AddChild<ui::Node>("Gems");
  gems->Place(ui::Anchor::Top, {0, 690}, {1010, 830});
  auto& gemsTitle = MakeLabel(*gems, "Title", _("Gems"), font::Body, palette::Title);
  gemsTitle.SetAlignment(gfx::HAlign::Left);
  gemsTitle.Place(ui::Anchor::TopLeft, {left + 10, 0}, {420, 70});
  // Fills two rows of three, row by row. Pack 4 lands in column 1 of row 1, at 355 across and 455
  // down.
  for (int i = 0; i < 6; ++i)
    _tiles.push_back(std::make_unique<ProductButton>(*gems, static_cast<MarketProductKeys>(i),
                                                     Vec2{left + (i % 3) * (tileWidth + gap), 80.0f + (i / 3) * 375.0f},
                                                     Vec2{tileWidth, 355}));

  // Construct calls back into RegisterButton, so it runs only when the tiles exist. Its result can
  // be ignored, as a tile without a product has already disabled itself.
  for (auto& tile : _tiles) tile->Construct(*this, shop, preferences);
  _resets.push_back(std::make_unique<ResetShopCanvases>(*_tiles[1], preferences, false));
  _resets.push_back(std::make_unique<ResetShopCanvases>(*_tiles[2], preferences, true));

  close.OnClick().AddListener([this] { _popup.Close(); });
  // Undoes what the opening handler below does, however the popup is closed.
  Presenter().AddOnHide([this] {
    headerCanvas.ClearSortingOrder();
    for (auto& reset : _resets) reset->OnDisable();
  });
  _registration = opener.Register<screen::Shop>(Presenter(), [this](const NoPayload&) {
    headerCanvas.SetSortingOrder(kHeaderRaisedOrder);
    for (auto& reset : _resets) reset->OnEnable();
  });
  _dailyCompDisposable.Add(preferences.dayTimeLeft.Subscribe([this](const int& t) { ShowTimeLeft(t); }));
}

// Ends the clock updates and the waits for the store, whose callbacks use this popup and its
// tiles.
ShopPopup::~ShopPopup() { _dailyCompDisposable.Dispose(); }

void ShopPopup::ShowTimeLeft(int elapsed) {
  // Zero is taken as no time known yet, and the clock keeps what it shows.
  if (elapsed == 0) return;
  // The value counts the seconds already gone in the day. At 21600 the bar stands at 0.75 and the
  // text reads 18:00:00; past a full day the bar stays at 0.
  dailyTimerFill->SetFillAmount(1.0f - std::clamp(static_cast<float>(elapsed) / kDaySeconds, 0.0f, 1.0f));
  dailyText->SetText(ClockText(kDaySeconds - elapsed));
}

void ShopPopup::RegisterButton(ProductButton& button) {
  // A tile registered twice would get two listeners and buy twice on one tap.
  if (productButtons.count(&button)) return;
  productButtons[&button] = true;
  ProductButton* tile = &button;
  // The product is looked up at the tap, and the callback flips the tile only once the shop
  // reports the good as taken.
  button._button->OnClick().AddListener([this, tile] {
    if (tile->_productInfo) _shop.BuyProduct(*tile->_productInfo, [tile] { tile->ToggleInOutStock(); });
  });
  // Only packs sold for money have a price that comes from the store.
  if (button._productInfo->GetProductType() != ProductType::iap) return;
  if (_purchaser.IsInitialized()) {
    SetPriceText(button);
  } else {
    // The callback must end its own subscription, which does not exist until SubscribeChanges
    // returns. Both therefore share this holder, which is filled by the assignment.
    auto waiting = std::make_shared<rx::Disposable>();
    *waiting = _purchaser.Initialized.SubscribeChanges([this, tile, waiting](const bool& ready) {
      if (!ready) return;
      SetPriceText(*tile);
      waiting->Dispose();
    });
    // Covers a popup that is destroyed before the store becomes ready.
    _dailyCompDisposable.Add(rx::Disposable([waiting] { waiting->Dispose(); }));
  }
}

void ShopPopup::SetPriceText(ProductButton& button) {
  if (button._productInfo) button.SetText(_shop.PriceText(*button._productInfo));
}

// ---- ReceiveIAPPopup ----

ReceiveIAPPopup::ReceiveIAPPopup(ui::Node& parent, ScreenOpener& opener, std::function<Vec2()> gems,
                                 std::function<Vec2()> energy)
    // No transition: the popup is simply there until OK.
    : _popup(parent, kName, {.panelSize = {820, 860}, .title = _("Success!"), .transitions = false}),
      gemsPosition(std::move(gems)),
      energyPosition(std::move(energy)) {
  ui::Image& panel = _popup.Panel();
  title = _popup.Title();
  itemShown = panel.AddChild<ui::Image>("Item");
  itemShown->Place(ui::Anchor::Top, {0, 170}, {360, 360});
  itemShown->SetPreserveAspect(true);
  auto& ok = MakeButton(panel, "Ok", _("OK"), palette::Confirm, palette::ConfirmDark);
  ok.Place(ui::Anchor::Bottom, {0, -60}, {340, 130});
  // A child of the popup's root and not of the panel, because it travels beyond the panel to the
  // header.
  itemToMove = _popup.Root().AddChild<ui::Image>("Flying");
  itemToMove->Place(ui::Anchor::Center, {0, -60}, {130, 130});
  itemToMove->SetPreserveAspect(true);
  itemToMove->SetActive(false);
  _flyStart = itemToMove->Position();
  ok.OnClick().AddListener([this] { _popup.Close(); });
  _registration =
      opener.Register<screen::PurchaseReceived>(Presenter(), [this](const IAPModel& model) { OnShow(model); });
}

void ReceiveIAPPopup::OnShow(const IAPModel& model) {
  itemShown->SetSprite(model.toShow);
  itemToMove->SetSprite(model.toMove);
  title->SetText(model.title);
  // A flight from an earlier purchase is stopped before the picture is put back, or it would go on
  // moving it and hide it at its end.
  tween::KillAndReset(_flight);
  itemToMove->SetPosition(_flyStart);
  itemToMove->SetActive(true);
  // Gems and energy have a counter to fly to. Another type, or a position function that is empty,
  // leaves the target empty and starts no flight.
  std::function<Vec2()> target;
  if (model.type == ElementKey::Gem) target = gemsPosition;
  if (model.type == ElementKey::Energy) target = energyPosition;
  if (!target) return;
  auto flight = ui::DoMoveToCanvasPoint(*itemToMove, target(), kFlightSeconds);
  // Only hides the picture: the shop has credited the gems by itself, so the reward does not
  // depend on this flight finishing.
  flight->OnComplete([this] { itemToMove->SetActive(false); });
  _flight = flight;
}

}  // namespace plumbelle
