// The store-review prompt of desktop and web builds: they have no store to ask, so they open the project's
// page instead.
#pragma once

#include <functional>
#include <string>

#include "data/outside_apps.h"

namespace plumbelle {

class ProjectPageReview final : public IReviewService {
 public:
  ProjectPageReview(IUrlOpener& urls, std::string projectUrl) : _urls(urls), _url(std::move(projectUrl)) {}
  void RequestReviewFlow(std::function<void(ReviewErrorCode, const ReviewInfo&)> onDone) override {
    if (onDone) onDone(ReviewErrorCode::NoError, ReviewInfo{"project-page"});
  }
  void LaunchReviewFlow(const ReviewInfo& info) override;

 private:
  IUrlOpener& _urls;
  std::string _url;
};

}  // namespace plumbelle
