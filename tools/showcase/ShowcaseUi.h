#pragma once
// The UI half of the showcase scene: one screen that uses every element of the UI toolkit, for eyeballing
// and for the render tests that look at its pixels.
namespace sky {
class Engine;
}

// Builds the canvas "ShowcaseCanvas" in the active scene. Needs the engine's ui::UiModule for layout,
// events and drawing (without it the objects are built but nothing lays them out).
void BuildShowcaseUi(sky::Engine& engine);
