#pragma once
// The marker on rewarded buttons: its own image on every store but Google Play, where its child "Text"
// shows instead.
#include "engine/core/Component.h"

namespace sky {

template <class T>
class FieldTable;

class AdIcon : public Component {
 public:
  static constexpr const char* TEXT_CHILD = "Text";

  static void Describe(FieldTable<AdIcon>& fields);
  void Awake() override;
};

}  // namespace sky
