// The device's preference store: integers and texts under keys. Game code reads and writes it through this
// interface; the file-backed store persists, the memory store serves tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace plumbelle {

class IPreferenceStore {
 public:
  virtual ~IPreferenceStore() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual std::int64_t GetInt(const std::string& key, std::int64_t defaultValue = 0) const = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
  virtual void SetInt(const std::string& key, std::int64_t value) = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  // Writes pending changes to lasting storage; true when they are safely there.
  virtual bool Save() = 0;
};

class MemoryPreferenceStore final : public IPreferenceStore {
 public:
  bool HasKey(const std::string& key) const override { return _ints.count(key) || _strings.count(key); }
  std::int64_t GetInt(const std::string& key, std::int64_t defaultValue = 0) const override {
    auto it = _ints.find(key);
    return it == _ints.end() ? defaultValue : it->second;
  }
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const override {
    auto it = _strings.find(key);
    return it == _strings.end() ? defaultValue : it->second;
  }
  void SetInt(const std::string& key, std::int64_t value) override {
    _strings.erase(key);
    _ints[key] = value;
  }
  void SetString(const std::string& key, const std::string& value) override {
    _ints.erase(key);
    _strings[key] = value;
  }
  void DeleteKey(const std::string& key) override {
    _ints.erase(key);
    _strings.erase(key);
  }
  void DeleteAll() override {
    _ints.clear();
    _strings.clear();
  }
  bool Save() override { return true; }

 private:
  std::map<std::string, std::int64_t> _ints;
  std::map<std::string, std::string> _strings;
};

}  // namespace plumbelle
