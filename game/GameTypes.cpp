/*
 * Pairs the component classes of the game with their names in a single pass, from level flow
 * through characters, blocks, pick-ups, props and camera to the ad adapter. Each pairing goes
 * through RequireComponentType, which takes the class as its template argument and the name as a
 * string. The function keeps no state, branches on nothing and returns nothing. The HUD's types
 * are not listed here: the last call hands over to RegisterGameUiTypes for them.
 */
#include "game/GameTypes.h"

#include "engine/data/ComponentRequirement.h"
#include "game/Ads/AdProviderInterface.h"
#include "game/Blocks/Block.h"
#include "game/Blocks/Collectible.h"
#include "game/Bridges/CraftPiece.h"
#include "game/Bridges/Craftable.h"
#include "game/Bridges/CraftableBridge.h"
#include "game/Bridges/Ladder.h"
#include "game/Camera/CameraController.h"
#include "game/Camera/EnvironmentController.h"
#include "game/Camera/LookAtCamera.h"
#include "game/Characters/Character.h"
#include "game/Characters/CharacterCollector.h"
#include "game/Characters/CharacterCraftor.h"
#include "game/Characters/NameLabels.h"
#include "game/Characters/NonPlayerCharacter.h"
#include "game/Characters/PlayerCharacter.h"
#include "game/Characters/RagdollController.h"
#include "game/Characters/StackSeeThrough.h"
#include "game/Characters/StickFigureModel.h"
#include "game/Flow/GameManager.h"
#include "game/Islands/LevelPool.h"
#include "game/Islands/LevelStage.h"
#include "game/Islands/NotCollectiblePlace.h"
#include "game/Islands/Podium.h"
#include "game/Islands/SpawnArea.h"
#include "game/Level/Dummy.h"
#include "game/Level/LevelGenerator.h"
#include "game/Level/OpponentPace.h"
#include "game/Looks/CharacterColorManager.h"
#include "game/Looks/SkinsMaterialManager.h"
#include "game/Pickups/GemController.h"
#include "game/Pickups/KeyController.h"
#include "game/Pickups/PowerUp.h"
#include "game/Props/Elevator.h"
#include "game/Props/RotatingBlock.h"
#include "game/Props/Slide.h"
#include "game/Props/Trampoline.h"
#include "game/Props/Water.h"
#include "game/UI/GameUiTypes.h"

namespace sky {

// The compiler checks the class in each line but not the string, so a misspelt name still builds.
// GameManager and StickFigureModel show the other end of the pairing: their .cpp files give
// SKY_COMPONENT the same class and the same string, so a rename has to touch both places.
void RegisterGameTypes() {
  // Level flow and building.
  sky::RequireComponentType<GameManager>("GameManager");
  sky::RequireComponentType<LevelGenerator>("LevelGenerator");
  sky::RequireComponentType<LevelPool>("LevelPool");
  sky::RequireComponentType<LevelStage>("LevelStage");
  sky::RequireComponentType<SpawnArea>("SpawnArea");
  sky::RequireComponentType<NotCollectiblePlace>("NotCollectiblePlace");
  sky::RequireComponentType<CharacterColorManager>("CharacterColorManager");
  sky::RequireComponentType<Podium>("Podium");
  sky::RequireComponentType<Dummy>("Dummy");
  // Characters.
  sky::RequireComponentType<Character>("Character");
  sky::RequireComponentType<PlayerCharacter>("PlayerCharacter");
  sky::RequireComponentType<NonPlayerCharacter>("NonPlayerCharacter");
  sky::RequireComponentType<RagdollController>("RagdollController");
  // StickFigureModel::FinishSkeleton also adds this one from code, to the "Headgear" object under
  // the head, and first looks whether it is there, so a cloned figure does not get a second.
  sky::RequireComponentType<NotBodyPart>("NotBodyPart");
  // Blocks and bridges.
  sky::RequireComponentType<Collectible>("Collectible");
  sky::RequireComponentType<Block>("Block");
  sky::RequireComponentType<CharacterCollector>("CharacterCollector");
  sky::RequireComponentType<Craftable>("Craftable");
  sky::RequireComponentType<CraftableBridge>("CraftableBridge");
  sky::RequireComponentType<CraftPiece>("CraftPiece");
  sky::RequireComponentType<CharacterCraftor>("CharacterCraftor");
  // Pick-ups.
  sky::RequireComponentType<PowerUp>("PowerUp");
  sky::RequireComponentType<GemController>("GemController");
  sky::RequireComponentType<KeyController>("KeyController");
  // Level props.
  sky::RequireComponentType<Ladder>("Ladder");
  sky::RequireComponentType<Elevator>("Elevator");
  sky::RequireComponentType<Slide>("Slide");
  sky::RequireComponentType<Trampoline>("Trampoline");
  sky::RequireComponentType<RotatingBlock>("RotatingBlock");
  sky::RequireComponentType<Water>("Water");
  // Camera, environment and looks.
  sky::RequireComponentType<CameraController>("CameraController");
  sky::RequireComponentType<EnvironmentController>("EnvironmentController");
  sky::RequireComponentType<LookAtCamera>("LookAtCamera");
  sky::RequireComponentType<StackSeeThrough>("StackSeeThrough");
  // The sky:: prefix makes no difference here, as the function already stands inside that
  // namespace.
  sky::RequireComponentType<sky::NameLabels>("NameLabels");
  sky::RequireComponentType<OpponentPace>("OpponentPace");
  sky::RequireComponentType<SkinsMaterialManager>("SkinsMaterialManager");
  // Its scale and ragdoll settings are read during Awake, so changing them afterwards does not
  // rebuild the figure. The ragdoll's masses are fixed then too: with the default ragdollMass of
  // 29 the hips, at a share of 0.15, get 4.35.
  sky::RequireComponentType<StickFigureModel>("StickFigureModel");
  // The ad network adapter.
  sky::RequireComponentType<sky::AdProviderInterface>("AdProviderInterface");
  // The HUD and its screens.
  RegisterGameUiTypes();
}

}  // namespace sky
