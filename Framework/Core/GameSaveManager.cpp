#include "Framework/Core/GameSaveManager.h"

#include "engine/data/Registry.h"

#include "Framework/Core/GameSave.h"
#include "Framework/Core/ResourceManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace sky {

namespace Internal {

SKY_COMPONENT(GameSaveManager, "GameSaveManager") {}

sky::Ref<GameSaveManager> GameSaveManager::instance;

GameSaveManager::GameSaveManager() : writer_(std::make_unique<sky::AsyncFileWriter>()) {}

GameSaveManager::~GameSaveManager() = default;

void GameSaveManager::Awake() {
  instance = this;
  saveQueue_.clear();
  QueueInit();
}

void GameSaveManager::OnDestroy() {
  // Quitting (or unloading the manager) must not lose what is still waiting.
  Drain();
}

void GameSaveManager::Save(const std::string& name, std::vector<uint8_t> bytes) {
  for (SaveQueueElement& element : saveQueue_) {
    if (element.name == name) {
      // Only the newest content of a file is written; the element keeps its place.
      element.data = std::move(bytes);
      return;
    }
  }
  if (saveQueue_.size() >= MAX_SAVE_QUEUE_SIZE) {
    sky::Log::Warning("Save queue full (" + std::to_string(MAX_SAVE_QUEUE_SIZE) + " files waiting): \"" +
                      name + "\" was not saved");
    return;
  }
  saveQueue_.push_back(SaveQueueElement{name, std::move(bytes)});
}

void GameSaveManager::Init() {
  if (writerStarted_) return;
  writerStarted_ = true;
  StartRoutine(WriteQueue());
}

sky::Routine GameSaveManager::WriteQueue() {
  for (;;) {
    if (inFlight_ && inFlight_->done) FinishWrite();
    // After a write completes the next one starts in the same frame, as a queue writer loop would.
    if (!inFlight_) StartNextWrite();
    co_await sky::NextFrame();
  }
}

bool GameSaveManager::StartNextWrite() {
  if (saveQueue_.empty()) return false;
  SaveQueueElement element = std::move(saveQueue_.front());
  saveQueue_.pop_front();
  if (!GameSave::CheckSavesDirectory()) {
    sky::Log::Error("Could not save \"" + element.name + "\": the saves folder is missing");
    return true;
  }
  // Backup first, then the records accept the new content, then the write: a kill at any point leaves a
  // main file or a backup that checks out.
  (void)GameSave::BeginWrite(element.name, element.data);
  inFlightName_ = element.name;
  inFlightData_ = element.data;
  inFlight_ = writer_->Write(GameSave::GetSaveFilePath(element.name), std::move(element.data));
  return true;
}

void GameSaveManager::FinishWrite() {
  if (!inFlight_) return;
  if (!inFlight_->succeeded) {
    sky::Log::Error("Could not save \"" + inFlightName_ + "\": " + inFlight_->error);
  }
  GameSave::FinishWrite(inFlightName_, inFlightData_, inFlight_->succeeded);
  inFlight_.reset();
  inFlightName_.clear();
  inFlightData_.clear();
}

const std::vector<uint8_t>* GameSaveManager::PendingBytes(const std::string& name) const {
  // The queue holds at most one element per file and is newer than the write in flight.
  for (const SaveQueueElement& element : saveQueue_)
    if (element.name == name) return &element.data;
  if (inFlight_ && inFlightName_ == name) return &inFlightData_;
  return nullptr;
}

void GameSaveManager::Drain() {
  // Bounded by the queue's size: each pass removes one element.
  for (size_t guard = 0; guard <= MAX_SAVE_QUEUE_SIZE + 1; ++guard) {
    if (inFlight_) {
      writer_->WaitIdle();
      FinishWrite();
    }
    if (!StartNextWrite()) break;
  }
  if (inFlight_) {
    writer_->WaitIdle();
    FinishWrite();
  }
}

}  // namespace Internal

namespace Internal {
void GameSaveManager::QueueInit() {
  ResourceManager::Queue([this] { Init(); }, "Internal.GameSaveManager");
}
}  // namespace Internal

}  // namespace sky
