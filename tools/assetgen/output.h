// Where generated files go: writes PNG and WAV files under the output folder and lists them in the manifest.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "canvas.h"

namespace plumbelle::assetgen {

class Output {
 public:
  explicit Output(std::filesystem::path root);

  const std::filesystem::path& Root() const { return _root; }

  // Writes `picture` to <root>/<relative> and records it as `key` of `group`.
  void SavePicture(const Canvas& picture, const std::string& group, const std::string& key, const std::string& relative);
  // Records `key` of `group` now and draws and writes it on a worker thread at the next Flush. `draw` may
  // use what the caller keeps alive until then (recipes, the emoji font: its Render is thread-safe).
  void QueuePicture(const std::string& group, const std::string& key, const std::string& relative,
                    std::function<Canvas()> draw);
  // Runs every queued picture, spread over the machine's cores; rethrows the first failure.
  void Flush();
  void SaveBytes(const std::vector<unsigned char>& bytes, const std::string& group, const std::string& key,
                 const std::string& relative);
  void CopyFile(const std::filesystem::path& from, const std::string& group, const std::string& key,
                const std::string& relative);
  // Extra manifest values (for example the item sheet order).
  void SetValue(const std::string& name, nlohmann::ordered_json value);

  // Keys and relative paths recorded so far for a group, in the order they were written.
  std::vector<std::pair<std::string, std::string>> Entries(const std::string& group) const;

  // <root>/manifest.json, written last so its time stamp tells the build the whole set is complete.
  void WriteManifest() const;

 private:
  void Record(const std::string& group, const std::string& key, const std::string& relative);
  std::filesystem::path Prepare(const std::string& relative) const;

  struct Job {
    std::filesystem::path path;
    std::function<Canvas()> draw;
  };

  std::filesystem::path _root;
  nlohmann::ordered_json _manifest;
  std::vector<Job> _queue;
};

void WritePng(const Canvas& picture, const std::filesystem::path& path);

}  // namespace plumbelle::assetgen
