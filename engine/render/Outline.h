#pragma once
// A coloured outline of constant screen width around the meshes of an object and its children: their
// surface pushed out along smoothed normals in screen space, drawn only outside the object's own silhouette.
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace sky {

template <class T>
class FieldTable;

enum class OutlineMode : uint8_t {
  OutlineVisible,  // only where the outline itself is not hidden by other geometry
  OutlineAll,      // also through geometry in front of it
};

class Outline : public Component {
 public:
  static void Describe(FieldTable<Outline>& fields);
  ~Outline() override;

  Color color = Color::White();
  float width = 4;  // pixels at the reference height of 1280; scaled with the screen height
  OutlineMode mode = OutlineMode::OutlineVisible;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace sky
