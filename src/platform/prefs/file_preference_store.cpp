// FilePreferenceStore: JSON in, JSON out, atomically.
#include "platform/prefs/file_preference_store.h"

#include <nlohmann/json.hpp>

#include "core/json_reader.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "platform/system/file_io.h"

namespace plumbelle {
using nlohmann::json;

FilePreferenceStore::FilePreferenceStore(std::filesystem::path file, const Clock& clock) : _path(std::move(file)) {
  Load(clock);
}

FilePreferenceStore::~FilePreferenceStore() {
  // Save tests _fileProtected before _dirty, so without this check a protected file would log an
  // error on exit even when nothing had changed.
  if (_dirty) Save();
}

void FilePreferenceStore::Load(const Clock& clock) {
  auto read = ReadTextFile(_path);
  // A missing file means empty preferences that may be saved later; _dirty stays false, so no file
  // appears until something changes.
  if (!read) {
    if (!read.Missing) {
      // Unreadable is not the same as damaged: leave the file alone and do not write over it.
      log::Error("Cannot read the preferences: " + read.Error);
      _fileProtected = true;
    }
    return;
  }
  auto parsed = ReadJson<json>(read.Text);
  json document = parsed ? std::move(*parsed.value) : json(json::value_t::discarded);
  // Valid JSON that is not an object, such as [1, 2], is handled as damaged too, since there are
  // no keys to read from it.
  if (document.is_discarded() || !document.is_object()) {
    std::filesystem::path movedTo;
    if (auto moved = MoveDamagedFileAside(_path, clock.NowUtcSeconds(), &movedTo); moved) {
      log::Error("The preferences file '" + _path.string() + "' is damaged; kept it as '" + movedTo.string() +
                 "' and started with empty preferences");
    } else {
      log::Error("The preferences file '" + _path.string() + "' is damaged and cannot be moved aside (" + moved.Error +
                 "); preferences will not be saved this run");
      _fileProtected = true;
    }
    return;
  }
  // Values go straight into _values and _isText, not through SetInt and SetString, which would
  // mark the store dirty for contents the file already has.
  for (const auto& [key, value] : document.items()) {
    // The test is on the JSON type, not the amount: 3 is taken, but 3.0 and true are skipped with
    // a warning.
    if (value.is_number_integer()) {
      _values.SetInt(key, value.get<std::int64_t>());
      _isText[key] = false;
    } else if (value.is_string()) {
      _values.SetString(key, value.get<std::string>());
      _isText[key] = true;
    } else {
      log::Warning("Preference \"" + key + "\" in '" + _path.string() +
                   "' is neither a whole number nor a text; "
                   "ignored");
    }
  }
}

void FilePreferenceStore::Changed() {
  // Set before Save, which returns without writing when the store is not dirty.
  _dirty = true;
  if (_autoSave) Save();
}

void FilePreferenceStore::SetInt(const std::string& key, std::int64_t value) {
  _values.SetInt(key, value);
  _isText[key] = false;
  Changed();
}

void FilePreferenceStore::SetString(const std::string& key, const std::string& value) {
  _values.SetString(key, value);
  _isText[key] = true;
  Changed();
}

void FilePreferenceStore::DeleteKey(const std::string& key) {
  _values.DeleteKey(key);
  _isText.erase(key);
  Changed();
}

void FilePreferenceStore::DeleteAll() {
  _values.DeleteAll();
  _isText.clear();
  Changed();
}

bool FilePreferenceStore::Save() {
  // Checked ahead of _dirty, so a protected store reports false even when there is nothing to
  // write.
  if (_fileProtected) {
    log::Error("Preferences not saved: '" + _path.string() + "' is kept as it was for inspection");
    return false;
  }
  if (!_dirty) return true;
  json document = json::object();
  // _isText doubles as the list of keys, so each setter and delete must change it together with
  // _values. A key left out here would vanish from the file, and a wrong kind would read the value
  // through the wrong getter.
  for (const auto& [key, isText] : _isText) {
    document[key] = isText ? json(_values.GetString(key)) : json(_values.GetInt(key));
  }
  if (auto written = AtomicWriteFile(_path, document.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
      !written) {
    // _dirty stays true after a failed write, so a later Save or the destructor tries again.
    log::Error("Cannot save the preferences: " + written.Error);
    return false;
  }
  _dirty = false;
  return true;
}

}  // namespace plumbelle
