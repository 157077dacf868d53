/*
 * Opens the project's page through the URL opener, ignoring the review info.
 */
#include "platform/system/review.h"

#include "platform/system/external_apps.h"

namespace plumbelle {

void ProjectPageReview::LaunchReviewFlow(const ReviewInfo&) { _urls.OpenUrl(_url); }

}  // namespace plumbelle
