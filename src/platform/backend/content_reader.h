// Reads the content directory the local backend serves: catalog/<version>.json, random_tables.json and
// title_data/<key>.json. Everything is checked on the way in; a missing or malformed file is an error that
// names the file, never a crash or a half-read answer.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/backend.h"

namespace plumbelle {

class ContentReader {
 public:
  explicit ContentReader(std::filesystem::path contentDirectory) : _root(std::move(contentDirectory)) {}

  BackendResult<std::vector<CatalogItem>> ReadCatalog(const std::string& version) const;
  BackendResult<RandomResultTables> ReadRandomTables(const std::vector<std::string>& tableIds) const;
  BackendResult<TitleData> ReadTitleData() const;

  const std::filesystem::path& Root() const { return _root; }

 private:
  BackendResult<RandomResultTables> ReadAllRandomTables() const;

  std::filesystem::path _root;
  // random_tables.json is asked for in batches; it is read and checked once, when it first reads well.
  mutable std::optional<RandomResultTables> _allRandomTables;
};

}  // namespace plumbelle
