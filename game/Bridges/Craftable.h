#pragma once
// The base of anything built from pieces: where the pieces live and what they are made from. Template data
// only; the pieces themselves come with the level template.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/data/ResourceRef.h"

namespace sky {
class GameObject;
class Transform;
template <class T>
class FieldTable;

class Craftable : public sky::Component {
 public:
  sky::Ref<sky::GameObject> piecesParent;
  sky::TemplateRef pieceTemplate;

  static void Describe(sky::FieldTable<Craftable>& fields);
};

}  // namespace sky
