// The store-review prompt behind an interface: a phone asks its store for an in-app review flow and launches
// it; desktop and web builds have no such prompt and open the project's page instead.
#pragma once

#include <functional>
#include <string>

namespace plumbelle {

class IUrlOpener;

enum class ReviewErrorCode { NoError, PlayStoreNotFound, NetworkError, InvalidRequest, InternalError };
const char* ReviewErrorName(ReviewErrorCode code);

struct ReviewInfo {
  std::string flowId;
};

class IReviewService {
 public:
  virtual ~IReviewService() = default;
  // Answers on the main thread with NoError and the flow, or an error.
  virtual void RequestReviewFlow(std::function<void(ReviewErrorCode, const ReviewInfo&)> onDone) = 0;
  virtual void LaunchReviewFlow(const ReviewInfo& info) = 0;
};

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
