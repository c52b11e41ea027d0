#pragma once
// Measures the level tool builds with. The bridge piece's are fixed by assets/Bridges/Piece.json (a step
// RISE high, RUN deep and BRIDGE_WIDTH wide, its origin at the front-bottom-centre); the rest is the look
// and the room a level needs.
#include <string_view>

namespace leveltool {

// ---- the bridge piece ---------------------------------------------------------------------------------
constexpr float RISE = 0.25f;
constexpr std::string_view RISE_TEXT = "0.25";
constexpr float RUN = 0.5f;
constexpr float BRIDGE_WIDTH = 2.0f;
constexpr const char* PIECE_TEMPLATE = "Bridges/Piece";
constexpr const char* GATE_TEMPLATE = "Bridges/Gate";

// ---- layers (assets/Physics/Layers.json) --------------------------------------------------------------
constexpr int LAYER_GROUND = 6;
constexpr int LAYER_BRIDGE_PIECE = 10;
constexpr int LAYER_TRIGGER = 13;

// ---- what a description may ask for ------------------------------------------------------------------
constexpr int MIN_PIECES = 2;
constexpr int MAX_PIECES = 40;
constexpr float MIN_STAGE_SIZE = 6;
constexpr float MAX_STAGE_SIZE = 80;
constexpr float MIN_PODIUM_SIZE = 8;
constexpr float MIN_AREA_SIZE = 1;
constexpr float MAX_OFFSET = 100;
constexpr float MIN_TURN_ANGLE = 5;
constexpr float MAX_TURN_ANGLE = 40;
constexpr float DEFAULT_TURN_ANGLE = 20;

// ---- islands ------------------------------------------------------------------------------------------
constexpr float ISLAND_TOP_THICKNESS = 0.5f;   // the grass or sand slab characters walk on
constexpr float ISLAND_SIDE_THICKNESS = 2.0f;  // the darker rock under it, drawn only
constexpr float ISLAND_SIDE_INSET = 0.2f;      // the slab overhangs the rock by this much
constexpr float PATCH_RAISE = 0.02f;           // a paved patch sits just above the slab, so both show
constexpr float PATCH_THICKNESS = 0.3f;

// ---- bridges on the islands ---------------------------------------------------------------------------
constexpr float BRIDGE_FOOT_INSET = 1.0f;  // piece 0 starts this far inside the lower stage's front edge
constexpr float START_BEHIND_FOOT = 1.0f;  // "Start" stands on the lower ground, in front of piece 0
constexpr float END_PAST_TOP = 0.5f;       // "End" stands on the upper ground, just past the gate
constexpr float GATE_TRIGGER_HEIGHT = 2.0f;
constexpr float GATE_TRIGGER_DEPTH = 0.5f;
constexpr float BRIDGE_CLEARANCE = 0.5f;  // free space on each side of a bridge
constexpr float FOOT_MARGIN = 0.5f;       // a bridge's foot keeps this far from the stage's side edges
// A turned bridge lands on a jetty of ground that reaches into the upper island.
constexpr float LANDING_WIDTH = 3.0f;
constexpr float LANDING_OVERLAP = 1.0f;
constexpr float LANDING_MIN_LENGTH = 2.5f;

// ---- markers ------------------------------------------------------------------------------------------
// The block grid's height above the ground: block models stand on their pivot, so they lie on the ground.
constexpr float SPAWN_AREA_HEIGHT = 0.0f;
constexpr float GRID_STEP = 2.0f;               // the game lays blocks on this grid
constexpr float GRID_HALF_WIDTH = 0.5f;         // and wants ground this far either side of a block (in x)
constexpr float MARKER_CLEARANCE = 2.0f;        // no block this close to a dummy or a decoration
constexpr float GRID_SIDE_MARGIN = 1.0f;        // first and last column from the side edges
constexpr float GRID_BACK_MARGIN_FIRST = 2.5f;  // behind the spawn row on the first stage
constexpr float GRID_BACK_MARGIN = 2.0f;        // room to arrive on the others
constexpr float GRID_FRONT_MARGIN = 1.5f;       // clear of the bridge feet
constexpr float SPAWN_ROW_FROM_BACK = 1.2f;
constexpr float SPAWN_SPACING = 2.0f;
constexpr int BLOCKS_PER_INPUT = 8;  // ground for at least this many blocks per character a stage takes

// ---- the podium ---------------------------------------------------------------------------------------
constexpr float PODIUM_BLOCKS_Z = 1.5f;  // from the podium island's centre, away from the arrival edge
constexpr float PODIUM_BLOCK_SIZE = 2.2f;
constexpr float PODIUM_BLOCK_SPACING = 2.4f;
constexpr float PODIUM_HEIGHTS[3] = {1.5f, 1.0f, 0.6f};  // first, second, third place

}  // namespace leveltool
