/*
 * Gives references into vectors and swaps elements in place. Last requires a non-empty vector,
 * checked only by assert, and Swap requires both indices to be in range.
 */
#pragma once
// List helpers.
#include <cassert>
#include <utility>
#include <vector>

namespace sky {

namespace Utils {

class CCollection {
 public:
  template <class T>
  [[nodiscard]] static T& Last(std::vector<T>& items) {
    assert(!items.empty());
    return items.back();
  }
  template <class T>
  [[nodiscard]] static const T& Last(const std::vector<T>& items) {
    assert(!items.empty());
    return items.back();
  }
  template <class T>
  static void Swap(std::vector<T>& items, size_t i, size_t j) {
    std::swap(items[i], items[j]);
  }
};

}  // namespace Utils

}  // namespace sky
