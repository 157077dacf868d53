// Error texts and name checks shared by every backend.
#include "platform/backend/backend.h"

namespace plumbelle {

// WriteError sends these spellings and ReadError compares against them, so server and game must
// change them together.
const char* BackendErrorCodeName(BackendErrorCode code) {
  switch (code) {
    case BackendErrorCode::InvalidRequest:
      return "InvalidRequest";
    case BackendErrorCode::NotLoggedIn:
      return "NotLoggedIn";
    case BackendErrorCode::UnknownPlayer:
      return "UnknownPlayer";
    case BackendErrorCode::ContentUnavailable:
      return "ContentUnavailable";
    case BackendErrorCode::StorageFailure:
      return "StorageFailure";
    case BackendErrorCode::ServiceUnavailable:
      return "ServiceUnavailable";
  }
  return "Unknown";
}

std::string BackendError::Report() const { return std::string(BackendErrorCodeName(Code)) + ": " + Message; }

// ContentReader builds file names from accepted names. Dots and slashes are refused, so "../v1"
// fails while "v1" passes; 64 characters are allowed, 65 are not. The explicit ranges keep the
// check to ASCII whatever the locale.
bool IsPlainContentName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    const bool plain =
        (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

}  // namespace plumbelle
