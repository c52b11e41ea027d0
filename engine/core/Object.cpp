/*
 * Gives each object an id, counting from 1, and nulls its shared token on destruction.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace sky {
namespace {
std::atomic<uint64_t> nextInstanceId{1};
}

Object::Object() : token_(std::make_shared<LifeToken>()), instanceId_(nextInstanceId++) {
  token_->target = this;
}

Object::~Object() {
  token_->target = nullptr;
}

}  // namespace sky
