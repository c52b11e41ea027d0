#pragma once
// Measures the level tool builds with. The bridge piece's are fixed by assets/Bridges/Piece.json (a step
// RISE high, RUN deep and BRIDGE_WIDTH wide, its origin at the front-bottom-centre); the rest is the look
// and the room a level needs.
#include <string_view>

namespace sky::leveltool {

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
constexpr float MIN_SPIN_PERIOD = 0.5f;
constexpr float MAX_SPIN_PERIOD = 60;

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

// The lane that shows where a bridge goes before it is built (assets/Materials/BridgeLane*.json).
constexpr const char* LANE_RAIL_MATERIAL = "Materials/BridgeLaneRail";
constexpr const char* LANE_MARK_MATERIAL = "Materials/BridgeLaneMark";
constexpr float LANE_RAIL_SIZE = 0.12f;   // the rails' square cross-section, just outside the steps
constexpr float LANE_RAIL_HEIGHT = 0.6f;  // above the steps' edge: a hand rail, clear of the blocks
constexpr float LANE_MARK_LENGTH = 2.0f;  // the painted strip in front of the foot
constexpr float LANE_MARK_THICKNESS = 0.02f;
constexpr float LANE_MARK_RAISE = 0.011f;  // just above the ground, so both show

// ---- ladder bridges -------------------------------------------------------------------------------------
// The rungs are pieces stacked RISE apart straight up from the foot, their front face at the foot; the
// climber hangs 0.68 in front of them, close enough for its building sphere to reach each rung before it
// passes it. They lean on a wall whose top is the upper ground.
constexpr float LADDER_WALL_Z = RUN;  // the wall's face, right behind the rungs
// Opponents climb on a navigation link from the ground in front of the rungs to the top of the wall, far
// enough in from its edge to land on the walkable mesh, and walk on over a second link.
constexpr float LADDER_LINK_FOOT_Z = -0.7f;
constexpr float LADDER_LINK_TOP_Z = 1.2f;
constexpr float LADDER_LINK_ON = 1.5f;
// The climber's gate trigger hangs above the top, where its building sphere reaches only once every rung is
// built (with one rung missing its feet stop RISE lower and the sphere stays 0.1 short).
constexpr float LADDER_CLIMBER_GATE_ABOVE_TOP = 0.85f;
constexpr float LADDER_CLIMBER_GATE_Z = -0.5f;  // centre, over the climber's head
constexpr float LADDER_CLIMBER_GATE_DEPTH = 1.2f;
// Opponents arrive on top of the wall; their gate trigger stands there.
constexpr float LADDER_ARRIVAL_GATE_Z = 1.2f;
constexpr float LADDER_ARRIVAL_GATE_DEPTH = 0.6f;
constexpr float LADDER_GATE_Z = 0.9f;          // the gate's posts, on the wall's edge
constexpr float LADDER_END_Z = 2.0f;           // "End", on the upper ground
constexpr float LADDER_FINAL_BLOCK_Z = 0.55f;  // the wall at the top edge, on once the ladder is passed
constexpr float LADDER_FINAL_BLOCK_HEIGHT = 3.0f;
constexpr const char* LADDER_TEMPLATE = "Props/Ladder";

// ---- elevators (assets/Props/Elevator.json) -----------------------------------------------------------
constexpr const char* ELEVATOR_TEMPLATE = "Props/Elevator";
constexpr float ELEVATOR_HALF_SIZE = 1.3f;    // the cabin's walls, from its centre
constexpr float ELEVATOR_FRONT_INSET = 1.6f;  // the cabin's centre from the stage's front edge
constexpr float ELEVATOR_TEMPLATE_RISE = 10;  // what the template is built for; a level moves its top parts
constexpr float ELEVATOR_SHAFT_OVER_TOP = 2.6f;
constexpr float ELEVATOR_DOOR_HEIGHT = 2.2f;
constexpr float ELEVATOR_EXIT_TRIGGER_Z = 2.2f;  // the landing past the top door

// ---- trampolines, slides, spinners, water --------------------------------------------------------------
constexpr const char* TRAMPOLINE_TEMPLATE = "Props/Trampoline";
constexpr float TRAMPOLINE_HALF_SIZE = 1.2f;
constexpr float TRAMPOLINE_LANDING_FROM_BACK = 3.0f;  // the jump lands this far inside the next island
constexpr const char* SLIDE_TEMPLATE = "Props/Slide";
// The slide starts on a deck SLIDE_DECK_HEIGHT up, reached by steps from behind; its chute runs forward
// down to the ground (assets/Props/Slide.json: the path drops the deck's height over SLIDE_RUN).
constexpr float SLIDE_DECK_HEIGHT = 1.25f;
constexpr float SLIDE_DECK_SIZE = 2.4f;
constexpr float SLIDE_STEP_WIDTH = 2.0f;
constexpr float SLIDE_RUN = 7.5f;
constexpr float SLIDE_RUNOUT_WIDTH = 2.4f;
constexpr const char* SPINNER_TEMPLATE = "Props/RotatingBlock";

// A power-up floats POWER_UP_HEIGHT above the ground, tilted towards the camera as the game's own are; it
// claims a square of ground around it (its trigger's reach and room to run through it).
constexpr const char* POWER_UP_TEMPLATE = "Pickups/PowerUp";
constexpr float POWER_UP_HEIGHT = 1.0f;
constexpr float POWER_UP_TILT = 35.0f;  // degrees about x
constexpr float POWER_UP_HALF_SIZE = 0.8f;
// The check's limit: higher than this over the ground, nobody running under a power-up touches it.
constexpr float POWER_UP_MAX_HEIGHT = 1.5f;
// Nearer than this to the dummy, a figure taking the power-up is knocked over.
constexpr float POWER_UP_DUMMY_CLEARANCE = 2.0f;
constexpr float SPINNER_REACH = 2.0f;      // half the arm
constexpr float SPINNER_CLEARANCE = 0.5f;  // from the island's edge
constexpr const char* WATER_TEMPLATE = "Props/Water";
constexpr float WATER_Y = -8;  // well below every island's rock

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
constexpr float PODIUM_NUMBER_SIZE = 1.0f;   // the place's number on each block, at most this tall
constexpr float PODIUM_NUMBER_LIFT = 0.02f;  // off the block's front face, so both show

}  // namespace sky::leveltool
