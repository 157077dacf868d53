/*
 * Names review error codes and, for the project-page service, answers a launch by opening the
 * stored URL.
 */
#include "platform/system/review.h"

#include "platform/system/external_apps.h"

namespace plumbelle {

const char* ReviewErrorName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::PlayStoreNotFound: return "PlayStoreNotFound";
    case ReviewErrorCode::NetworkError: return "NetworkError";
    case ReviewErrorCode::InvalidRequest: return "InvalidRequest";
    case ReviewErrorCode::InternalError: return "InternalError";
  }
  // Reached only by a value outside the enumerators listed above.
  return "Unknown";
}

void ProjectPageReview::LaunchReviewFlow(const ReviewInfo&) { _urls.OpenUrl(_url); }

}  // namespace plumbelle
