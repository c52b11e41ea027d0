#pragma once
// Base of everything that lives in a scene (objects and their components), and Ref<T>, the checked weak
// handle every stored reference goes through. A Ref reads as empty once its target has been destroyed, so a
// manager or a routine that outlives what it points at sees null instead of freed memory.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace sky {

class Object;

// Shared between an object and every Ref to it; the object clears `target` when it dies.
struct LifeToken {
  Object* target = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  [[nodiscard]] uint64_t InstanceId() const { return instanceId_; }
  [[nodiscard]] const std::shared_ptr<LifeToken>& Token() const { return token_; }
  // True from the Destroy call until the object is freed at the end of the frame.
  [[nodiscard]] bool IsDestroyRequested() const { return destroyRequested_; }
  // What the log prints for a record with this object as its context.
  [[nodiscard]] virtual std::string DescribeForLog() const = 0;

 protected:
  void MarkDestroyRequested() { destroyRequested_ = true; }

 private:
  friend class Engine;
  std::shared_ptr<LifeToken> token_;
  uint64_t instanceId_;
  bool destroyRequested_ = false;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: null converts implicitly, as for pointers
  Ref(T* target) : token_(target ? target->Token() : nullptr) {}  // NOLINT: pointers convert implicitly
  template <class U>
  requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : token_(other.Token()) {}  // NOLINT

  [[nodiscard]] T* Get() const {
    return token_ && token_->target ? static_cast<T*>(token_->target) : nullptr;
  }
  [[nodiscard]] T* operator->() const { return Get(); }
  [[nodiscard]] T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  [[nodiscard]] bool IsEmpty() const { return Get() == nullptr; }
  void Reset() { token_.reset(); }

  // Same target (two empty handles are equal, as two nulls are).
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const Object*>(Get()) == static_cast<const Object*>(other.Get());
  }
  bool operator==(const T* other) const { return Get() == other; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  [[nodiscard]] const std::shared_ptr<LifeToken>& Token() const { return token_; }

  // Checked downcast: empty when the target is not a U.
  template <class U>
  [[nodiscard]] Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(Get()));
  }

 private:
  std::shared_ptr<LifeToken> token_;
};

}  // namespace sky
