#pragma once
// The strip kept free for the banner: it goes away, for good, on a level set-up when ads or banner ads are
// off in the app configuration.
#include "engine/core/Component.h"

namespace sky {

template <class T>
class FieldTable;

class AdBar : public Component {
 public:
  static void Describe(FieldTable<AdBar>& fields);
  void Awake() override;

 private:
  void HideWhenBannersAreOff();
};

}  // namespace sky
