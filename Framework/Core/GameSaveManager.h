#pragma once
// The save queue: every save file is written through it, one file at a time, newest content only, each
// write preceded by a backup of the file's previous content and done as an atomic replace on the writer
// thread. Drain() writes everything still waiting, synchronously; the app calls it before quitting and before
// going to the background so no save is lost.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/services/AsyncFileWriter.h"

namespace sky {
template <class T>
class FieldTable;

namespace Internal {

struct SaveQueueElement {
  std::string name;
  std::vector<uint8_t> data;
};

class GameSaveManager : public sky::Component {
 public:
  static void Describe(sky::FieldTable<GameSaveManager>& fields);
  static constexpr size_t MAX_SAVE_QUEUE_SIZE = 50;
  static sky::Ref<GameSaveManager> instance;

  GameSaveManager();
  ~GameSaveManager() override;

  void Awake() override;
  void OnDestroy() override;
  // Going to the background may be the last thing the app does: everything waiting is written first.
  void OnApplicationPause(bool paused) override {
    if (paused) Drain();
  }
  void OnApplicationQuit() override { Drain(); }

  void Save(const std::string& name, std::vector<uint8_t> bytes);
  // Loading-queue step: starts the queue writer.
  void Init();
  // Writes every waiting file now (and waits for the one in flight).
  void Drain();

  [[nodiscard]] const std::deque<SaveQueueElement>& saveQueue() const { return saveQueue_; }
  // The newest bytes of `name` that are not on the disk yet (waiting or being written), if any: a load made
  // right after a save must read them, not the older file.
  [[nodiscard]] const std::vector<uint8_t>* PendingBytes(const std::string& name) const;
  [[nodiscard]] bool IsWriting() const { return inFlight_ != nullptr; }
  [[nodiscard]] sky::AsyncFileWriter& writer() { return *writer_; }

 private:
  sky::Routine WriteQueue();
  // Starts the write of the first waiting element; false when the queue is empty.
  bool StartNextWrite();
  void FinishWrite();

  std::deque<SaveQueueElement> saveQueue_;
  std::unique_ptr<sky::AsyncFileWriter> writer_;
  std::shared_ptr<sky::WriteTicket> inFlight_;
  std::string inFlightName_;
  std::vector<uint8_t> inFlightData_;
  bool writerStarted_ = false;

  // Puts Init in the loading queue under "Internal.GameSaveManager".
  void QueueInit();
};

}  // namespace Internal

}  // namespace sky
