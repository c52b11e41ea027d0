/*
 * Holds the CPU side of off-screen pictures and a process-wide table from id to live object.
 * Construction enters the object and destruction takes it out, both under one mutex, so Find gives
 * null once the object is gone.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

namespace sky {
namespace {

constexpr int MAX_SIZE = 8192;

std::atomic<uint32_t> nextId{1};
std::mutex registryMutex;
std::unordered_map<uint32_t, RenderTexture*>& Registry() {
  static std::unordered_map<uint32_t, RenderTexture*> registry;
  return registry;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, bool depth)
    : id_(nextId++),
      width_(std::clamp(width, 1, MAX_SIZE)),
      height_(std::clamp(height, 1, MAX_SIZE)),
      depth_(depth) {
  std::lock_guard lock(registryMutex);
  Registry()[id_] = this;
}

RenderTexture::~RenderTexture() {
  std::lock_guard lock(registryMutex);
  Registry().erase(id_);
}

void RenderTexture::Resize(int width, int height) {
  width_ = std::clamp(width, 1, MAX_SIZE);
  height_ = std::clamp(height, 1, MAX_SIZE);
  // Moves on even when the clamped size is the same as before.
  ++version_;
}

void RenderTexture::RequestClear(Color color) {
  clearPending_ = true;
  clearColor_ = color;
}

bool RenderTexture::TakePendingClear(Color& color) {
  if (!clearPending_) return false;
  clearPending_ = false;
  color = clearColor_;
  return true;
}

RenderTexture* RenderTexture::Find(uint32_t id) {
  // The lock covers the lookup only; the caller must keep the object alive while using the
  // pointer.
  std::lock_guard lock(registryMutex);
  auto it = Registry().find(id);
  return it == Registry().end() ? nullptr : it->second;
}

}  // namespace sky
