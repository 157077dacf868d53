// Records by id that remember the order they were added in and keep their addresses while the map grows,
// so links between records (an order's story) stay valid.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>

namespace plumbelle {

template <typename Record>
class RecordMap {
 public:
  using const_iterator = typename std::deque<Record>::const_iterator;

  // Adds the record under its id; false (and nothing added) when the id is already taken.
  bool Add(Record record) {
    if (_index.count(record.id)) return false;
    _index.emplace(record.id, _records.size());
    _records.push_back(std::move(record));
    return true;
  }
  const Record* Find(const std::string& id) const {
    const auto it = _index.find(id);
    return it == _index.end() ? nullptr : &_records[it->second];
  }
  Record* Find(const std::string& id) {
    const auto it = _index.find(id);
    return it == _index.end() ? nullptr : &_records[it->second];
  }
  bool Contains(const std::string& id) const { return _index.count(id) != 0; }
  void Clear() {
    _records.clear();
    _index.clear();
  }

  std::size_t size() const { return _records.size(); }
  bool empty() const { return _records.empty(); }
  const_iterator begin() const { return _records.begin(); }
  const_iterator end() const { return _records.end(); }
  // Mutable walk in insertion order, for linking.
  std::deque<Record>& Items() { return _records; }

 private:
  std::deque<Record> _records;
  std::unordered_map<std::string, std::size_t> _index;
};

}  // namespace plumbelle
