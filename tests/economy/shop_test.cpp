// The shop's logic over the real purchaser, sandbox store and preferences in a temporary data directory;
// the screens it opens are recorded, and a confirmation is answered by running what it would run on OK.
#include "economy/shop.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/recording_sinks.h"
#include "data/game_state.h"
#include "data/preference_helper.h"
#include "data/shared_values.h"
#include "economy/purchaser.h"
#include "engine/time/clock.h"
#include "platform/platform_test_support.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/store/sandbox_store.h"

namespace plumbelle {
namespace {

using plumbelle::testing::Frame;
using plumbelle::testing::ReadFile;
using plumbelle::testing::TempDir;

struct RecordedScreens final : IShopScreens {
  void ShowLoading() override { ++loadingShown; }
  void HideLoading() override { ++loadingHidden; }
  void ShowSimpleMessage(const std::string& message, float seconds) override {
    messages.push_back(message);
    messageSeconds = seconds;
  }
  void ShowConfirmation(const std::string& toShow, const std::string& amount, ElementKey type,
                        const std::string& title, std::function<void()> toCall) override {
    // Only the latest confirmation is kept; a new one replaces it.
    confirmation = Confirmation{toShow, amount, type, title, std::move(toCall)};
  }
  void ShowIAPSuccess(const std::string& toShow, const std::string&, ElementKey type, int) override {
    received.push_back(toShow);
    receivedType = type;
  }
  // Taps OK on the open confirmation.
  void Confirm() {
    // A failed ASSERT returns from Confirm only, not from the calling test, so most tests assert
    // that a confirmation is open before they call it.
    ASSERT_TRUE(confirmation) << "no confirmation is open";
    // The callback is moved out and the confirmation cleared before the call, so a confirmation
    // opened by the callback itself would not be wiped, and the running function is not destroyed
    // under itself.
    auto call = std::move(confirmation->toCall);
    confirmation.reset();
    call();
  }
  struct Confirmation {
    std::string toShow, amount;
    ElementKey type;
    std::string title;
    std::function<void()> toCall;
  };
  int loadingShown = 0, loadingHidden = 0;
  std::vector<std::string> messages;
  float messageSeconds = 0;
  std::optional<Confirmation> confirmation;
  std::vector<std::string> received;
  ElementKey receivedType = ElementKey::Hidden;
};

// The tests count on these figures: 170 gems for the medium pack, 30 for the small one, 10 gems
// for the day's first energy and 250 gold for the chest.
std::vector<ProductInfo> ShopTable() {
  auto product = [](const char* type, const char* sku, double price, int gems, const char* name) {
    ProductInfo p;
    p.type = type;
    p.android_sku = sku;
    p.price = price;
    p.gem_income = gems;
    p.name = name;
    return p;
  };
  return {product("iap", "com.android.gems.small", 0.99, 30, "Handful"),
          product("iap", "com.android.gems.medium", 4.99, 170, "Pouch"),
          product("gems", "", 10, 0, "Energy"),
          product("gold", "", 250, 0, "Energy Chest"),
          product("free", "", 0, 0, "Piggy Bank")};
}

// One run of the game over a data directory: preferences, the sandbox store, the purchaser and the shop.
struct ShopRun {
  ShopRun(const TempDir& dir, rx::Scheduler& scheduler, FakeClock& clock, bool startStore = true)
      : scheduler(scheduler),
        preferenceStore(dir / "prefs.json", clock),
        preferences(preferenceStore, clock, scheduler, shared),
        analytics(sinks.All(), {}, false),
        store(std::make_unique<SandboxStore>(scheduler, clock, dir / SandboxStore::kFileName)),
        purchaser(*store, analytics, preferences) {
    // The shop gets the state and the table through functions that return references to this run's
    // members, so a test may replace the contents of table after the shop is built. The lambdas
    // capture this, so a ShopRun must stay where it was made; NewRun keeps it behind a unique_ptr.
    shop.emplace(Shop::Services{purchaser, preferences.Dailies(), scheduler, screens, [this]() -> GameState& { return state; },
                                [this]() -> std::vector<ProductInfo>& { return table; }, [this] { ++saves; }},
                 ShopPictures{{"g0", "g1", "g2", "g3", "g4", "g5"}, "gem", "energy", "chest", "piggy"});
    preferences.Dailies().Init();
    state.extraData = std::make_shared<PlayerExtraData>();
    // Queue dereferences this pool, so it has to exist, empty, before a purchase is made.
    state.extraData->availableElementsPool.emplace();
    // With startStore false, InitializePurchasing is never called, which gives a test a store that
    // is not ready.
    if (startStore) {
      purchaser.InitializePurchasing(table, nullptr);
      Frame(scheduler);
    }
  }
  // Ends the shop before the store. A test may have reset the shop already; resetting an empty
  // optional does nothing.
  ~ShopRun() {
    shop.reset();
    store.reset();
  }
  // Hands out the shop's own entry, not a copy, so a price the shop changes later can be read
  // through the same reference.
  ProductInfo& Product(MarketProductKeys key) {
    ProductInfo* product = shop->FindProduct(key);
    EXPECT_NE(product, nullptr);
    return *product;
  }
  std::vector<std::string> Queue() const {
    std::vector<std::string> ids;
    for (const auto& e : *state.extraData->availableElementsPool) ids.push_back(e.itemId);
    return ids;
  }

  rx::Scheduler& scheduler;
  // Declaration order matters from here on: shared and preferenceStore are passed to preferences,
  // sinks to analytics, and the store, analytics and preferences to the purchaser. The shop comes
  // last because it uses the purchaser, screens, table, state and saves.
  SharedValues shared;
  FilePreferenceStore preferenceStore;
  PreferenceHelper preferences;
  testing_support::RecordingSinks sinks;
  AnalyticsManager analytics;
  std::unique_ptr<SandboxStore> store;
  Purchaser purchaser;
  RecordedScreens screens;
  std::vector<ProductInfo> table = ShopTable();
  GameState state;
  int saves = 0;
  std::optional<Shop> shop;
};

// The directory, clock and scheduler belong to the fixture and outlive each run. A second NewRun
// in the same test therefore opens the same files, as a restarted game would, but with a fresh
// GameState.
class ShopTest : public ::testing::Test {
 protected:
  std::unique_ptr<ShopRun> NewRun(bool startStore = true) {
    return std::make_unique<ShopRun>(dir, scheduler, clock, startStore);
  }
  TempDir dir;
  FakeClock clock{1'767'225'600 + 10 * 3600};  // 2026-01-01 10:00 UTC
  rx::Scheduler scheduler;
};

TEST_F(ShopTest, EnergyForGemsCostsMoreWithEachPurchaseOfTheDayAndStartsAgainTheNextDay) {
  auto run = NewRun();
  run->state.gems = 70;
  run->state.energy = 5;
  ProductInfo& energy = run->Product(MarketProductKeys::energy_with_gems);
  // The price climbs by 10 with each purchase: 10 + 20 + 30 = 60 of the 70 gems go, leaving 10.
  // Each purchase adds 100 energy, so 5 becomes 305, and the fourth would cost 40.
  for (const char* price : {"10", "20", "30"}) {
    run->shop->BuyProduct(energy);
    ASSERT_TRUE(run->screens.confirmation);
    EXPECT_EQ(run->screens.confirmation->amount, price);
    EXPECT_EQ(run->screens.confirmation->type, ElementKey::Energy);
    run->screens.Confirm();
  }
  EXPECT_EQ(run->state.gems.Value(), 10);
  EXPECT_EQ(run->state.energy.Value(), 305) << "not capped by the maximum";
  EXPECT_EQ(run->preferences.Dailies().GemCost.Value(), 40);
  EXPECT_EQ(energy.price, 40);

  // Running across local midnight.
  clock.Set(1'767'225'600 + 86400 - 1);
  // One step is taken a second before midnight and another a second after it, so the running game
  // itself meets the change of day instead of being started again on the new one.
  scheduler.Advance(1.0);
  clock.Advance(2);
  scheduler.Advance(1.0);
  EXPECT_EQ(run->shop->EnergyGemPrice(), 10);
  run->shop->BuyProduct(energy);
  ASSERT_TRUE(run->screens.confirmation);
  EXPECT_EQ(run->screens.confirmation->amount, "10");
  run->screens.Confirm();
  EXPECT_EQ(run->state.gems.Value(), 0) << "exactly the price leaves nothing";
}

TEST_F(ShopTest, NotEnoughGemsOrGoldSaysSoAndSpendsNothing) {
  struct Case {
    MarketProductKeys key;
    int gems, gold;
    const char* message;
  };
  // Each case is one short of the price in its own currency, 9 of 10 gems or 249 of 250 gold, and
  // has 1000 of the other, so a check against the wrong balance would let the purchase through.
  for (const Case& c : {Case{MarketProductKeys::energy_with_gems, 9, 1000, Shop::kNotEnoughGems},
                        Case{MarketProductKeys::energy_with_gold, 1000, 249, Shop::kNotEnoughGold}}) {
    auto run = NewRun();
    run->state.gems = c.gems;
    run->state.gold = c.gold;
    run->shop->BuyProduct(run->Product(c.key));
    EXPECT_FALSE(run->screens.confirmation) << c.message;
    EXPECT_EQ(run->screens.messages, std::vector<std::string>{c.message});
    EXPECT_FLOAT_EQ(run->screens.messageSeconds, 1.5f);
    EXPECT_EQ(run->state.gems.Value(), c.gems);
    EXPECT_EQ(run->state.gold.Value(), c.gold);
  }
}

TEST_F(ShopTest, TheEnergyChestAndThePiggyBankAreThereOnceADayAndBackAfterMidnight) {
  struct Case {
    MarketProductKeys key;
    const char* item;
    ElementKey type;
    const char* amount;
  };
  for (const Case& c : {Case{MarketProductKeys::energy_with_gold, "energy_box", ElementKey::EnergyChest, "250"},
                        Case{MarketProductKeys::free_piggy, "piggy_bank_1", ElementKey::PiggyBank, "Free"}}) {
    // The case before left the clock just after midnight, so each case goes back to 10:00 on the
    // first day.
    clock.Set(1'767'225'600 + 10 * 3600);
    auto run = NewRun();
    run->state.gold = 300;
    ProductInfo& product = run->Product(c.key);
    int soldOut = 0;
    // The callback must not run when the confirmation opens, only once the purchase is confirmed;
    // soldOut is checked after Confirm.
    run->shop->BuyProduct(product, [&] { ++soldOut; });
    ASSERT_TRUE(run->screens.confirmation) << c.item;
    EXPECT_EQ(run->screens.confirmation->type, c.type);
    EXPECT_EQ(run->screens.confirmation->amount, c.amount);
    run->screens.Confirm();
    EXPECT_EQ(soldOut, 1);
    EXPECT_EQ(run->Queue(), std::vector<std::string>{c.item});
    EXPECT_EQ(run->saves, 1);
    // Taken now because the gold is filled up again further down. The chest leaves 300 - 250 = 50,
    // the free piggy bank all 300.
    const int goldLeft = run->state.gold.Value();

    run->shop->BuyProduct(product, [&] { ++soldOut; });
    EXPECT_FALSE(run->screens.confirmation) << "a second tap the same day does nothing";

    int resets = 0;
    // Subscribed after the purchase, so it counts only the resets caused by crossing midnight. The
    // two scheduler steps must give exactly one.
    rx::Subscription listening = run->preferences.Dailies().Reseting.Subscribe([&] { ++resets; });
    clock.Set(1'767'225'600 + 86400 - 1);
    scheduler.Advance(1.0);
    clock.Advance(2);
    scheduler.Advance(1.0);
    listening.Dispose();
    EXPECT_EQ(resets, 1);
    // The 50 gold left by the chest would not pay for another, and the shop would refuse for that
    // reason and not for stock.
    run->state.gold = 300;
    run->shop->BuyProduct(product, [&] { ++soldOut; });
    EXPECT_TRUE(run->screens.confirmation) << "back in stock the next day";
    EXPECT_EQ(goldLeft, c.type == ElementKey::EnergyChest ? 50 : 300);
  }
}

TEST_F(ShopTest, EachTileOfTheGamesShopFindsTheProductItsShopTableListsUnderThatTile) {
  const ShopItems game = ReadShopItems(ReadFile(PLUMBELLE_SOURCE_DIR "/content/title_data/shop_items.json"));
  // Equal counts alone would still allow two products under one tile. The loop below catches that:
  // FindProduct gives one product for a key, so of two differently named products sharing it, one
  // fails the name check.
  ASSERT_EQ(game.shop_items.size(), kMarketProductKeysNames.size()) << "a product for every tile";
  auto run = NewRun(/*startStore=*/false);
  // Replaces the table of a shop that already exists; the shop sees it because it asks for the
  // table through a function.
  run->table = game.shop_items;
  for (const ProductInfo& listed : game.shop_items) {
    const std::string_view tile = kMarketProductKeysNames[static_cast<std::size_t>(listed.key)];
    const ProductInfo* found = run->shop->FindProduct(listed.key);
    ASSERT_NE(found, nullptr) << tile;
    EXPECT_EQ(found->name, listed.name) << tile;
  }
}

TEST_F(ShopTest, AGemPackBoughtThroughTheStoreIsCreditedAtOnceAndItsPictureFlies) {
  auto run = NewRun();
  ProductInfo& pack = run->Product(MarketProductKeys::gems_medium);
  EXPECT_EQ(run->shop->PriceText(pack), "$4.99");
  run->shop->BuyProduct(pack);
  EXPECT_EQ(run->screens.loadingShown, 1);
  // The sandbox store waits for the test to approve or decline. The outcome reaches the purchaser
  // and the shop in the frame that follows.
  ASSERT_TRUE(run->store->ApprovePurchase());
  Frame(run->scheduler);
  EXPECT_EQ(run->screens.loadingHidden, 1);
  // The medium pack is the second gem pack, so it shows the second picture, g1.
  EXPECT_EQ(run->screens.received, std::vector<std::string>{"g1"});
  EXPECT_EQ(run->screens.receivedType, ElementKey::Gem);
  EXPECT_EQ(run->state.gems.Value(), 170) << "credited before the store may forget the purchase";
  run->scheduler.Advance(0.71);
  // The same amount again after the wait: the gems came with the purchase, and nothing that runs
  // later may add them a second time.
  EXPECT_EQ(run->state.gems.Value(), 170);
  EXPECT_EQ(run->saves, 1);
  EXPECT_TRUE(run->store->UnfinishedPurchases().empty());
}

TEST_F(ShopTest, GemsOfAPackBoughtJustBeforeTheShopGoesAreCreditedOnce) {
  auto run = NewRun();
  run->shop->BuyProduct(run->Product(MarketProductKeys::gems_small));
  ASSERT_TRUE(run->store->ApprovePurchase());
  Frame(run->scheduler);
  run->shop.reset();  // the scene ends while the picture flies
  // Lets whatever the shop had scheduled come due after the shop is gone. It must neither use the
  // destroyed shop nor credit the 30 gems again.
  run->scheduler.Advance(1.0);
  EXPECT_EQ(run->state.gems.Value(), 30) << "and only once";
}

TEST_F(ShopTest, AGemPackThatCannotBeBoughtClosesTheLoadingAndSaysSo) {
  struct Case {
    const char* what;
    bool storeStarted;
    std::optional<PurchaseFailureReason> decline;  // none: the store is not ready, nothing to answer
  };
  for (const Case& c : {Case{"store not ready", false, std::nullopt},
                        Case{"declined", true, PurchaseFailureReason::UserCancelled},
                        Case{"payment failed", true, PurchaseFailureReason::PaymentDeclined}}) {
    auto run = NewRun(c.storeStarted);
    ProductInfo& pack = run->Product(MarketProductKeys::gems_small);
    if (!c.storeStarted) {
      EXPECT_EQ(run->shop->PriceText(pack), "undefined");
    }
    run->shop->BuyProduct(pack);
    // With the store not ready there is no frame to wait for: the failure has to be reported
    // inside BuyProduct itself.
    if (c.decline) {
      ASSERT_TRUE(run->store->DeclinePurchase(*c.decline)) << c.what;
      Frame(run->scheduler);
    }
    EXPECT_EQ(run->screens.loadingShown, 1) << c.what;
    // Shown once and hidden once on every path, so a failed purchase never leaves the loading
    // screen standing.
    EXPECT_EQ(run->screens.loadingHidden, 1) << c.what;
    EXPECT_EQ(run->screens.messages, std::vector<std::string>{Shop::kPurchaseFailed}) << c.what;
    EXPECT_FLOAT_EQ(run->screens.messageSeconds, 3.0f);
    // A further second, so that a late credit would show up in the checks below.
    run->scheduler.Advance(1.0);
    EXPECT_EQ(run->state.gems.Value(), 0) << c.what;
    EXPECT_TRUE(run->screens.received.empty()) << c.what;
  }
}

TEST_F(ShopTest, APurchasePaidJustBeforeTheGameStoppedIsCreditedOnceAtTheNextStart) {
  {
    auto run = NewRun();
    run->shop->BuyProduct(run->Product(MarketProductKeys::gems_small));
    // No frame follows the approval, so the run is destroyed with the purchase paid but not
    // credited. What carries it over to the next run is the data directory.
    ASSERT_TRUE(run->store->ApprovePurchase());
    // The game stops before the store tells anyone.
  }
  // The first start finds one waiting purchase and credits 30 gems. The second starts from a new
  // GameState with none waiting, so 0 gems there means the purchase was not handed out twice.
  for (int start = 0; start < 2; ++start) {
    auto run = NewRun();
    EXPECT_EQ(run->purchaser.WaitingPurchases(), start == 0 ? 1u : 0u);
    // Until the shop listens, the purchaser holds the purchase back; that is why it is counted as
    // waiting just above.
    run->shop->ListenToPurchases();
    run->scheduler.Advance(1.0);
    EXPECT_EQ(run->state.gems.Value(), start == 0 ? 30 : 0) << "start " << start;
    EXPECT_TRUE(run->store->UnfinishedPurchases().empty());
  }
}

}  // namespace
}  // namespace plumbelle
