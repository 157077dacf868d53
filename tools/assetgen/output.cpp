// Writing generated files and the manifest that lists them.
#include "output.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <fstream>
#include <mutex>
#include <thread>
#include <stdexcept>

namespace plumbelle::assetgen {

// Writes asset files below one root folder and keeps the manifest that maps group and key to
// relative path. The immediate methods prepare the folder, write the file and then record it.
// Queued pictures are recorded at once but drawn later by Flush, whose threads touch only the job
// list and never the manifest. Flush therefore has to run before WriteManifest if the manifest is
// to list only files that exist.
void WritePng(const Canvas& picture, const std::filesystem::path& path) {
  std::vector<unsigned char> bytes = picture.ToRgba8();
  // The surface borrows the pixels instead of copying them, so bytes has to outlive it. A row
  // takes four bytes per pixel.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), picture.Width(), picture.Height(), 32,
                                                            picture.Width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) throw std::runtime_error(std::string("cannot make a surface: ") + SDL_GetError());
  const int result = IMG_SavePNG(surface, path.string().c_str());
  // Freed before the result is checked, so the throw below doesn't leak the surface.
  SDL_FreeSurface(surface);
  if (result != 0) throw std::runtime_error("cannot write " + path.string() + ": " + IMG_GetError());
}

Output::Output(std::filesystem::path root) : _root(std::move(root)) {
  std::filesystem::create_directories(_root);
  _manifest["version"] = 1;
}

std::filesystem::path Output::Prepare(const std::string& relative) const {
  const std::filesystem::path path = _root / relative;
  std::filesystem::create_directories(path.parent_path());
  return path;
}

void Output::Record(const std::string& group, const std::string& key, const std::string& relative) {
  // The group is created on first use. A repeated key throws and leaves the earlier entry in
  // place.
  auto& entries = _manifest[group];
  if (entries.contains(key)) throw std::runtime_error("two assets named " + group + "/" + key);
  entries[key] = relative;
}

void Output::SavePicture(const Canvas& picture, const std::string& group, const std::string& key,
                         const std::string& relative) {
  WritePng(picture, Prepare(relative));
  Record(group, key, relative);
}

void Output::QueuePicture(const std::string& group, const std::string& key, const std::string& relative,
                          std::function<Canvas()> draw) {
  // Recording here keeps manifest order equal to queue order, whichever thread finishes first, and
  // reports a duplicate name before anything is drawn.
  Record(group, key, relative);
  _queue.push_back({Prepare(relative), std::move(draw)});
}

void Output::Flush() {
  std::vector<Job> jobs = std::move(_queue);
  _queue.clear();
  std::atomic<size_t> next{0};
  std::mutex failureLock;
  std::exception_ptr failure;
  auto work = [&] {
    // The atomic counter hands each index to exactly one thread, so a slow picture doesn't hold up
    // the others.
    for (size_t i = next++; i < jobs.size(); i = next++) {
      try {
        WritePng(jobs[i].draw(), jobs[i].path);
      } catch (...) {
        // An exception leaving a thread function would end the program. It is kept for the caller
        // instead, and the remaining jobs still run.
        std::lock_guard<std::mutex> lock(failureLock);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
  // worker.
  const size_t workers = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 16);
  std::vector<std::thread> threads;
  // Counting starts at 1 because the calling thread works too: 3 jobs on 8 cores start 2 threads.
  for (size_t i = 1; i < std::min(workers, jobs.size()); i++) threads.emplace_back(work);
  work();
  for (auto& t : threads) t.join();
  if (failure) std::rethrow_exception(failure);
}

void Output::SaveBytes(const std::vector<unsigned char>& bytes, const std::string& group, const std::string& key,
                       const std::string& relative) {
  std::ofstream file(Prepare(relative), std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + (_root / relative).string());
  Record(group, key, relative);
}

void Output::CopyFile(const std::filesystem::path& from, const std::string& group, const std::string& key,
                      const std::string& relative) {
  std::filesystem::copy_file(from, Prepare(relative), std::filesystem::copy_options::overwrite_existing);
  Record(group, key, relative);
}

void Output::SetValue(const std::string& name, nlohmann::ordered_json value) { _manifest[name] = std::move(value); }

std::vector<std::pair<std::string, std::string>> Output::Entries(const std::string& group) const {
  std::vector<std::pair<std::string, std::string>> out;
  // A group without entries gives an empty list; indexing a const JSON object with a missing key
  // is not allowed.
  if (!_manifest.contains(group)) return out;
  for (const auto& [key, value] : _manifest[group].items()) out.emplace_back(key, value.get<std::string>());
  return out;
}

void Output::WriteManifest() const {
  const std::filesystem::path path = _root / "manifest.json";
  const std::filesystem::path temporary = _root / "manifest.json.tmp";
  {
    // The inner scope closes the file before the rename, so manifest.json is replaced only once
    // the new text has been written out.
    std::ofstream file(temporary);
    file << _manifest.dump(2) << '\n';
    if (!file) throw std::runtime_error("cannot write " + temporary.string());
  }
  std::filesystem::rename(temporary, path);
}

}  // namespace plumbelle::assetgen
