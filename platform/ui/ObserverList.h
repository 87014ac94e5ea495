// The observers of one subject. An observer may add or remove observers,
// itself included, while it is being told of a change: one removed is not
// called again, one added is told of the next change.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

template <typename Subject>
class ObserverList {
 public:
  using Observer = std::function<void(const Subject&)>;

  int Add(Observer observer) {
    int token = next_++;
    entries_.emplace_back(token, std::move(observer));
    return token;
  }

  void Remove(int token) {
    for (auto& entry : entries_) {
      if (entry.first == token) entry.second = nullptr;
    }
    if (depth_ == 0) Compact();
  }

  void Notify(const Subject& subject) {
    ++depth_;
    // Indexes, not iterators: observers may add entries while we walk.
    for (size_t i = 0, count = entries_.size(); i < count; ++i) {
      if (entries_[i].second) {
        Observer observer = entries_[i].second;
        observer(subject);
      }
    }
    if (--depth_ == 0) Compact();
  }

 private:
  void Compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const auto& entry) { return !entry.second; }),
                   entries_.end());
  }

  std::vector<std::pair<int, Observer>> entries_;
  int next_ = 1;
  int depth_ = 0;
};

}  // namespace platform
