/*
 * Write queues a job and returns its ticket; Run, on the worker thread, takes jobs in order and
 * writes each one outside the lock. wake_ signals new work or shutdown to the worker, and idle_
 * signals a finished job to WaitIdle.
 */
#include "engine/services/AsyncFileWriter.h"

namespace sky {

// worker_ is the last member declared, so the mutex, queue and flags exist before the thread
// starts using them.
AsyncFileWriter::AsyncFileWriter() : worker_([this] { Run(); }) {}

AsyncFileWriter::~AsyncFileWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

std::shared_ptr<WriteTicket> AsyncFileWriter::Write(std::string path, Bytes bytes) {
  auto ticket = std::make_shared<WriteTicket>();
  ticket->path = std::move(path);
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(Job{ticket, std::move(bytes)});
  }
  wake_.notify_one();
  return ticket;
}

void AsyncFileWriter::WaitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void AsyncFileWriter::SetFaultInjection(std::function<bool(const std::string&)> beforeWrite) {
  std::lock_guard lock(mutex_);
  faultInjection_ = std::move(beforeWrite);
}

void AsyncFileWriter::Run() {
  for (;;) {
    Job job;
    std::function<bool(const std::string&)> fault;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // Queued jobs are finished even when stopping: they are saves the player expects to keep.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // Set under the same lock as the pop, or WaitIdle could see an empty queue while a job is
      // still being written.
      busy_ = true;
      fault = faultInjection_;
    }
    WriteTicket& ticket = *job.ticket;
    if (fault && !fault(ticket.path)) {
      ticket.error = "write interrupted";
      ticket.succeeded = false;
    } else {
      std::string error;
      bool ok = Files::WriteAtomic(ticket.path, job.bytes, &error);
      ticket.error = std::move(error);
      ticket.succeeded = ok;
    }
    // Set last: whoever sees done may read error and succeeded.
    ticket.done = true;
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
    }
    idle_.notify_all();
  }
}

}  // namespace sky
