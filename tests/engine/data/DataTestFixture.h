#pragma once
// An engine, a captured log and the fixture assets folder for each data test.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"

namespace sky::test {

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override { sky::Resources::SetRoot(SKYSTAIRS_SOURCE_DIR "/tests/engine/data/fixtures"); }
  void TearDown() override { sky::Resources::ClearCache(); }

  // The object at `path` below `root` ("" is the root itself); fails the test when absent.
  static sky::GameObject& At(sky::GameObject* root, const std::string& path) {
    EXPECT_NE(root, nullptr);
    if (path.empty()) return *root;
    sky::Transform* found = root->transform().Find(path);
    EXPECT_NE(found, nullptr) << "no object at " << path;
    return found ? found->gameObject() : *root;
  }
  template <class T>
  static T& Get(sky::GameObject* root, const std::string& path) {
    T* component = At(root, path).GetComponent<T>();
    EXPECT_NE(component, nullptr) << "no component at " << path;
    return *component;
  }

  [[nodiscard]] std::string Errors() const {
    std::string out;
    for (const sky::LogRecord& record : log.Records())
      if (record.level == sky::LogLevel::Error) out += record.message + "\n";
    return out;
  }

  sky::Engine engine;
  sky::CaptureLogSink log;
  sky::ScopedLogSink logScope{log};
};

}  // namespace sky::test
