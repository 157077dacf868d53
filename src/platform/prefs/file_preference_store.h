// The preference store kept in a JSON file in the data directory ({"key": 1, "other": "text"}). Changes stay
// in memory until Save() (or at once with SetAutoSave(true)); the file is replaced atomically. A file that
// does not parse is kept aside as "<file>.damaged-<time>" and the store starts empty.
#pragma once

#include <filesystem>

#include "data/preference_store.h"

namespace plumbelle {

class Clock;

class FilePreferenceStore final : public IPreferenceStore {
 public:
  static constexpr const char* kFileName = "prefs.json";

  FilePreferenceStore(std::filesystem::path file, const Clock& clock);
  // Unsaved changes are written on the way out, as a clean exit should keep them.
  ~FilePreferenceStore() override;
  FilePreferenceStore(const FilePreferenceStore&) = delete;
  FilePreferenceStore& operator=(const FilePreferenceStore&) = delete;

  bool HasKey(const std::string& key) const override { return _values.HasKey(key); }
  std::int64_t GetInt(const std::string& key, std::int64_t defaultValue = 0) const override {
    return _values.GetInt(key, defaultValue);
  }
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const override {
    return _values.GetString(key, defaultValue);
  }
  void SetInt(const std::string& key, std::int64_t value) override;
  void SetString(const std::string& key, const std::string& value) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  bool Save() override;

  // When on, every change is written at once.
  void SetAutoSave(bool autoSave) { _autoSave = autoSave; }
  bool IsDirty() const { return _dirty; }
  const std::filesystem::path& Path() const { return _path; }

 private:
  void Load(const Clock& clock);
  void Changed();

  std::filesystem::path _path;
  MemoryPreferenceStore _values;
  std::map<std::string, bool> _isText;  // key -> kind, to write the file back in one pass
  bool _dirty = false;
  bool _autoSave = false;
  bool _fileProtected = false;  // a damaged file that could not be moved aside is never written over
};

}  // namespace plumbelle
