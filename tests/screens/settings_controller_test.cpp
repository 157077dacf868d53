/*
 * Checks two services behind the settings screen: the address that opens a feedback mail, and the
 * store review request. The mail address is built from platform and version and compared whole,
 * with characters that need escaping. The review runs against a scripted service that answers at
 * once, so a success and a failure can each be played without a store.
 */
#include "screens/settings_controller.h"

#include <gtest/gtest.h>

#include "build_settings.h"
#include "engine/log/log.h"
#include "platform/system/external_apps.h"
#include "platform/system/review.h"

namespace plumbelle {
namespace {

TEST(FeedbackMailTest, SubjectAndBodyAreEscapedWithSpacesAsPercentTwenty) {
  struct Case {
    const char* platform;
    const char* version;
    const char* body;
  };
  for (const Case& c : {Case{"Android", "1.2.0", "platform%3A%20Android%2C%20version1.2.0"},
                        Case{"Web", "0.1 beta&x=1", "platform%3A%20Web%2C%20version0.1%20beta%26x%3D1"},
                        Case{"Linux", "1+2", "platform%3A%20Linux%2C%20version1%2B2"}}) {
    const std::string url = FeedbackMailUrl(c.platform, c.version);
    EXPECT_EQ(url, std::string("mailto:") + build::kSupportMail + "?subject=Plumbelle%20feedback&body=" + c.body);
    EXPECT_TRUE(IsOpenableUrl(url)) << url;
    // In a mailto address a '+' stands for itself and not for a space, so spaces have to be %20
    // and a real plus, as in "1+2", has to be %2B.
    EXPECT_EQ(url.find('+'), std::string::npos) << url;
  }
}

class ScriptedReview final : public IReviewService {
 public:
  // Counts constructions through made, which is how the test sees that two RateUs calls share one
  // service.
  explicit ScriptedReview(ReviewErrorCode answer, int* made) : _answer(answer) { ++*made; }
  void RequestReviewFlow(std::function<void(ReviewErrorCode, const ReviewInfo&)> onDone) override {
    onDone(_answer, ReviewInfo{"flow"});
  }
  void LaunchReviewFlow(const ReviewInfo&) override { ++launched; }
  // Static because StoreReview owns the service and the test holds no pointer to it. The count
  // outlives each instance, so it is reset before every answer.
  static inline int launched = 0;

 private:
  ReviewErrorCode _answer;
};

TEST(StoreReviewTest, TheServiceIsMadeOnceAFailedRequestIsOnlyLogged) {
  for (ReviewErrorCode answer : {ReviewErrorCode::NoError, ReviewErrorCode::NetworkError}) {
    int made = 0;
    ScriptedReview::launched = 0;
    StoreReview review([&] { return std::make_unique<ScriptedReview>(answer, &made); });
    LogCapture log;
    review.RateUs();
    review.RateUs();
    EXPECT_EQ(made, 1);
    if (answer == ReviewErrorCode::NoError) {
      // Both calls launch the flow, though the service was made once; after a failed request
      // neither does.
      EXPECT_EQ(ScriptedReview::launched, 2);
    } else {
      EXPECT_EQ(ScriptedReview::launched, 0);
      EXPECT_TRUE(log.Contains(LogLevel::Warning, "RATEUS NetworkError"));
    }
  }
}

}  // namespace
}  // namespace plumbelle
