#pragma once
// Component and asset types the data tests load, clone and save.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/data/Registry.h"
#include "engine/tween/CurveCodec.h"

namespace sky::test {

enum class Mood { CALM = 0, ANGRY = 1, SLEEPY = 5 };
SKY_ENUM(Mood, {"CALM", Mood::CALM}, {"ANGRY", Mood::ANGRY}, {"SLEEPY", Mood::SLEEPY})

// An enum without names: read and written as numbers.
enum class Slot : uint8_t { FIRST = 0, SECOND = 1 };

class Spinner : public sky::Component {
 public:
  float speed = 1;
  sky::Vector3 axis{0, 1, 0};
  Mood mood = Mood::CALM;
  std::vector<int> steps;
  int awakeCount = 0;
  float speedAtAwake = -1;

  void Awake() override {
    ++awakeCount;
    speedAtAwake = speed;
  }
  static void Describe(sky::FieldTable<Spinner>& fields);
};

// Holds references of every kind; Awake records what it could see through them.
class Linker : public sky::Component {
 public:
  sky::Ref<sky::GameObject> target;
  sky::Ref<Spinner> spinner;
  std::vector<sky::Ref<sky::GameObject>> waypoints;
  sky::TemplateRef prefab;

  std::string targetNameAtAwake;
  float spinnerSpeedAtAwake = -1;
  bool targetActiveAtAwake = false;

  void Awake() override {
    targetNameAtAwake = target ? target->name() : "";
    targetActiveAtAwake = target && target->activeInHierarchy();
    spinnerSpeedAtAwake = spinner ? spinner->speed : -1;
  }
  static void Describe(sky::FieldTable<Linker>& fields);
};

// Derived component: the base's fields come first.
class FastSpinner : public Spinner {
 public:
  float boost = 2;
  static void Describe(sky::FieldTable<FastSpinner>& fields);
};

struct Skin {
  std::string id;
  sky::Color color;
  int price = 0;
  static void Describe(sky::FieldTable<Skin>& fields);
};

struct Palette {
  std::vector<sky::Color> colors;
  static void Describe(sky::FieldTable<Palette>& fields);
};

// A configuration asset with a field of every kind.
struct SampleConfig {
  bool flag = false;
  int count = 7;  // left out of the file: keeps this default
  int64_t big = 0;
  uint32_t mask = 0;
  float ratio = 0;
  double precise = 0;
  std::string title = "untitled";
  Mood mood = Mood::CALM;
  Slot slot = Slot::FIRST;
  sky::Vector2 size;
  sky::Vector3 offset;
  sky::Quaternion turn;
  sky::Color tint;
  sky::Color hexTint;
  std::vector<int> numbers;
  std::vector<bool> switches;
  std::vector<std::string> names;
  std::vector<Skin> skins;
  Skin featured;
  std::map<std::string, float> weights;
  sky::AnimationCurve ease;
  sky::TemplateRef prefab;
  sky::AssetRef<Palette> palette;
  static void Describe(sky::FieldTable<SampleConfig>& fields);
};

// Small struct for the value-syntax table.
struct Probe {
  bool flag = false;
  int number = 0;
  uint8_t small = 0;
  Mood mood = Mood::CALM;
  Slot slot = Slot::FIRST;
  sky::Color color;
  sky::Quaternion rotation;
  sky::Vector3 point;
  sky::AnimationCurve curve;
  sky::Ref<sky::GameObject> object;
  static void Describe(sky::FieldTable<Probe>& fields);
};

}  // namespace sky::test
