/*
 * Tracks which field is being read so that errors can name it, and turns object pointers into
 * paths for saving. Field scopes share one path string in the read context, so they must end in
 * reverse order of creation. A reference is saved as a path only if that path leads from the root
 * back to the same object.
 */
#include "engine/data/FieldContext.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace sky {

bool ReadContext::Fail(std::string_view problem) {
  // Only the first problem is reported: later ones are usually knock-on effects of it.
  if (!failed_) Log::Error(Where() + ": " + std::string(problem));
  // Never cleared again, so one context logs at most one problem.
  failed_ = true;
  return false;
}

std::string ReadContext::Where() const {
  if (fieldPath_.empty()) return location_;
  return location_ + ": field \"" + fieldPath_ + "\"";
}

// The length is taken before appending, so the destructor removes the separator too: "color"
// inside "skins[0]" gives "skins[0].color", then the path is cut back to 8 characters.
ReadContext::FieldScope::FieldScope(ReadContext& context, std::string_view name)
    : context_(context), previousLength_(context.fieldPath_.size()) {
  if (!context_.fieldPath_.empty()) context_.fieldPath_ += '.';
  context_.fieldPath_ += name;
}

ReadContext::FieldScope::FieldScope(ReadContext& context, size_t index)
    : context_(context), previousLength_(context.fieldPath_.size()) {
  context_.fieldPath_ += '[';
  context_.fieldPath_ += std::to_string(index);
  context_.fieldPath_ += ']';
}

ReadContext::FieldScope::~FieldScope() {
  context_.fieldPath_.resize(previousLength_);
}

Json WriteContext::PathTo(const GameObject* target) const {
  if (target == nullptr) return nullptr;
  if (root_ == nullptr) {
    Log::Warning("An object reference to " + target->transform().Path() +
                 " cannot be saved outside a template; it is written as null");
    return nullptr;
  }
  if (target == root_) return ".";
  if (!target->transform().IsChildOf(root_->transform())) {
    Log::Warning("An object reference to " + target->transform().Path() + " leaves the saved tree of " +
                 root_->transform().Path() + "; it is written as null");
    return nullptr;
  }
  std::string path = target->name();
  // Stops below the root, whose own name is left out: B under A under the root becomes "A/B".
  for (const Transform* t = target->transform().parent(); t && t != &root_->transform(); t = t->parent())
    path = t->gameObject().name() + "/" + path;
  // A path finds the first child of each name, so a later sibling of the same name cannot be written.
  if (root_->transform().Find(path) != &target->transform()) {
    Log::Warning("An object reference to " + target->transform().Path() +
                 " is ambiguous (an earlier sibling has the same name); it is written as null");
    return nullptr;
  }
  return path;
}

}  // namespace sky
