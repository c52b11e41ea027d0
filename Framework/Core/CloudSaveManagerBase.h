#pragma once
// The optional cloud-save hook. The game ships without one; when a subclass exists and reports itself
// available, existence checks, reads and deletes go through it and saves go to it as well as to the local
// queue.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace sky {

class CloudSaveManagerBase : public sky::Component {
 public:
  static sky::Ref<CloudSaveManagerBase> instance;

  void Awake() override { instance = this; }

  virtual bool IsCloudSaveAvailable() = 0;
  virtual void LoadAll(bool force) = 0;
  virtual bool Exists(const std::string& name) = 0;
  virtual void Delete(const std::string& name) = 0;
  virtual std::vector<uint8_t> GetSaveData(const std::string& name) = 0;
  virtual void Save(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
  virtual sky::Routine InitialWait() = 0;
};

}  // namespace sky
