#pragma once

namespace sky {

// Base of every event class raised on the event bus. An event is identified by its class; an event with
// payload fields is raised with a payload object, an event without fields with none.
class IGameEvent {
 public:
  IGameEvent() = default;
  IGameEvent(const IGameEvent&) = default;
  IGameEvent& operator=(const IGameEvent&) = default;
  virtual ~IGameEvent() = default;
};

}  // namespace sky
