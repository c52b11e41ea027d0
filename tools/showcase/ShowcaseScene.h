#pragma once
// A scene with every 3D feature of the renderer (and, when the UI toolkit provides it, every UI element), for
// eyeballing the look and for the render tests. Objects tests look at have fixed names and places.
namespace sky {

class Engine;

// Fills the engine's active scene.
void BuildShowcaseScene(Engine& engine);
// Adds the modules the showcase needs besides input and rendering (the UI module when the UI half is built
// in); call it after adding the input module.
void AddShowcaseModules(Engine& engine);

// Colours and places the render tests check.
namespace showcase {
inline constexpr float BACKGROUND[3] = {0.56f, 0.80f, 0.95f};
}

}  // namespace sky
