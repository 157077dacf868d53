/*
 * Runs the purchaser against a sandbox store, preferences in a file and recording analytics sinks,
 * to check that a paid purchase is credited once, reported as revenue once and not lost between
 * runs. A GameRun stands for one run of the game; several over the same directory stand for
 * restarts, and unfinished purchases and the paying-user flag pass between them through the files
 * there. A typical test starts the store, adds listeners, buys, and then looks at what was
 * credited, what failed and what the sinks received. The store answers when a scheduler frame
 * runs, so the helpers run one after each request. The last test reads receipts without a store.
 */
#include "economy/purchaser.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/shared_values.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "platform/platform_test_support.h"
#include "platform/prefs/file_preference_store.h"
#include "platform/store/sandbox_store.h"
#include "analytics/recording_sinks.h"

namespace plumbelle {
namespace {

using plumbelle::testing::Frame;
using plumbelle::testing::TempDir;
using Names = std::vector<std::string>;
using Sinks = testing_support::RecordingSinks;

ProductInfo Product(const char* type, const char* sku, double price) {
  ProductInfo product;
  product.type = type;
  product.android_sku = sku;
  product.price = price;
  return product;
}

// Mixes two store products with three rows that are not bought through the store. Just the two
// "iap" rows should be listed as products, in the order of the table.
const std::vector<ProductInfo> kShopTable = {Product("iap", "com.android.gems.small", 1.99), Product("gems", "", 0),
                                             Product("gold", "", 0), Product("iap", "com.android.gems.medium", 4.99),
                                             Product("free", "", 0)};


// Keeps the order in which the events were sent, so comparing the names checks their order and
// number as well.
Names EventNames(const RecordingAnalyticsSink& sink) {
  Names names;
  for (const auto& e : sink.Events()) names.push_back(e.Name);
  return names;
}

// One run of the game: the sandbox store and the preferences over the same data directory, the purchaser,
// and what a screen heard.
struct GameRun {
  // The initialisers follow the order of the fields, and that order must hold: preferences needs
  // the preference store and the shared values, analytics needs the sinks, and purchaser needs the
  // store, analytics and preferences.
  GameRun(const TempDir& dir, rx::Scheduler& scheduler, FakeClock& clock, bool debug = false)
      : scheduler(scheduler),
        preferenceStore(dir / "prefs.json", clock),
        preferences(preferenceStore, clock, scheduler, shared),
        analytics(sinks.All(), {}, debug),
        store(std::make_unique<SandboxStore>(scheduler, clock, dir / SandboxStore::kFileName)),
        purchaser(*store, analytics, preferences) {}
  ~GameRun() { store.reset(); }  // the store goes first: it calls the purchaser back

  void Start(const std::vector<ProductInfo>& table = kShopTable) {
    // Start's frame lets the store answer the request. Purchases left unfinished by an earlier run
    // are delivered in that same frame, so a test that wants them credited directly calls Listen
    // first.
    purchaser.InitializePurchasing(table, [this] { ++initializedActions; });
    Frame(scheduler);
  }
  void Listen() {
    // Takes the place of listeners added earlier. A purchase that is already waiting is handed
    // over within this call, with no frame needed.
    purchaser.AddListeners([this](const StorePurchase& p) { credited.push_back(p.ProductId); }, [this] { ++failures; });
  }
  void Buy(const std::string& sku, bool approve = true) {
    // A true result means only that the store took the request; the purchase then waits for the
    // player's decision, which the next lines play. A failed ASSERT leaves this helper but not the
    // test that called it.
    ASSERT_TRUE(purchaser.BuyProductID(sku));
    if (approve) {
      ASSERT_TRUE(store->ApprovePurchase());
    } else {
      ASSERT_TRUE(store->DeclinePurchase());
    }
    Frame(scheduler);
  }

  rx::Scheduler& scheduler;
  SharedValues shared;
  FilePreferenceStore preferenceStore;
  PreferenceHelper preferences;
  Sinks sinks;
  AnalyticsManager analytics;
  // A pointer, so that the destructor can end the store early. Members are destroyed in reverse
  // order, so without that the purchaser, declared after the store, would be gone while the store
  // could still call it.
  std::unique_ptr<SandboxStore> store;
  Purchaser purchaser;
  int initializedActions = 0;
  Names credited;
  int failures = 0;
};

class PurchaserTest : public ::testing::Test {
 protected:
  // Runs share the directory, clock and scheduler. A test ends a run by letting its pointer go out
  // of scope before it makes the next one, as two live runs would work on the same files.
  std::unique_ptr<GameRun> NewRun(bool debug = false) {
    return std::make_unique<GameRun>(dir, scheduler, clock, debug);
  }

  TempDir dir;
  FakeClock clock;
  rx::Scheduler scheduler;
};

TEST_F(PurchaserTest, InitialisingListsTheShopTablesStoreProductsWithTheirLocalisedPrices) {
  auto run = NewRun();
  std::vector<bool> initialized;
  rx::CompositeDisposable subscriptions;
  // Subscribing gives the current value at once, hence the false before the true. The subscription
  // is declared after the run and so is dropped before it.
  subscriptions.Add(run->purchaser.Initialized.Subscribe([&](bool value) { initialized.push_back(value); }));
  run->Start();

  ASSERT_TRUE(run->purchaser.IsInitialized());
  EXPECT_EQ(initialized, (std::vector<bool>{false, true}));
  EXPECT_EQ(run->initializedActions, 1);
  Names ids;
  for (const auto& product : run->purchaser.ConsumableProducts()) ids.push_back(product.ProductId);
  EXPECT_EQ(ids, (Names{"com.android.gems.small", "com.android.gems.medium"}));
  ASSERT_NE(run->purchaser.getProductPrice("com.android.gems.medium"), nullptr);
  EXPECT_EQ(run->purchaser.getProductPrice("com.android.gems.medium")->LocalizedPriceString, "$4.99");
  // "gems" is a type in the shop table, not a store id, so the lookup gives null, as it does for
  // an id that is not listed.
  EXPECT_EQ(run->purchaser.getProductPrice("gems"), nullptr);
  EXPECT_EQ(run->purchaser.GetCurrencyCode(), "USD");
}

TEST_F(PurchaserTest, InitialisingAgainKeepsTheFirstConnectionAndDoesNotRunTheSecondAction) {
  auto run = NewRun();
  run->Start();
  int secondAction = 0;
  LogCapture capture;
  // The second table names a product the first does not have, so the checks can tell whether it
  // was taken up: the product count stays at two and the new id has no price.
  run->purchaser.InitializePurchasing({Product("iap", "com.android.gems.large", 9.99)}, [&] { ++secondAction; });
  Frame(scheduler);

  EXPECT_EQ(secondAction, 0);
  EXPECT_EQ(run->initializedActions, 1);
  EXPECT_EQ(run->purchaser.ConsumableProducts().size(), 2u);
  EXPECT_EQ(run->purchaser.getProductPrice("com.android.gems.large"), nullptr);
}

TEST_F(PurchaserTest, AShopTableWithoutStoreProductsHasNoCurrencyAndNoPrices) {
  auto run = NewRun();
  run->Start({Product("gems", "", 0), Product("free", "", 0)});
  // An empty product list is no failure: the store still counts as initialised. There is just no
  // product to take a currency from, so the code is an empty text.
  ASSERT_TRUE(run->purchaser.IsInitialized());
  EXPECT_EQ(run->purchaser.GetCurrencyCode(), "");
  EXPECT_EQ(run->purchaser.getProductPrice("com.android.gems.small"), nullptr);
}

TEST_F(PurchaserTest, PurchasesAreRefusedBeforeTheStoreIsReadyAndForProductsNotForSale) {
  struct Case {
    bool initialise;
    bool storeFails;
    const char* sku;
    const char* error;
  };
  const Case cases[] = {
      {false, false, "com.android.gems.small", "BuyProductID FAIL. Not initialized."},
      {true, true, "com.android.gems.small", "BuyProductID FAIL. Not initialized."},
      {true, false, "com.android.gems.huge",
       "BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase"},
  };
  for (const auto& c : cases) {
    // Each case gets its own directory, so nothing one case stores can reach the next. It is
    // declared before the run and is therefore removed after it.
    TempDir own;
    GameRun run(own, scheduler, clock);
    LogCapture capture;
    // Must come before Start, since the store gives its answer to the initialisation in the frame
    // that Start runs.
    if (c.storeFails) run.store->SetUnavailable(InitializationFailureReason::PurchasingUnavailable);
    if (c.initialise) run.Start();
    run.Listen();

    // The refusal shows in the return value and the log alone. No purchase reaches the store to
    // await a decision, and the failure listener stays silent, so a caller has to check the result
    // itself.
    EXPECT_FALSE(run.purchaser.BuyProductID(c.sku)) << c.error;
    Frame(scheduler);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, c.error)) << c.error;
    EXPECT_FALSE(run.store->AwaitingDecision().has_value());
    EXPECT_EQ(run.failures, 0);
    EXPECT_FALSE(run.purchaser.IsProcessingPurchase());
    if (c.storeFails) {
      EXPECT_FALSE(run.purchaser.Initialized.Value());
      EXPECT_TRUE(capture.Contains("OnInitializeFailed InitializationFailureReason:PurchasingUnavailable"));
    }
  }
}

TEST_F(PurchaserTest, AnApprovedPurchaseReachesTheListenerAndIsReportedAsRevenueToEveryService) {
  auto run = NewRun();
  run->Start();
  run->Listen();
  run->Buy("com.android.gems.medium");

  EXPECT_EQ(run->credited, (Names{"com.android.gems.medium"}));
  EXPECT_TRUE(run->store->UnfinishedPurchases().empty());
  EXPECT_FALSE(run->purchaser.IsProcessingPurchase());
  EXPECT_TRUE(run->preferences.isUniquePU());

  // The same price takes a different form for each service: 4.99 as a number for social and
  // product, the whole number 4 for second, the text "4.99" for attribution and 499, the price in
  // hundredths, for progression. A change to how prices are formatted has to keep these apart.
  const auto& s = run->sinks;
  ASSERT_EQ(EventNames(s.social), Names{"purchase"});
  EXPECT_EQ(
      s.social.Events()[0].Parameters,
      (AnalyticsParameters{
          {"amount", 4.99}, {"currency", std::string("USD")}, {"product_id", std::string("com.android.gems.medium")}}));
  ASSERT_EQ(EventNames(s.product), Names{"revenue"});
  EXPECT_EQ(
      s.product.Events()[0].Parameters,
      (AnalyticsParameters{
          {"product_id", std::string("com.android.gems.medium")}, {"quantity", std::int64_t{1}}, {"price", 4.99}}));
  ASSERT_EQ(EventNames(s.second), Names{"in_app_purchase"});
  EXPECT_EQ(s.second.Events()[0].Parameters[3], (AnalyticsParameter{"price", std::int64_t{4}}));
  ASSERT_EQ(EventNames(s.attribution), (Names{"af_purchase", "Unique_PU"}));
  EXPECT_EQ(s.attribution.Events()[0].Parameters[1], (AnalyticsParameter{"af_revenue", std::string("4.99")}));
  EXPECT_EQ(s.attribution.Events()[0].Parameters[2], (AnalyticsParameter{"af_quantity", std::string("1")}));
  EXPECT_EQ(s.attribution.Events()[0].Parameters[3].Name, "SKU");
  // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
  // text starts with "sandbox-".
  EXPECT_EQ(std::get<std::string>(s.attribution.Events()[0].Parameters[4].Value).rfind("sandbox-", 0), 0u);
  EXPECT_TRUE(s.attribution.Events()[1].Parameters.empty());
  ASSERT_EQ(EventNames(s.progression), Names{"business"});
  const auto& business = s.progression.Events()[0].Parameters;
  EXPECT_EQ(business[2], (AnalyticsParameter{"amount", std::int64_t{499}}));
  // This parameter is itself a JSON text, the purchase data taken from the receipt, so it is
  // parsed before its product id is compared.
  const auto signedData = nlohmann::json::parse(std::get<std::string>(business[6].Value));
  EXPECT_EQ(signedData["productId"], "com.android.gems.medium");
}

TEST_F(PurchaserTest, ADeclinedPurchaseRunsTheFailureListenerAndReportsNothing) {
  auto run = NewRun();
  run->Start();
  run->Listen();
  LogCapture capture;
  run->Buy("com.android.gems.small", /*approve=*/false);

  EXPECT_EQ(run->failures, 1);
  EXPECT_TRUE(run->credited.empty());
  EXPECT_TRUE(capture.Contains(
      LogLevel::Error,
      "OnPurchaseFailed: FAIL. Product: 'com.android.gems.small', PurchaseFailureReason: UserCancelled"));
  // Revenue is reported for paid purchases only, so a cancelled one must leave all the sinks
  // empty.
  EXPECT_EQ(run->sinks.Total(), 0u);
}

TEST_F(PurchaserTest, APurchaseCreditedToAListenerLeavesNothingForTheNextScreen) {
  auto run = NewRun();
  run->Start();
  run->Listen();
  run->Buy("com.android.gems.small");
  ASSERT_EQ(run->credited, (Names{"com.android.gems.small"}));
  EXPECT_EQ(run->purchaser.WaitingPurchases(), 0u);

  Names creditedAgain;  // the next shop screen listens, as each one does before it buys
  // Adding listeners hands over whatever is still waiting. If the credited purchase had stayed in
  // that queue, this second screen would credit it again.
  run->purchaser.AddListeners([&](const StorePurchase& p) { creditedAgain.push_back(p.ProductId); }, [] {});
  Frame(scheduler);
  EXPECT_TRUE(creditedAgain.empty()) << "a purchase is credited once";
}

TEST_F(PurchaserTest, APaidPurchaseNobodyListensForWaitsAcrossRestartsUntilAListenerTakesIt) {
  {
    auto run = NewRun();
    run->Start();
    // With no listener, the purchase is held in the purchaser and also stays unfinished with the
    // store. The second is what survives the end of the run: finishing it before it is credited
    // would lose what the player paid for.
    run->Buy("com.android.gems.small");  // the shop closed before the store answered
    EXPECT_EQ(run->purchaser.WaitingPurchases(), 1u);
    EXPECT_EQ(run->store->UnfinishedPurchases().size(), 1u);
    EXPECT_EQ(EventNames(run->sinks.product), Names{"revenue"}) << "revenue of this run's purchase is reported";
  }
  {
    auto run = NewRun();
    run->Start();  // the store delivers the unfinished purchase again; nobody listens yet
    EXPECT_EQ(run->purchaser.WaitingPurchases(), 1u);
    run->Listen();
    // Crediting the purchase also finishes it with the store, so the queue and the store's list
    // are both empty afterwards.
    EXPECT_EQ(run->credited, (Names{"com.android.gems.small"}));
    EXPECT_EQ(run->purchaser.WaitingPurchases(), 0u);
    EXPECT_TRUE(run->store->UnfinishedPurchases().empty());
    EXPECT_EQ(run->sinks.Total(), 0u) << "a purchase from an earlier run is no revenue of this one";
  }
  auto run = NewRun();
  // Listening before the start would catch a purchase delivered again, so an empty list shows that
  // the second run really finished it.
  run->Listen();
  run->Start();
  EXPECT_TRUE(run->credited.empty()) << "credited once only";
}

TEST_F(PurchaserTest, AnUnfinishedPurchaseDeliveredToAListeningScreenIsCreditedWithoutRevenue) {
  {
    auto run = NewRun();
    run->Start();
    run->Buy("com.android.gems.small");
  }
  auto run = NewRun();
  // With the listener in place before the store connects, the purchase is credited as it is
  // delivered and does not have to wait. Its revenue was reported by the run that bought it, so
  // this run reports none.
  run->Listen();
  run->Start();
  EXPECT_EQ(run->credited, (Names{"com.android.gems.small"}));
  EXPECT_TRUE(run->store->UnfinishedPurchases().empty());
  EXPECT_EQ(run->sinks.Total(), 0u);
}

TEST_F(PurchaserTest, APurchaseOfAProductNoLongerForSaleFailsAndIsFinishedWithTheStore) {
  {
    auto run = NewRun();
    run->Start();
    run->Buy("com.android.gems.medium");
  }
  auto run = NewRun();
  run->Listen();
  LogCapture capture;
  // The new table lacks the product bought in the first run, so the purchase cannot be credited
  // when it comes back. It is finished all the same; left open, it would return and fail at every
  // start.
  run->Start({Product("iap", "com.android.gems.small", 1.99)});
  EXPECT_EQ(run->failures, 1);
  EXPECT_TRUE(run->credited.empty());
  EXPECT_TRUE(run->store->UnfinishedPurchases().empty());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "not a product for sale"));
}

TEST_F(PurchaserTest, TheFirstPayingUserEventGoesOutAtTheFirstTrackedPurchaseOnlyEvenAcrossRuns) {
  {
    auto run = NewRun();
    run->Start();
    run->Listen();
    run->Buy("com.android.gems.small");
    run->Buy("com.android.gems.small");
    // The first purchase sends two events and the second just one. The flag that stops the repeat
    // is kept in the preferences file, so the next run, with a new purchaser, sends the purchase
    // event alone.
    EXPECT_EQ(EventNames(run->sinks.attribution), (Names{"af_purchase", "Unique_PU", "af_purchase"}));
  }
  auto run = NewRun();
  run->Start();
  run->Listen();
  run->Buy("com.android.gems.medium");
  EXPECT_EQ(EventNames(run->sinks.attribution), (Names{"af_purchase"}));
}

TEST_F(PurchaserTest, WithTheDebugSwitchOnAPurchaseIsCreditedButNotTracked) {
  auto run = NewRun(/*debug=*/true);
  run->Start();
  run->Listen();
  run->Buy("com.android.gems.small");
  EXPECT_EQ(run->credited, (Names{"com.android.gems.small"}));
  // The debug switch holds back the reports but not the credit. The paying-user flag is left unset
  // too; setting it here would use up the one-time event without any service having heard of it.
  EXPECT_EQ(run->sinks.Total(), 0u);
  EXPECT_FALSE(run->preferences.isUniquePU()) << "the first tracked purchase is still to come";
}

TEST_F(PurchaserTest, TheLastScreenToAddListenersHearsTheOutcome) {
  auto run = NewRun();
  run->Start();
  int firstScreen = 0;
  // Both callbacks raise the same counter, so a zero at the end shows that the first screen heard
  // neither the approved purchase nor the declined one.
  run->purchaser.AddListeners([&](const StorePurchase&) { ++firstScreen; }, [&] { ++firstScreen; });
  run->Listen();
  run->Buy("com.android.gems.small");
  run->Buy("com.android.gems.small", /*approve=*/false);
  EXPECT_EQ(firstScreen, 0);
  EXPECT_EQ(run->credited.size(), 1u);
  EXPECT_EQ(run->failures, 1);
}

TEST(Receipt, ReadsThePurchaseDataAndSignatureAndLeavesWhatIsMissingEmpty) {
  struct Case {
    std::string receipt;
    std::string json;
    std::string signature;
  };
  // The first receipt is complete; its payload is a JSON text inside a JSON text, hence the
  // escaped quotes. The others break one step each: a payload that is not JSON, a payload that is
  // a number, an empty receipt, and an array in place of an object.
  const Case cases[] = {
      {R"({"Store":"GooglePlay","TransactionID":"t1","Payload":"{\"json\":\"{}\",\"signature\":\"c2ln\"}"})", "{}",
       "c2ln"},
      {R"({"Store":"GooglePlay","Payload":"not json"})", "", ""},
      {R"({"Payload":42})", "", ""},
      {"", "", ""},
      {"[1,2]", "", ""},
  };
  for (const auto& c : cases) {
    // Reading takes two steps, the receipt and then the payload text inside it. Bad input at
    // either step must give empty fields and not an exception, so a strange receipt cannot
    // interrupt the handling of a purchase.
    const PayloadAndroid payload = PayloadAndroid::Read(Receipt::Read(c.receipt).Payload);
    EXPECT_EQ(payload.json, c.json) << c.receipt;
    EXPECT_EQ(payload.signature, c.signature) << c.receipt;
  }
  EXPECT_EQ(Receipt::Read(cases[0].receipt).TransactionID, "t1");
}

}  // namespace
}  // namespace plumbelle
