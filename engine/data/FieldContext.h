#pragma once
// What a field codec is given besides the value: where the value came from (for error messages), how to
// reach the objects of the template being built, and, when cloning, which copy stands for which original.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/data/Json.h"

namespace sky {

class GameObject;
class Object;

// Resolves object paths once the whole tree of a template exists. `assign` gets the object at the path and
// returns false with `problem` set when that object does not fit (a component reference to an object
// without the component).
class ObjectLinker {
 public:
  using Assign = std::function<bool(GameObject& target, std::string& problem)>;
  virtual ~ObjectLinker() = default;
  // `where` is the message prefix of the field that holds the reference.
  virtual void Defer(std::string path, Assign assign, std::string where) = 0;
};

// Reading one file. Messages read `<location>: field "<field path>": <problem>`, where the location names the
// file (and, in templates, the object and the component) and the field path runs through nested values
// ("skinPacks[1].skins[0].color").
class ReadContext {
 public:
  explicit ReadContext(std::string location, ObjectLinker* linker = nullptr)
      : location_(std::move(location)), linker_(linker) {}

  // Logs the problem at the current field and returns false, so codecs can `return context.Fail(...)`.
  bool Fail(std::string_view problem);
  [[nodiscard]] bool failed() const { return failed_; }
  // "<location>: field \"<path>\"", or the location alone outside any field.
  [[nodiscard]] std::string Where() const;
  [[nodiscard]] const std::string& location() const { return location_; }
  // Null outside templates (configuration assets cannot point at scene objects).
  [[nodiscard]] ObjectLinker* linker() const { return linker_; }

  // Scopes of the field path: a named field or member, or an element index.
  class FieldScope {
   public:
    FieldScope(ReadContext& context, std::string_view name);
    FieldScope(ReadContext& context, size_t index);
    ~FieldScope();
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

   private:
    ReadContext& context_;
    size_t previousLength_;
  };

 private:
  std::string location_;
  ObjectLinker* linker_;
  std::string fieldPath_;
  bool failed_ = false;
};

// Saving. Object references are written as paths relative to `root` ("." is the root itself); a reference
// that leaves the saved tree is written as null with a warning.
class WriteContext {
 public:
  explicit WriteContext(const GameObject* root = nullptr) : root_(root) {}
  [[nodiscard]] Json PathTo(const GameObject* target) const;

 private:
  const GameObject* root_;
};

// Cloning: originals inside the cloned tree map to their copies; references to anything else are kept.
class CloneContext {
 public:
  void Map(const Object* original, Object* copy) { copies_[original] = copy; }
  template <class T>
  [[nodiscard]] T* CopyOf(T* original) const {
    auto it = copies_.find(static_cast<const Object*>(original));
    return it == copies_.end() ? original : static_cast<T*>(it->second);
  }

 private:
  std::unordered_map<const Object*, Object*> copies_;
};

}  // namespace sky
