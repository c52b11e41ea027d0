#pragma once
// Writes whole files on a worker thread, one at a time, each with Files::WriteAtomic. The main loop polls a
// ticket once per frame; nothing but the ticket's atomic flags crosses threads, and the bytes are owned by
// the job. Destroying the writer finishes every queued job first, so quitting never loses a save.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/services/Files.h"

namespace sky {

struct WriteTicket {
  std::string path;
  std::atomic<bool> done{false};
  std::atomic<bool> succeeded{false};
  std::string error;  // valid once done
};

class AsyncFileWriter {
 public:
  AsyncFileWriter();
  ~AsyncFileWriter();
  AsyncFileWriter(const AsyncFileWriter&) = delete;
  AsyncFileWriter& operator=(const AsyncFileWriter&) = delete;

  [[nodiscard]] std::shared_ptr<WriteTicket> Write(std::string path, Bytes bytes);
  // Blocks until every job submitted so far is done.
  void WaitIdle();

  // Tests only: called on the worker before each job; returning false abandons the job as a killed process
  // would (nothing renamed; the ticket reports failure).
  void SetFaultInjection(std::function<bool(const std::string& path)> beforeWrite);

 private:
  struct Job {
    std::shared_ptr<WriteTicket> ticket;
    Bytes bytes;
  };
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Job> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::function<bool(const std::string&)> faultInjection_;
  std::thread worker_;
};

}  // namespace sky
