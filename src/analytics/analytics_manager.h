// The game's one door to its six analytics services. Ordinary events go through the facade
// (SetEventWith / SetEventWithParams); revenue, attribution, level and day milestones have their own calls.
// Each service is an IAnalyticsSink; in debug builds the attribution service hears nothing and purchases are
// not tracked, while facade events still go out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analytics/analytics_sink.h"
#include "build_settings.h"
#include "core/element_key.h"

namespace plumbelle {

// The six services; each must outlive the manager. One left out is replaced by a silent one (with a warning).
struct AnalyticsSinks {
  IAnalyticsSink* secondAnalytics = nullptr;
  IAnalyticsSink* productAnalytics = nullptr;
  IAnalyticsSink* progressionAnalytics = nullptr;
  IAnalyticsSink* attribution = nullptr;
  IAnalyticsSink* socialAppEvents = nullptr;
  IAnalyticsSink* crashReporting = nullptr;
};

// Public identifiers the services start with. Secrets stay with the services' own set-up and never reach an
// event.
struct AnalyticsIds {
  std::string secondAnalyticsAppId;
  std::string attributionAppId;
};

// A facade parameter; a pair without a value is left out of the event.
struct EventValue {
  std::string name;
  std::optional<AnalyticsValue> value;
};
using EventValues = std::vector<EventValue>;

// A purchase as the store reported it, for the revenue calls.
struct PurchaseRevenue {
  std::string productId;
  std::string transactionId;
  double price = 0;
  std::string currency;
  std::string receiptJson;  // the purchase data as the store signed it
  std::string receiptSignature;
};

class AnalyticsManager {
 public:
  AnalyticsManager(AnalyticsSinks sinks, AnalyticsIds ids = {}, bool isDebug = build::kDebug);
  AnalyticsManager(const AnalyticsManager&) = delete;
  AnalyticsManager& operator=(const AnalyticsManager&) = delete;

  // While true, attribution events and purchase tracking stay home.
  bool IsDebug() const { return _isDebug; }

  // Start-up of the second analytics service (tracking allowed), the progression service and attribution.
  void Start();

  // --- Facade -----------------------------------------------------------------------------------------
  // Second analytics (custom event), progression analytics (design event) and product analytics (event).
  void SetEventWith(const std::string& key);
  // Second analytics and product analytics, with the pairs that carry a value, in their order.
  void SetEventWithParams(const std::string& key, const EventValues& values);
  // Product analytics starts with the player's id from the backend.
  void SetUserIdFromBackend(const std::string& id);
  // The player's id for crash reports.
  void SetCrashReportingUserId(const std::string& id);
  // Second analytics: its log off, the dictionary stored as the active user's data.
  void SetCustomUserProperties(const AnalyticsParameters& userData);

  // --- Progression analytics --------------------------------------------------------------------------
  void DesignEvent(const std::string& name);
  // "Task_" + number with status "Complete" for a finished order.
  void ProgressionEvent(const std::string& name, const std::string& status = "Complete");

  // --- Social app events ------------------------------------------------------------------------------
  // Reports an app activation; the first call initialises the SDK first.
  void ActivateSocialApp();
  void SocialLevelAchieved(std::int32_t level);
  void SocialDayCompleted(const std::string& day);

  // --- Attribution (silent in debug builds) -----------------------------------------------------------
  void AttributionEvent(const std::string& name, const std::vector<std::pair<std::string, std::string>>& values = {});

  // --- Purchase tracking (silent in debug builds) -----------------------------------------------------
  // Social purchase, product revenue, second-analytics in-app purchase, attribution purchase, "Unique_PU"
  // when this is the first tracked purchase on the device (the purchaser keeps that flag), then the
  // progression business event.
  void TrackPurchase(const PurchaseRevenue& purchase, bool firstPurchaseOnDevice);

  static constexpr const char* kAttributionPurchase = "af_purchase";
  static constexpr const char* kUniquePayingUser = "Unique_PU";

 private:
  static AnalyticsParameters WithValues(const EventValues& values);

  AnalyticsSinks _sinks;
  AnalyticsIds _ids;
  bool _isDebug;
  bool _socialInitialized = false;
};

// The item text of analytics parameters: the family name, a dot and the level ("Cafe.3").
std::string AnalyticsItemText(ElementKey key, std::int32_t level);

}  // namespace plumbelle
