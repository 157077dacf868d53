// AnalyticsManager: what each service hears, event by event.
#include "analytics/analytics_manager.h"

#include <charconv>
#include <cmath>

#include "engine/log/log.h"

namespace plumbelle {

namespace {

// Stands in for a service the app did not provide: it hears everything and keeps nothing.
class SilentSink final : public IAnalyticsSink {
 public:
  explicit SilentSink(AnalyticsService service) : _service(service) {}
  AnalyticsService Service() const override { return _service; }
  void Track(const std::string&, const AnalyticsParameters&) override {}

 private:
  AnalyticsService _service;
};

void FillIn(IAnalyticsSink*& sink, AnalyticsService service, const char* what) {
  if (sink) return;
  static SilentSink silent[] = {
      SilentSink(AnalyticsService::ProductAnalytics),     SilentSink(AnalyticsService::SecondAnalytics),
      SilentSink(AnalyticsService::ProgressionAnalytics), SilentSink(AnalyticsService::Attribution),
      SilentSink(AnalyticsService::SocialAppEvents),      SilentSink(AnalyticsService::CrashReporting)};
  log::Warning(std::string("Analytics: no ") + what + " service; its events are dropped");
  sink = &silent[static_cast<int>(service)];
}

// The shortest text that reads back as the same single-precision number ("1.99", not "1.99000001").
std::string FloatText(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, static_cast<float>(value));
  return std::string(text, result.ptr);
}

}  // namespace

AnalyticsManager::AnalyticsManager(AnalyticsSinks sinks, AnalyticsIds ids, bool isDebug)
    : _sinks(sinks), _ids(std::move(ids)), _isDebug(isDebug) {
  FillIn(_sinks.secondAnalytics, AnalyticsService::SecondAnalytics, "second analytics");
  FillIn(_sinks.productAnalytics, AnalyticsService::ProductAnalytics, "product analytics");
  FillIn(_sinks.progressionAnalytics, AnalyticsService::ProgressionAnalytics, "progression analytics");
  FillIn(_sinks.attribution, AnalyticsService::Attribution, "attribution");
  FillIn(_sinks.socialAppEvents, AnalyticsService::SocialAppEvents, "social app events");
  FillIn(_sinks.crashReporting, AnalyticsService::CrashReporting, "crash reporting");
}

void AnalyticsManager::Start() {
  _sinks.secondAnalytics->Track("initialize", {{"app_id", _ids.secondAnalyticsAppId}});
  _sinks.secondAnalytics->Track("allow_tracking", {{"allowed", std::int64_t{1}}});
  _sinks.progressionAnalytics->Track("initialize");
  if (!_isDebug) _sinks.attribution->Track("start", {{"app_id", _ids.attributionAppId}});
}

AnalyticsParameters AnalyticsManager::WithValues(const EventValues& values) {
  AnalyticsParameters parameters;
  parameters.reserve(values.size());
  for (const auto& value : values) {
    if (value.value) parameters.push_back({value.name, *value.value});
  }
  return parameters;
}

void AnalyticsManager::SetEventWith(const std::string& key) {
  _sinks.secondAnalytics->Track(key);
  DesignEvent(key);
  _sinks.productAnalytics->Track(key);
}

void AnalyticsManager::SetEventWithParams(const std::string& key, const EventValues& values) {
  const AnalyticsParameters parameters = WithValues(values);
  _sinks.secondAnalytics->Track(key, parameters);
  _sinks.productAnalytics->Track(key, parameters);
}

void AnalyticsManager::SetUserIdFromBackend(const std::string& id) {
  _sinks.productAnalytics->Track("initialize", {{"user_id", id}});
}

void AnalyticsManager::SetCrashReportingUserId(const std::string& id) {
  _sinks.crashReporting->Track("set_user_id", {{"id", id}});
}

void AnalyticsManager::SetCustomUserProperties(const AnalyticsParameters& userData) {
  _sinks.secondAnalytics->Track("log_enabled", {{"enabled", std::int64_t{0}}});
  _sinks.secondAnalytics->Track("user_data", userData);
}

void AnalyticsManager::DesignEvent(const std::string& name) {
  _sinks.progressionAnalytics->Track(name, {{"event_type", std::string("design")}});
}

void AnalyticsManager::ProgressionEvent(const std::string& name, const std::string& status) {
  _sinks.progressionAnalytics->Track(name, {{"event_type", std::string("progression")}, {"status", status}});
}

void AnalyticsManager::ActivateSocialApp() {
  if (!_socialInitialized) {
    _sinks.socialAppEvents->Track("initialize");
    _socialInitialized = true;
  }
  _sinks.socialAppEvents->Track("activate_app");
}

void AnalyticsManager::SocialLevelAchieved(std::int32_t level) {
  _sinks.socialAppEvents->Track("level_achieved", {{"level", std::int64_t{level}}});
}

void AnalyticsManager::SocialDayCompleted(const std::string& day) {
  _sinks.socialAppEvents->Track("achievement_unlocked", {{"day", day}});
}

void AnalyticsManager::AttributionEvent(const std::string& name,
                                        const std::vector<std::pair<std::string, std::string>>& values) {
  if (_isDebug) return;
  AnalyticsParameters parameters;
  for (const auto& [key, value] : values) parameters.push_back({key, value});
  _sinks.attribution->Track(name, parameters);
}

void AnalyticsManager::TrackPurchase(const PurchaseRevenue& purchase, bool firstPurchaseOnDevice) {
  if (_isDebug) return;
  _sinks.socialAppEvents->Track(
      "purchase", {{"amount", purchase.price}, {"currency", purchase.currency}, {"product_id", purchase.productId}});
  _sinks.productAnalytics->Track(
      "revenue", {{"product_id", purchase.productId}, {"quantity", std::int64_t{1}}, {"price", purchase.price}});
  _sinks.secondAnalytics->Track("in_app_purchase", {{"purchase_id", purchase.productId},
                                                    {"purchase_type", std::string("Gems")},
                                                    {"amount", std::int64_t{1}},
                                                    {"price", static_cast<std::int64_t>(purchase.price)},
                                                    {"currency", purchase.currency}});
  AttributionEvent(kAttributionPurchase, {{"af_currency", purchase.currency},
                                          {"af_revenue", FloatText(purchase.price)},
                                          {"af_quantity", "1"},
                                          {"SKU", purchase.productId},
                                          {"TRANSACTION_ID", purchase.transactionId}});
  if (firstPurchaseOnDevice) AttributionEvent(kUniquePayingUser);
  // Minor units rounded to the nearest cent: 1.99 is 199 cents, though 1.99 × 100 is just below 199.
  _sinks.progressionAnalytics->Track("business",
                                     {{"event_type", std::string("business")},
                                      {"currency", purchase.currency},
                                      {"amount", static_cast<std::int64_t>(std::llround(purchase.price * 100))},
                                      {"item_type", std::string("my_item_type")},
                                      {"item_id", purchase.productId},
                                      {"cart_type", std::string("my_cart_type")},
                                      {"receipt", purchase.receiptJson},
                                      {"signature", purchase.receiptSignature}});
}

std::string AnalyticsItemText(ElementKey key, std::int32_t level) {
  return std::string(ToString(key)) + "." + std::to_string(level);
}

}  // namespace plumbelle
