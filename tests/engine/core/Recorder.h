/*
 * Supplies a component that appends a "label.Call" line to a journal owned by the test. Several
 * recorders can share one journal, which then shows the order of calls across objects.
 */
#pragma once
// A component that writes every life-cycle call it receives into a shared journal.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace sky::test {

struct Journal {
  std::vector<std::string> lines;
  void Add(const std::string& line) { lines.push_back(line); }
  // Empties the journal as it returns it, so the next call gives just the lines added since.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class Recorder : public Component {
 public:
  Recorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
  void Awake() override { journal_.Add(label_ + ".Awake"); }
  void OnEnable() override { journal_.Add(label_ + ".OnEnable"); }
  void Start() override { journal_.Add(label_ + ".Start"); }
  void FixedUpdate() override {
    if (recordSteps) journal_.Add(label_ + ".FixedUpdate");
  }
  void Update() override {
    if (recordSteps) journal_.Add(label_ + ".Update");
    // Runs after the Update line is written, so whatever the callback records follows it.
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override {
    if (recordSteps) journal_.Add(label_ + ".LateUpdate");
  }
  void OnDisable() override { journal_.Add(label_ + ".OnDisable"); }
  void OnDestroy() override { journal_.Add(label_ + ".OnDestroy"); }

  bool recordSteps = true;
  std::function<void(Recorder&)> onUpdate;

 private:
  // Held by reference and still written in OnDestroy, so the journal must outlive the recorder.
  Journal& journal_;
  std::string label_;
};

}  // namespace sky::test
