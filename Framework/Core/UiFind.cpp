/*
 * Tries the path as given, then walks the hierarchy breadth first, so that of several matches the
 * one nearest the root wins; null means nothing matched.
 */
#include "Framework/Core/UiFind.h"

#include <deque>

#include "engine/core/GameObject.h"

namespace sky {

namespace {

// A screen has a few hundred objects at most; a search past this is a runaway hierarchy.
constexpr size_t MAX_VISITED = 20000;

}  // namespace

Transform* FindDescendant(const Transform& root, std::string_view path) {
  if (Transform* direct = root.Find(path)) return direct;
  while (!path.empty() && path.front() == '/')
    path.remove_prefix(1);
  if (path.empty()) return nullptr;
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  // "Box/Text" splits into "Box" and "Text", while "Light" leaves the rest empty.
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  std::deque<const Transform*> queue(root.children().begin(), root.children().end());
  for (size_t visited = 0; !queue.empty() && visited < MAX_VISITED; ++visited) {
    const Transform* t = queue.front();
    queue.pop_front();
    if (t->gameObject().name() == first) {
      if (rest.empty()) return const_cast<Transform*>(t);
      // A "Box" without a "Text" below it does not end the search; its children are queued and a
      // later "Box" may still match.
      if (Transform* found = t->Find(rest)) return found;
    }
    queue.insert(queue.end(), t->children().begin(), t->children().end());
  }
  return nullptr;
}

}  // namespace sky
