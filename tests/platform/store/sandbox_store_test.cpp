/*
 * Drives SandboxStore with a recording listener, a fake clock and a scheduler that moves when a
 * test calls Frame. Outcomes of Initialize and InitiatePurchase reach the listener on a later
 * frame, not inside the call. A purchase waits for ApprovePurchase or DeclinePurchase, and an
 * approved one stays in a JSON file until the listener answers Complete or ConfirmPendingPurchase
 * is called. Building another store on that file therefore stands for a restart.
 */
#include "platform/store/sandbox_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../platform_test_support.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"

namespace plumbelle {
namespace {

using namespace plumbelle::testing;

// Records each callback so that tests can check counts and order after the frame has run. The
// answer field is what ProcessPurchase returns: leaving it at Complete finishes a purchase, while
// Pending keeps it unfinished.
struct RecordingListener final : IStoreListener {
  std::vector<StoreProduct> products;
  int initialized = 0;
  std::optional<InitializationFailureReason> initFailure;
  std::vector<StorePurchase> processed;
  std::vector<std::pair<std::string, PurchaseFailureReason>> failures;
  PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;

  void OnInitialized(const std::vector<StoreProduct>& p) override {
    products = p;
    ++initialized;
  }
  void OnInitializeFailed(InitializationFailureReason reason) override { initFailure = reason; }
  PurchaseProcessingResult ProcessPurchase(const StorePurchase& purchase) override {
    processed.push_back(purchase);
    return answer;
  }
  void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) override {
    failures.emplace_back(product.ProductId, reason);
  }
};

const std::vector<StoreProductDefinition> kProducts = {{"com.android.gems.small", 1.99},
                                                       {"com.android.gems.medium", 4.99}};

class SandboxStoreTest : public ::testing::Test {
 protected:
  // Each call builds a new store on the same file, so a later store sees what an earlier one left
  // on disk.
  std::unique_ptr<SandboxStore> MakeStore() {
    return std::make_unique<SandboxStore>(scheduler, clock, dir / "store_purchases.json");
  }
  // Runs the frame on which initialisation completes, so the returned store is ready to sell. The
  // listener is called again on later frames and has to outlive them.
  std::unique_ptr<SandboxStore> InitializedStore(RecordingListener& l) {
    auto s = MakeStore();
    s->Initialize(kProducts, l);
    Frame(scheduler);
    return s;
  }

  // Tests hold their stores as locals, which are destroyed before these members, so the scheduler
  // and clock outlast each store that was given them.
  TempDir dir;
  FakeClock clock;
  rx::Scheduler scheduler;
  RecordingListener listener;
};

TEST(StorePrice, LocalisedPriceTextIsMadeFromThePriceAndCurrency) {
  struct Case {
    double price;
    std::string currency;
    std::string text;
  };
  // Amounts are expected with two decimals, rounded or padded: 4.999 gives 5.00, 99.995 gives
  // 100.00 and 0.5 gives 0.50. A currency with a sign has it directly in front, while CHF is
  // written as its code and a space.
  const Case cases[] = {{1.99, "USD", "$1.99"}, {0.5, "EUR", "\u20AC0.50"},  {4.999, "GBP", "\u00A35.00"},
                        {2.5, "CHF", "CHF 2.50"}, {19, "USD", "$19.00"},     {0.0, "USD", "$0.00"},
                        {99.995, "USD", "$100.00"}};
  for (const auto& c : cases) EXPECT_EQ(FormatLocalizedPrice(c.price, c.currency), c.text) << c.price;
}

TEST_F(SandboxStoreTest, InitialisesOnALaterFrameWithPricedProducts) {
  auto store = MakeStore();
  // Four definitions go in and two products come out. The first keeps its price of 1.99 although
  // the same id returns with 9, and the other is listed but cannot be bought.
  store->Initialize({{"com.android.gems.small", 1.99}, {"", 3}, {"com.android.gems.small", 9}, {"broken", -1}},
                    listener);
  EXPECT_FALSE(store->IsInitialized());
  EXPECT_EQ(listener.initialized, 0);
  Frame(scheduler);
  EXPECT_TRUE(store->IsInitialized());
  ASSERT_EQ(listener.products.size(), 2u);
  EXPECT_EQ(listener.products[0].ProductId, "com.android.gems.small");
  EXPECT_EQ(listener.products[0].LocalizedPriceString, "$1.99");
  EXPECT_DOUBLE_EQ(listener.products[0].LocalizedPrice, 1.99);
  EXPECT_EQ(listener.products[0].IsoCurrencyCode, "USD");
  EXPECT_TRUE(listener.products[0].AvailableToPurchase);
  EXPECT_FALSE(listener.products[1].AvailableToPurchase);

  RecordingListener second;
  store->Initialize(kProducts, second);
  Frame(scheduler);
  EXPECT_EQ(second.initialized, 0) << "a second Initialize is ignored";
}

TEST_F(SandboxStoreTest, ApprovedPurchaseIsDeliveredWithAReceiptAndFinished) {
  auto store = InitializedStore(listener);
  // The approval is given from inside the hook, so the store has to accept being called back while
  // it is asking for a decision.
  store->SetDecisionHook([&](const StoreProduct& product) {
    EXPECT_EQ(product.ProductId, "com.android.gems.medium");
    store->ApprovePurchase();
  });
  store->InitiatePurchase("com.android.gems.medium");
  EXPECT_TRUE(listener.processed.empty()) << "never inside the call";
  Frame(scheduler);
  ASSERT_EQ(listener.processed.size(), 1u);
  const auto& purchase = listener.processed[0];
  EXPECT_EQ(purchase.ProductId, "com.android.gems.medium");
  EXPECT_EQ(purchase.PurchaseTimeUtc, clock.NowUtcSeconds());
  // The receipt is JSON within JSON: Payload is a string that holds an object, and the json field
  // of that object is again a string. Each level needs its own parse.
  const auto receipt = nlohmann::json::parse(purchase.Receipt);
  EXPECT_EQ(receipt["TransactionID"], purchase.TransactionId);
  const auto payload = nlohmann::json::parse(receipt["Payload"].get<std::string>());
  EXPECT_TRUE(payload["signature"].is_string());
  EXPECT_EQ(nlohmann::json::parse(payload["json"].get<std::string>())["productId"], "com.android.gems.medium");
  EXPECT_TRUE(store->UnfinishedPurchases().empty());
  // A fresh store reads the file, which shows that the finished purchase has left the disk as well
  // as the first store's memory.
  EXPECT_TRUE(MakeStore()->UnfinishedPurchases().empty());
}

TEST_F(SandboxStoreTest, RefusedPurchasesSayWhy) {
  auto store = InitializedStore(listener);
  store->InitiatePurchase("com.android.gems.unknown");
  store->InitiatePurchase("com.android.gems.small");  // waits for the player's answer
  store->InitiatePurchase("com.android.gems.medium");
  Frame(scheduler);
  // Refusing the medium product leaves the small one waiting; one purchase at a time can await an
  // answer.
  EXPECT_EQ(store->AwaitingDecision()->ProductId, "com.android.gems.small");
  EXPECT_TRUE(store->DeclinePurchase());
  EXPECT_FALSE(store->ApprovePurchase()) << "nothing waits any more";
  Frame(scheduler);
  using R = PurchaseFailureReason;
  // Order matters in this check. The unknown product and the second purchase are refused before
  // the player declines the first, so UserCancelled comes last.
  EXPECT_THAT(listener.failures,
              ::testing::ElementsAre(std::pair{std::string("com.android.gems.unknown"), R::ProductUnavailable},
                                     std::pair{std::string("com.android.gems.medium"), R::ExistingPurchasePending},
                                     std::pair{std::string("com.android.gems.small"), R::UserCancelled}));
  EXPECT_TRUE(listener.processed.empty());
}

TEST_F(SandboxStoreTest, UnfinishedPurchaseSurvivesARestartAndIsDeliveredAgain) {
  // With this answer the listener has seen the purchase but not finished it, so the store must
  // keep it and offer it again after a restart.
  listener.answer = PurchaseProcessingResult::Pending;
  std::string transaction;
  {
    auto store = InitializedStore(listener);
    store->InitiatePurchase("com.android.gems.small");
    store->ApprovePurchase();
    Frame(scheduler);
    ASSERT_EQ(listener.processed.size(), 1u);
    transaction = listener.processed[0].TransactionId;
    ASSERT_EQ(store->UnfinishedPurchases().size(), 1u);
  }
  // A separate listener keeps the second delivery apart from the first, whose receipt is still
  // needed for the comparison below.
  RecordingListener afterRestart;
  auto store = MakeStore();
  ASSERT_EQ(store->UnfinishedPurchases().size(), 1u);
  EXPECT_EQ(store->UnfinishedPurchases()[0].TransactionId, transaction);
  store->Initialize(kProducts, afterRestart);
  // This single frame both completes initialisation and delivers the purchase left over from the
  // earlier store.
  Frame(scheduler);
  EXPECT_EQ(afterRestart.initialized, 1);
  ASSERT_EQ(afterRestart.processed.size(), 1u);
  EXPECT_EQ(afterRestart.processed[0].TransactionId, transaction);
  EXPECT_EQ(afterRestart.processed[0].Receipt, listener.processed[0].Receipt);
  store->ConfirmPendingPurchase(transaction);
  EXPECT_TRUE(store->UnfinishedPurchases().empty());
  EXPECT_TRUE(MakeStore()->UnfinishedPurchases().empty());
}

TEST_F(SandboxStoreTest, PurchaseApprovedJustBeforeAStopIsNotLost) {
  {
    auto store = InitializedStore(listener);
    store->InitiatePurchase("com.android.gems.small");
    // No frame follows, so the listener has heard nothing yet. The approved purchase has to be in
    // the file by the time the store is gone, or the player's purchase would vanish.
    store->ApprovePurchase();
  }  // gone before the answer's frame
  RecordingListener afterRestart;
  auto store = MakeStore();
  store->Initialize(kProducts, afterRestart);
  Frame(scheduler);
  ASSERT_EQ(afterRestart.processed.size(), 1u);
  EXPECT_EQ(afterRestart.processed[0].ProductId, "com.android.gems.small");
  EXPECT_TRUE(store->UnfinishedPurchases().empty()) << "answered Complete, so finished";
  EXPECT_TRUE(listener.processed.empty());
}

TEST_F(SandboxStoreTest, UnavailableStoreFailsToInitialiseAndRefusesPurchases) {
  auto store = MakeStore();
  // Set before Initialize, so that the frame below reports this reason instead of a product list.
  store->SetUnavailable(InitializationFailureReason::PurchasingUnavailable);
  store->Initialize(kProducts, listener);
  Frame(scheduler);
  EXPECT_EQ(listener.initFailure, InitializationFailureReason::PurchasingUnavailable);
  EXPECT_FALSE(store->IsInitialized());
  store->InitiatePurchase("com.android.gems.small");
  Frame(scheduler);
  // A store that failed to initialise refuses the purchase without asking the player.
  EXPECT_FALSE(store->AwaitingDecision());
  ASSERT_EQ(listener.failures.size(), 1u);
  EXPECT_EQ(listener.failures[0].second, PurchaseFailureReason::PurchasingUnavailable);
}

TEST_F(SandboxStoreTest, DamagedPurchasesFileIsKeptAside) {
  WriteFile(dir / "store_purchases.json", "{\"unfinished\": [");
  LogCapture capture;
  auto store = MakeStore();
  EXPECT_TRUE(store->UnfinishedPurchases().empty());
  EXPECT_EQ(ReadFile(dir / ("store_purchases.json.damaged-" + std::to_string(clock.NowUtcSeconds()))),
            "{\"unfinished\": [");
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "store_purchases.json"));
}

TEST_F(SandboxStoreTest, AMalformedUnfinishedPurchaseIsKeptAsideAndTheSoundOnesStay) {
  // The second entry has a number where the product id should be text. The first loads normally,
  // and the kept copy holds the whole original text, so the rejected entry can still be looked up
  // there.
  const std::string text = R"({"unfinished": [{"product_id": "com.android.gems.small", "transaction_id": "t-1"},)"
                           R"( {"product_id": 7, "transaction_id": "t-2"}]})";
  WriteFile(dir / "store_purchases.json", text);
  LogCapture capture;
  auto store = MakeStore();
  ASSERT_EQ(store->UnfinishedPurchases().size(), 1u);
  EXPECT_EQ(ReadFile(dir / ("store_purchases.json.damaged-" + std::to_string(clock.NowUtcSeconds()))), text);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "malformed"));
  // The sound purchase is still there for the next start.
  EXPECT_EQ(MakeStore()->UnfinishedPurchases().size(), 1u);
}

TEST_F(SandboxStoreTest, ADeeplyNestedPurchasesFileIsKeptAsideNotACrash) {
  // The brackets balance, so the text is valid JSON 100,000 arrays deep. A reader that recurses
  // once per level could exhaust the stack, so the file has to be turned away like a damaged one.
  const std::string text = R"({"unfinished": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  WriteFile(dir / "store_purchases.json", text);
  auto store = MakeStore();
  EXPECT_TRUE(store->UnfinishedPurchases().empty());
  EXPECT_EQ(ReadFile(dir / ("store_purchases.json.damaged-" + std::to_string(clock.NowUtcSeconds()))), text);
}

}  // namespace
}  // namespace plumbelle
