// What the game asks of other apps, as it sees them: the browser and the mail client (privacy and terms pages,
// feedback), the clipboard and the store's review prompt. The platform implements these; the game only holds
// the interfaces.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace plumbelle {

class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  // Opens an http(s) or mailto URL in the player's app for it; false when refused or it could not start.
  virtual bool OpenUrl(const std::string& url) = 0;
};

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual std::string GetText() const = 0;
};

// "mailto:<address>?subject=…&body=…" with subject and body percent-encoded.
std::string MailtoUrl(const std::string& address, const std::string& subject, const std::string& body);

enum class ReviewErrorCode { NoError, PlayStoreNotFound, NetworkError, InvalidRequest, InternalError };
const char* ReviewErrorName(ReviewErrorCode code);

struct ReviewInfo {
  std::string flowId;
};

// The store-review prompt: a phone asks its store for an in-app review flow and launches it.
class IReviewService {
 public:
  virtual ~IReviewService() = default;
  // Answers on the main thread with NoError and the flow, or an error.
  virtual void RequestReviewFlow(std::function<void(ReviewErrorCode, const ReviewInfo&)> onDone) = 0;
  virtual void LaunchReviewFlow(const ReviewInfo& info) = 0;
};

// Where a legal page (terms of use, privacy policy) opens: a web address as it is; any other address names a
// page shipped in `contentDir`, opened as a file URL there.
std::string LegalPageUrl(const std::string& address, const std::filesystem::path& contentDir);

}  // namespace plumbelle
