/*
 * Builds the command list lazily: the setters store the wanted state and raise stateChanged_, and
 * the next triangle opens a command if the last one does not match. State that is set but never
 * drawn with leaves no command behind.
 */
#include "engine/ui/DrawListBuilder.h"

namespace sky::ui {

void DrawListBuilder::Begin(DrawList2D& list) {
  list_ = &list;
  list_->Clear();
  state_ = State{};
  stateChanged_ = true;
}

void DrawListBuilder::SetClip(bool clipped, const Rect& clip) {
  // Unclipped state stores an empty rectangle, so a leftover one does not count as a change.
  Rect wanted = clipped ? clip : Rect{};
  if (state_.clipped == clipped && state_.clip == wanted) return;
  state_.clipped = clipped;
  state_.clip = wanted;
  stateChanged_ = true;
}

void DrawListBuilder::SetMaterial(UiMaterial material, const TextureRef& texture, float sdfSharpness) {
  // Sharpness is fixed at 1 outside SdfText, so other materials do not split into commands over a
  // value meant for text.
  float sharpness = material == UiMaterial::SdfText ? sdfSharpness : 1.0f;
  if (state_.material == material && state_.texture.image == texture.image &&
      state_.texture.renderTextureId == texture.renderTextureId && state_.sdfSharpness == sharpness)
    return;
  state_.material = material;
  state_.texture = texture;
  state_.sdfSharpness = sharpness;
  stateChanged_ = true;
}

bool DrawListBuilder::SameState(const UiDrawCommand& command, const State& state) {
  // Compares with the last command, not the last state: switching to another texture and back
  // without drawing continues the same command.
  return command.material == state.material && command.texture.image == state.texture.image &&
         command.texture.renderTextureId == state.texture.renderTextureId &&
         command.clipped == state.clipped && (!state.clipped || command.clip == state.clip) &&
         command.sdfSharpness == state.sdfSharpness;
}

void DrawListBuilder::StartCommandIfNeeded() {
  auto& commands = list_->commands;
  if (commands.empty() || !SameState(commands.back(), state_)) {
    UiDrawCommand command;
    command.material = state_.material;
    command.texture = state_.texture;
    // The command starts at the current end of the indices: after two quads that is 12.
    // AddTriangle then grows its indexCount.
    command.firstIndex = uint32_t(list_->indices.size());
    command.clipped = state_.clipped;
    command.clip = state_.clip;
    command.sdfSharpness = state_.sdfSharpness;
    commands.push_back(std::move(command));
  }
  stateChanged_ = false;
}

void DrawListBuilder::TransformVertices(uint32_t first, const Affine2D& m) {
  auto& vertices = list_->vertices;
  for (size_t i = first; i < vertices.size(); ++i)
    vertices[i].position = m.Apply(vertices[i].position);
}

}  // namespace sky::ui
