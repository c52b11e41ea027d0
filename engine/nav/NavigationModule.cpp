#include "engine/nav/NavigationModule.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshLink.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/detail/DetourWorld.h"
#include "engine/nav/detail/NavAllocator.h"
#include "engine/nav/detail/RecastBake.h"

namespace sky {
namespace {

using detail::BakeBatch;
using detail::BakedPolygons;
using detail::DetourWorld;
using detail::Floats;
using detail::ToVector;

constexpr float INFINITE_DISTANCE = std::numeric_limits<float>::infinity();
// Closer than this to where it should stop, an agent has arrived.
constexpr float ARRIVAL_EPSILON = 0.01f;
// A transform further than this from where the agent left it was moved by someone else.
constexpr float MOVED_EPSILON = 1e-3f;
constexpr int MIN_CROWD_CAPACITY = 32;
// Detour's crowd gives every agent a corridor of this many polygons; longer paths are followed partially
// and replanned on the way.
constexpr int MAX_CORRIDOR_POLYS = 256;
constexpr float MIN_CROWD_RADIUS = 1.0f;
// Braking plans with this share of the acceleration, so that the crowd, which applies a new speed one step
// late, still has the rest in hand and does not overshoot.
constexpr float BRAKING_SHARE = 0.75f;
// Detour's crowd slows an agent down linearly within this many radii of its path's end.
constexpr float CROWD_SLOWDOWN_RADII = 2.0f;
// Detour's crowd starts its own link animation within this many radii of a link.
constexpr float CROWD_LINK_TRIGGER_RADII = 2.25f;

struct CrowdDeleter {
  void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

// Sources that disagree are baked for the safest agent on the finest grid.
NavMeshBuildSettings CombineSettings(const std::vector<NavMeshBuildSettings>& all) {
  NavMeshBuildSettings combined = all.front();
  for (const NavMeshBuildSettings& s : all) {
    combined.agentRadius = std::max(combined.agentRadius, s.agentRadius);
    combined.agentHeight = std::max(combined.agentHeight, s.agentHeight);
    combined.agentClimb = std::min(combined.agentClimb, s.agentClimb);
    combined.agentSlope = std::max(combined.agentSlope, s.agentSlope);  // each batch still marks its own
    combined.cellSize = std::min(combined.cellSize, s.cellSize);
    combined.cellHeight = std::min(combined.cellHeight, s.cellHeight);
    combined.minRegionArea = std::min(combined.minRegionArea, s.minRegionArea);
  }
  return combined;
}

dtCrowdAgentParams ParamsFor(const NavMeshAgent& agent) {
  dtCrowdAgentParams params{};
  params.radius = std::max(0.05f, agent.radius);
  params.height = std::max(0.1f, agent.height);
  params.maxAcceleration = std::max(0.0f, agent.acceleration);
  params.maxSpeed = std::max(0.0f, agent.speed);
  // Ranges as Detour's own demo tunes them: neighbours within 12 radii, shortcuts within 30.
  params.collisionQueryRange = params.radius * 12.0f;
  params.pathOptimizationRange = params.radius * 30.0f;
  params.separationWeight = 2.0f;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (agent.obstacleAvoidanceType != ObstacleAvoidanceType::None) {
    params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.obstacleAvoidanceType =
        static_cast<unsigned char>(static_cast<int>(agent.obstacleAvoidanceType) - 1);
  }
  return params;
}

// The four avoidance qualities (Low .. High) at indices 0..3: more velocity samples, better manoeuvres.
void SetUpAvoidance(dtCrowd& crowd) {
  struct Quality {
    unsigned char divisions, rings, depth;
  };
  constexpr Quality QUALITIES[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
  dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
  for (int i = 0; i < 4; ++i) {
    params.velBias = 0.5f;
    params.adaptiveDivs = QUALITIES[i].divisions;
    params.adaptiveRings = QUALITIES[i].rings;
    params.adaptiveDepth = QUALITIES[i].depth;
    crowd.setObstacleAvoidanceParams(i, &params);
  }
}

void StopMotion(dtCrowdAgent& crowdAgent) {
  dtVset(crowdAgent.dvel, 0, 0, 0);
  dtVset(crowdAgent.nvel, 0, 0, 0);
  dtVset(crowdAgent.vel, 0, 0, 0);
  crowdAgent.desiredSpeed = 0;
}

// Puts a crowd agent at a new spot, as Detour does when it adds one.
void Teleport(dtCrowdAgent& crowdAgent, dtPolyRef ref, Vector3 position) {
  crowdAgent.corridor.reset(ref, Floats(position));
  crowdAgent.boundary.reset();
  crowdAgent.partial = false;
  crowdAgent.topologyOptTime = 0;
  crowdAgent.targetReplanTime = 0;
  crowdAgent.nneis = 0;
  crowdAgent.ncorners = 0;
  StopMotion(crowdAgent);
  dtVcopy(crowdAgent.npos, Floats(position));
  crowdAgent.state = DT_CROWDAGENT_STATE_WALKING;
}

Vector3 FeetOf(const NavMeshAgent& agent) {
  return agent.transform().position() - Vector3::Up() * agent.baseOffset;
}

template <class T>
void EraseRef(std::vector<Ref<T>>& list, const T& item) {
  std::erase_if(list, [&](const Ref<T>& ref) { return ref.Get() == &item || ref.IsEmpty(); });
}

}  // namespace

struct NavigationModule::Impl {
  struct Source {
    uint64_t id = 0;
    NavMeshSource data;
  };

  std::vector<Source> sources;
  uint64_t nextSourceId = 1;
  bool sourcesChanged = false;
  bool linksChanged = false;
  std::unique_ptr<BakedPolygons> baked;
  std::unique_ptr<DetourWorld> world;
  std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
  int crowdCapacity = 0;
  float crowdRadius = 0;
  std::vector<Ref<NavMeshAgent>> agents;  // enabled agents, in the order they were enabled
  std::vector<Ref<NavMeshObstacle>> obstacles;
  std::vector<Ref<NavMeshLink>> links;
  std::vector<int> heldSlots;  // crowd slots of departed agents whose link animation still runs
  int bakes = 0;
  float bakeMilliseconds = 0;

  // ---- World ---------------------------------------------------------------------------------------------

  // Takes every agent and obstacle out of the crowd and frees it. Agents keep their destinations.
  void DropCrowd() {
    for (const Ref<NavMeshAgent>& ref : agents)
      if (NavMeshAgent* agent = ref.Get()) {
        agent->crowdIndex_ = -1;
        agent->onLink_ = false;
        agent->crowdAnimating_ = false;
      }
    for (const Ref<NavMeshObstacle>& ref : obstacles)
      if (NavMeshObstacle* obstacle = ref.Get()) obstacle->crowdIndex_ = -1;
    crowd.reset();
    heldSlots.clear();
    crowdCapacity = 0;
    crowdRadius = 0;
  }

  void FreeEverything() {
    DropCrowd();
    world.reset();
    baked.reset();
    sourcesChanged = false;
    linksChanged = false;
  }

  void Bake() {
    std::vector<NavMeshBuildSettings> settings;
    std::vector<BakeBatch> batches;
    for (const Source& source : sources) {
      settings.push_back(source.data.settings);
      batches.push_back({&source.data.geometry, source.data.settings.agentSlope});
    }
    const auto started = std::chrono::steady_clock::now();
    std::string error;
    baked = detail::BakePolygons(CombineSettings(settings), batches, error);
    bakeMilliseconds =
        std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count();
    ++bakes;
    if (!baked) Log::Error("navigation mesh bake failed: " + error);
  }

  void Relink() {
    std::vector<NavMeshLinkData> data;
    std::vector<NavMeshLink*> owners;
    for (const Ref<NavMeshLink>& ref : links) {
      NavMeshLink* link = ref.Get();
      if (!link || !link->isActiveAndEnabled()) continue;
      data.push_back(link->WorldData());
      owners.push_back(link);
    }
    std::vector<bool> connected;
    std::string error;
    world = DetourWorld::Create(*baked, data, connected, error);
    if (!world) Log::Error("navigation mesh could not be built: " + error);
    for (size_t i = 0; i < owners.size(); ++i) {
      owners[i]->connected_ = world && connected[i];
      if (world && !connected[i])
        Log::Warning("navigation link does not reach the mesh at both ends", owners[i]);
    }
  }

  bool EnsureBuilt() {
    if (sourcesChanged) {
      sourcesChanged = false;
      linksChanged = true;
      DropCrowd();
      world.reset();  // before the bake, so the old mesh is gone before the new one is made
      baked.reset();
      if (!sources.empty()) Bake();
    }
    if (linksChanged) {
      linksChanged = false;
      DropCrowd();
      world.reset();
      if (baked) Relink();
      if (world) EnsureCrowd();  // puts every enabled agent and obstacle onto the new mesh
    }
    return world != nullptr;
  }

  // A crowd large enough for every enabled agent and obstacle. False when there is no mesh or nobody to
  // move.
  bool EnsureCrowd() {
    if (!world) return false;
    int needed = 0;
    float radius = std::max(MIN_CROWD_RADIUS, world->settings().agentRadius);
    for (const Ref<NavMeshAgent>& ref : agents)
      if (NavMeshAgent* agent = ref.Get()) {
        ++needed;
        radius = std::max(radius, agent->radius);
      }
    for (const Ref<NavMeshObstacle>& ref : obstacles)
      if (NavMeshObstacle* obstacle = ref.Get()) {
        ++needed;
        radius = std::max(radius, obstacle->WorldRadius());
      }
    if (needed == 0) return false;
    needed += static_cast<int>(heldSlots.size());
    if (crowd && needed <= crowdCapacity && radius <= crowdRadius) return true;

    // Agents already walking keep their spot when the crowd grows.
    std::vector<std::pair<NavMeshAgent*, Vector3>> walking;
    for (const Ref<NavMeshAgent>& ref : agents)
      if (NavMeshAgent* agent = ref.Get(); agent && agent->crowdIndex_ >= 0)
        walking.emplace_back(agent, agent->meshPosition_);
    DropCrowd();

    // Headroom for agents that move to a fresh slot while an old one is held.
    int capacity = MIN_CROWD_CAPACITY;
    while (capacity < 2 * needed)
      capacity *= 2;
    crowd.reset(dtAllocCrowd());
    if (!crowd || !crowd->init(capacity, radius, &world->mesh())) {
      Log::Error("navigation crowd could not be created");
      crowd.reset();
      return false;
    }
    crowdCapacity = capacity;
    crowdRadius = radius;
    SetUpAvoidance(*crowd);
    *crowd->getEditableFilter(0) = world->filter();

    for (const Ref<NavMeshAgent>& ref : agents) {
      NavMeshAgent* agent = ref.Get();
      if (!agent) continue;
      auto it = std::find_if(walking.begin(), walking.end(), [&](const auto& w) { return w.first == agent; });
      PlaceAgent(*agent, it != walking.end() ? it->second : FeetOf(*agent), /*quiet=*/true);
    }
    for (const Ref<NavMeshObstacle>& ref : obstacles)
      if (NavMeshObstacle* obstacle = ref.Get()) PlaceObstacle(*obstacle);
    return true;
  }

  // ---- Agents --------------------------------------------------------------------------------------------

  bool PlaceAgent(NavMeshAgent& agent, Vector3 feet, bool quiet) {
    dtPolyRef ref = 0;
    Vector3 nearest;
    if (!world->FindNearest(feet, world->PointHalfExtents(), ref, nearest)) {
      if (!quiet && !agent.warnedOffMesh_) {
        Log::Warning("navigation agent is not close enough to the mesh", &agent);
        agent.warnedOffMesh_ = true;
      }
      return false;
    }
    const dtCrowdAgentParams params = ParamsFor(agent);
    const int index = crowd->addAgent(Floats(nearest), &params);
    if (index < 0) {
      Log::Error("navigation crowd is full", &agent);
      return false;
    }
    agent.crowdIndex_ = index;
    agent.onLink_ = false;
    agent.velocity_ = {};
    WriteTransform(agent, nearest);
    if (agent.hasDestination_) RequestTarget(agent);
    return true;
  }

  void RemoveFromCrowd(NavMeshAgent& agent) {
    if (agent.crowdIndex_ >= 0 && crowd) {
      // Detour keeps a link animation per slot and would play the rest of it on the next agent given that
      // slot; a slot whose own animation still runs is held until it ends.
      if (agent.crowdAnimating_) {
        crowd->resetMoveTarget(agent.crowdIndex_);
        // Shrunk to a point, the held slot hardly bothers the agents around it.
        dtCrowdAgentParams params = crowd->getAgent(agent.crowdIndex_)->params;
        params.radius = 0.01f;
        params.height = 0.01f;
        crowd->updateAgentParameters(agent.crowdIndex_, &params);
        heldSlots.push_back(agent.crowdIndex_);
      } else {
        crowd->removeAgent(agent.crowdIndex_);
      }
    }
    agent.crowdIndex_ = -1;
    agent.onLink_ = false;
    agent.crowdAnimating_ = false;
    agent.velocity_ = {};
  }

  // The destination is planned again at the agent's next step (after a teleport or on a new mesh).
  void RequestTarget(NavMeshAgent& agent) {
    agent.needsPlan_ = true;
    agent.remaining_ = INFINITE_DISTANCE;
  }

  // Plans the whole path now and hands the crowd the finished corridor, as its own request handling would
  // after a complete search. Doing it here, before the crowd's update, means the corners of a new path are
  // known before the crowd moves: a link right at the agent's feet is seen and crossed at the agent's speed
  // instead of by Detour's own animation.
  void PlanPath(NavMeshAgent& agent, dtCrowdAgent& crowdAgent) {
    agent.needsPlan_ = false;
    agent.pathPending_ = false;
    dtPolyRef targetRef = 0;
    Vector3 target;
    dtPolyRef path[MAX_CORRIDOR_POLYS];
    int pathCount = 0;
    const dtPolyRef startRef = crowdAgent.corridor.getFirstPoly();
    dtStatus status = DT_FAILURE;
    if (startRef && world->FindNearest(agent.target_, world->PointHalfExtents(), targetRef, target))
      status = world->query().findPath(startRef, targetRef, crowdAgent.corridor.getPos(), Floats(target),
                                       &world->filter(), path, &pathCount, MAX_CORRIDOR_POLYS);
    if (dtStatusFailed(status) || pathCount == 0) {
      crowd->resetMoveTarget(agent.crowdIndex_);
      crowdAgent.targetState = DT_CROWDAGENT_TARGET_FAILED;
      agent.pathValid_ = false;
      agent.remaining_ = INFINITE_DISTANCE;
      return;
    }
    const bool partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || path[pathCount - 1] != targetRef;
    Vector3 end = target;
    float closest[3];
    if (partial && dtStatusSucceed(world->query().closestPointOnPoly(path[pathCount - 1], Floats(target),
                                                                     closest, nullptr)))
      end = ToVector(closest);
    crowdAgent.corridor.setCorridor(Floats(end), path, pathCount);
    crowdAgent.boundary.reset();
    crowdAgent.partial = partial;
    crowdAgent.targetRef = targetRef;
    dtVcopy(crowdAgent.targetPos, Floats(target));
    crowdAgent.targetPathqRef = DT_PATHQ_INVALID;
    crowdAgent.targetReplan = false;
    crowdAgent.targetReplanTime = 0;
    crowdAgent.targetState = DT_CROWDAGENT_TARGET_VALID;
    agent.target_ = target;
    agent.pathValid_ = true;
    agent.pathPartial_ = partial;
    agent.remaining_ =
        world->StraightPathLength(ToVector(crowdAgent.corridor.getPos()), end, path, pathCount);
  }

  void ClearPath(NavMeshAgent& agent) {
    agent.hasDestination_ = false;
    agent.needsPlan_ = false;
    agent.pathPending_ = false;
    agent.pathValid_ = false;
    agent.pathPartial_ = false;
    agent.remaining_ = 0;
    if (agent.crowdIndex_ >= 0 && crowd) crowd->resetMoveTarget(agent.crowdIndex_);
  }

  void WriteTransform(NavMeshAgent& agent, Vector3 meshPosition) {
    agent.meshPosition_ = meshPosition;
    if (!agent.updatePosition) return;
    agent.transform().SetPosition(meshPosition + Vector3::Up() * agent.baseOffset);
    agent.lastWritten_ = agent.transform().position();
    agent.wroteTransform_ = true;
  }

  // Puts an agent in the crowd at a new spot on the mesh, keeping its destination.
  void MoveAgentTo(NavMeshAgent& agent, dtPolyRef ref, Vector3 nearest) {
    if (agent.crowdAnimating_) {
      // Detour's animation would keep moving the slot: leave it behind and take a fresh one.
      RemoveFromCrowd(agent);
      PlaceAgent(agent, nearest, /*quiet=*/true);
      return;
    }
    agent.onLink_ = false;
    Teleport(*crowd->getEditableAgent(agent.crowdIndex_), ref, nearest);
    agent.velocity_ = {};
    WriteTransform(agent, nearest);
    if (agent.hasDestination_)
      RequestTarget(agent);
    else
      crowd->resetMoveTarget(agent.crowdIndex_);
  }

  // Someone else moved the object: the agent goes where it now stands and carries on; off the mesh, it
  // leaves the crowd until its object is back near the mesh. False when the agent was moved (nothing more
  // to prepare this step).
  bool FollowExternalMove(NavMeshAgent& agent) {
    if (!agent.updatePosition || !agent.wroteTransform_) return true;
    const Vector3 now = agent.transform().position();
    if ((now - agent.lastWritten_).SqrMagnitude() <= MOVED_EPSILON * MOVED_EPSILON) return true;
    agent.lastWritten_ = now;
    dtPolyRef ref = 0;
    Vector3 nearest;
    if (world->FindNearest(now - Vector3::Up() * agent.baseOffset, world->PointHalfExtents(), ref, nearest))
      MoveAgentTo(agent, ref, nearest);
    else
      RemoveFromCrowd(agent);
    return false;
  }

  bool StartLink(NavMeshAgent& agent, dtCrowdAgent& crowdAgent, dtPolyRef linkRef) {
    dtPolyRef refs[2];
    float start[3], end[3];
    if (!crowdAgent.corridor.moveOverOffmeshConnection(linkRef, refs, start, end, &world->query()))
      return false;
    agent.onLink_ = true;
    agent.linkFrom_ = ToVector(crowdAgent.npos);
    agent.linkStart_ = ToVector(start);
    agent.linkEnd_ = ToVector(end);
    agent.linkTravelled_ = 0;
    // Off-mesh, Detour's crowd leaves the agent alone (no steering, no collisions) but still lets the others
    // see it; with no animation of its own running, it stays that way until the crossing ends below.
    crowdAgent.state = DT_CROWDAGENT_STATE_OFFMESH;
    crowdAgent.ncorners = 0;
    crowdAgent.nneis = 0;
    StopMotion(crowdAgent);
    return true;
  }

  // Crossing a link in a straight line at the agent's speed: first to the link's start, then to its end
  // (Detour's own animation would take a fixed share of time over the horizontal distance only, which makes
  // a ladder a jump).
  void AdvanceLink(NavMeshAgent& agent, dtCrowdAgent& crowdAgent, float dt) {
    const float approach = Vector3::Distance(agent.linkFrom_, agent.linkStart_);
    const float across = Vector3::Distance(agent.linkStart_, agent.linkEnd_);
    const float total = approach + across;
    const float speed = agent.stopped_ ? 0.0f : std::max(0.0f, agent.speed);
    agent.linkTravelled_ = std::min(total, agent.linkTravelled_ + speed * dt);
    Vector3 position, direction;
    if (agent.linkTravelled_ < approach) {
      position = Vector3::Lerp(agent.linkFrom_, agent.linkStart_, agent.linkTravelled_ / approach);
      direction = (agent.linkStart_ - agent.linkFrom_).Normalized();
    } else {
      const float t = across > 0 ? (agent.linkTravelled_ - approach) / across : 1.0f;
      position = Vector3::Lerp(agent.linkStart_, agent.linkEnd_, t);
      direction = (agent.linkEnd_ - agent.linkStart_).Normalized();
    }
    agent.meshPosition_ = position;
    dtVcopy(crowdAgent.npos, Floats(position));
    if (agent.linkTravelled_ >= total) {
      if (agent.crowdAnimating_) {
        // Detour's animation outlasts ours (it was started while the agent was braking): walk on from a
        // fresh slot and leave the old one to it.
        const Vector3 landing = agent.linkEnd_;
        RemoveFromCrowd(agent);
        PlaceAgent(agent, landing, /*quiet=*/true);
        return;
      }
      // Landed: the corridor already starts beyond the link.
      agent.onLink_ = false;
      agent.velocity_ = {};
      dtVcopy(crowdAgent.npos, Floats(agent.linkEnd_));
      StopMotion(crowdAgent);
      crowdAgent.state = DT_CROWDAGENT_STATE_WALKING;
      return;
    }
    agent.velocity_ = direction * speed;
    crowdAgent.state = DT_CROWDAGENT_STATE_OFFMESH;    // Detour's animation, if one ran, has set it walking
    dtVcopy(crowdAgent.vel, Floats(agent.velocity_));  // lets the others avoid it
    dtVcopy(crowdAgent.dvel, Floats(agent.velocity_));
  }

  // Before the crowd moves: follow outside moves, cross links, and set the speed the agent may have now.
  void PrepareAgent(NavMeshAgent& agent, float dt) {
    if (!FollowExternalMove(agent)) return;
    dtCrowdAgent& crowdAgent = *crowd->getEditableAgent(agent.crowdIndex_);
    agent.stepStart_ = ToVector(crowdAgent.npos);
    if (agent.needsPlan_ && agent.hasDestination_) PlanPath(agent, crowdAgent);
    if (agent.onLink_) {
      AdvanceLink(agent, crowdAgent, dt);
      return;
    }
    if (crowdAgent.state != DT_CROWDAGENT_STATE_WALKING) return;

    // The corners ahead, exactly as the crowd is about to see them.
    float cornerVerts[DT_CROWDAGENT_MAX_CORNERS * 3];
    unsigned char cornerFlags[DT_CROWDAGENT_MAX_CORNERS];
    dtPolyRef cornerPolys[DT_CROWDAGENT_MAX_CORNERS];
    int cornerCount = 0;
    const unsigned char targetState = crowdAgent.targetState;
    if (agent.hasDestination_ && targetState != DT_CROWDAGENT_TARGET_NONE &&
        targetState != DT_CROWDAGENT_TARGET_FAILED && targetState != DT_CROWDAGENT_TARGET_VELOCITY)
      cornerCount =
          crowdAgent.corridor.findCorners(cornerVerts, cornerFlags, cornerPolys, DT_CROWDAGENT_MAX_CORNERS,
                                          &world->query(), &world->filter());
    const float* lastCorner = cornerCount > 0 ? &cornerVerts[(cornerCount - 1) * 3] : nullptr;
    const unsigned char lastFlags = cornerCount > 0 ? cornerFlags[cornerCount - 1] : 0;

    dtCrowdAgentParams params = ParamsFor(agent);
    // Take a link ahead a little before the crowd would, so that the crossing is ours.
    if (lastCorner && (lastFlags & DT_STRAIGHTPATH_OFFMESH_CONNECTION) && !agent.stopped_) {
      const float trigger = params.radius * CROWD_LINK_TRIGGER_RADII + params.maxSpeed * dt + 0.01f;
      if (dtVdist2DSqr(crowdAgent.npos, lastCorner) < trigger * trigger &&
          StartLink(agent, crowdAgent, cornerPolys[cornerCount - 1]))
        return;
    }

    // Braking: v = sqrt(2 b d) reaches zero exactly `stoppingDistance` short of the end. The crowd scales
    // the speed down by (distance to the end / two radii) near the end; dividing by that factor (capped)
    // keeps the braking curve ours.
    float maxSpeed = agent.stopped_ ? 0.0f : params.maxSpeed;
    if (!agent.stopped_ && agent.hasDestination_ && std::isfinite(agent.remaining_)) {
      const float allowed = agent.remaining_ - std::max(0.0f, agent.stoppingDistance);
      float wanted = params.maxSpeed;
      if (allowed <= ARRIVAL_EPSILON)
        wanted = 0;
      else if (params.maxAcceleration > 0)
        wanted = std::min(wanted, std::sqrt(2.0f * BRAKING_SHARE * params.maxAcceleration * allowed));
      float ramp = 1.0f;
      if (lastCorner && (lastFlags & DT_STRAIGHTPATH_END)) {
        const float slowDown = params.radius * CROWD_SLOWDOWN_RADII;
        ramp = std::min(dtVdist2D(crowdAgent.npos, lastCorner), slowDown) / slowDown;
      }
      maxSpeed = ramp > 1e-3f ? std::min(wanted / ramp, 2.0f * params.maxSpeed) : wanted;
    }
    params.maxSpeed = maxSpeed;
    crowd->updateAgentParameters(agent.crowdIndex_, &params);
  }

  // After the crowd moved: read the path state, write the transform.
  void FinishAgent(NavMeshAgent& agent, float dt) {
    const dtCrowdAgent& crowdAgent = *crowd->getAgent(agent.crowdIndex_);
    const unsigned char targetState = crowdAgent.targetState;
    agent.pathValid_ = agent.hasDestination_ && targetState != DT_CROWDAGENT_TARGET_FAILED &&
                       targetState != DT_CROWDAGENT_TARGET_NONE;
    agent.pathPartial_ = crowdAgent.partial;

    if (agent.crowdAnimating_ && crowdAgent.state == DT_CROWDAGENT_STATE_WALKING)
      agent.crowdAnimating_ = false;
    // The crowd took a link within its update (a path that changed there, reaching a link at once): it has
    // moved the corridor past the link and started its own animation. The crossing is taken over from
    // where the agent stood, so that it still runs at the agent's speed.
    if (!agent.onLink_ && crowdAgent.state == DT_CROWDAGENT_STATE_OFFMESH) {
      const Vector3 landing = ToVector(crowdAgent.corridor.getPos());
      Vector3 start;
      if (world->FindLinkLandingAt(landing, agent.stepStart_, start)) {
        agent.onLink_ = true;
        agent.crowdAnimating_ = true;
        agent.linkFrom_ = agent.stepStart_;
        agent.linkStart_ = start;
        agent.linkEnd_ = landing;
        agent.linkTravelled_ = 0;
        agent.meshPosition_ = agent.stepStart_;
        agent.velocity_ = {};
      }
    }
    const Vector3 position = agent.onLink_ ? agent.meshPosition_ : ToVector(crowdAgent.npos);
    if (!agent.onLink_) {
      // Avoidance samples velocities up to the raised braking cap and may pick one a hair over the agent's
      // speed; the agent never goes faster than its speed.
      Vector3 velocity = ToVector(crowdAgent.vel);
      const float limit = std::max(0.0f, agent.speed);
      if (velocity.SqrMagnitude() > limit * limit) {
        velocity = velocity.Normalized() * limit;
        dtVcopy(crowd->getEditableAgent(agent.crowdIndex_)->vel, Floats(velocity));
      }
      agent.velocity_ = velocity;
    }

    if (!agent.hasDestination_) {
      agent.remaining_ = 0;
    } else if (agent.pathPending_ || !agent.pathValid_) {
      agent.remaining_ = INFINITE_DISTANCE;
    } else {
      const dtPathCorridor& corridor = crowdAgent.corridor;
      const Vector3 from = agent.onLink_ ? agent.linkEnd_ : position;
      float rest = world->StraightPathLength(from, ToVector(corridor.getTarget()), corridor.getPath(),
                                             corridor.getPathCount());
      if (agent.onLink_) {
        const float total = Vector3::Distance(agent.linkFrom_, agent.linkStart_) +
                            Vector3::Distance(agent.linkStart_, agent.linkEnd_);
        rest += std::max(0.0f, total - agent.linkTravelled_);
      }
      agent.remaining_ = rest;
    }

    WriteTransform(agent, position);
    const Vector3 heading{agent.velocity_.x, 0, agent.velocity_.z};
    if (agent.updateRotation && heading.SqrMagnitude() > 1e-4f) {
      Transform& transform = agent.transform();
      transform.SetRotation(Quaternion::RotateTowards(transform.rotation(), Quaternion::LookRotation(heading),
                                                      std::max(0.0f, agent.angularSpeed) * dt));
    }
  }

  // ---- Obstacles -----------------------------------------------------------------------------------------

  // An obstacle is a crowd member held off-mesh: never steered or pushed, always seen by the others.
  void PlaceObstacle(NavMeshObstacle& obstacle) {
    dtCrowdAgentParams params{};
    params.radius = obstacle.WorldRadius();
    params.height = obstacle.WorldHeight();
    params.collisionQueryRange = params.radius * 12.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    const Vector3 bottom = obstacle.WorldBottom();
    const int index = crowd->addAgent(Floats(bottom), &params);
    if (index < 0) {
      Log::Error("navigation crowd is full", &obstacle);
      return;
    }
    obstacle.crowdIndex_ = index;
    obstacle.lastBottom_ = bottom;
    dtCrowdAgent& crowdAgent = *crowd->getEditableAgent(index);
    crowdAgent.state = DT_CROWDAGENT_STATE_OFFMESH;
    dtVcopy(crowdAgent.npos, Floats(bottom));
  }

  void UpdateObstacle(NavMeshObstacle& obstacle, float dt) {
    if (obstacle.crowdIndex_ < 0) return;
    dtCrowdAgentParams params = crowd->getAgent(obstacle.crowdIndex_)->params;
    params.radius = obstacle.WorldRadius();
    params.height = obstacle.WorldHeight();
    crowd->updateAgentParameters(obstacle.crowdIndex_, &params);
    dtCrowdAgent& crowdAgent = *crowd->getEditableAgent(obstacle.crowdIndex_);
    const Vector3 bottom = obstacle.WorldBottom();
    Vector3 velocity = dt > 0 ? (bottom - obstacle.lastBottom_) / dt : Vector3{};
    velocity.y = 0;
    obstacle.lastBottom_ = bottom;
    crowdAgent.state = DT_CROWDAGENT_STATE_OFFMESH;
    dtVcopy(crowdAgent.npos, Floats(bottom));
    dtVcopy(crowdAgent.vel, Floats(velocity));
    dtVcopy(crowdAgent.dvel, Floats(velocity));
  }

  // ---- Step ----------------------------------------------------------------------------------------------

  void Step(float dt) {
    if (!EnsureBuilt() || !EnsureCrowd() || dt <= 0) return;
    // Copies: a placement may rebuild nothing, but keep the loops independent of the lists anyway.
    const std::vector<Ref<NavMeshAgent>> stepping = agents;
    for (const Ref<NavMeshAgent>& ref : stepping) {
      NavMeshAgent* agent = ref.Get();
      if (!agent) continue;
      if (agent->crowdIndex_ < 0 && !PlaceAgent(*agent, FeetOf(*agent), /*quiet=*/true)) continue;
      PrepareAgent(*agent, dt);
    }
    for (const Ref<NavMeshObstacle>& ref : obstacles)
      if (NavMeshObstacle* obstacle = ref.Get()) UpdateObstacle(*obstacle, dt);
    crowd->update(dt, nullptr);
    for (const Ref<NavMeshAgent>& ref : stepping) {
      NavMeshAgent* agent = ref.Get();
      if (agent && agent->crowdIndex_ >= 0) FinishAgent(*agent, dt);
    }
    std::erase_if(heldSlots, [&](int slot) {
      if (crowd->getAgent(slot)->state == DT_CROWDAGENT_STATE_OFFMESH) return false;
      crowd->removeAgent(slot);
      return true;
    });
  }
};

// ---- Public ----------------------------------------------------------------------------------------------

NavigationModule::NavigationModule() : impl_(std::make_unique<Impl>()) {
  detail::EnsureNavAllocators();
}

NavigationModule::~NavigationModule() {
  impl_->FreeEverything();
}

NavigationModule* NavigationModule::Current() {
  Engine* engine = Engine::CurrentOrNull();
  return engine ? engine->GetModule<NavigationModule>() : nullptr;
}

uint64_t NavigationModule::AddSource(NavMeshSource source) {
  if (std::string invalid = source.settings.Validate(); !invalid.empty()) {
    Log::Error("navigation surface settings refused: " + invalid);
    return 0;
  }
  const uint64_t id = impl_->nextSourceId++;
  impl_->sources.push_back({id, std::move(source)});
  impl_->sourcesChanged = true;
  return id;
}

bool NavigationModule::ReplaceSource(uint64_t id, NavMeshSource source) {
  auto it =
      std::find_if(impl_->sources.begin(), impl_->sources.end(), [&](const auto& s) { return s.id == id; });
  if (it == impl_->sources.end()) return false;
  if (std::string invalid = source.settings.Validate(); !invalid.empty()) {
    Log::Error("navigation surface settings refused: " + invalid);
    return false;
  }
  it->data = std::move(source);
  impl_->sourcesChanged = true;
  return true;
}

void NavigationModule::RemoveSource(uint64_t id) {
  const size_t before = impl_->sources.size();
  std::erase_if(impl_->sources, [&](const auto& s) { return s.id == id; });
  if (impl_->sources.size() == before) return;
  impl_->sourcesChanged = true;
  // Nothing left to walk on: free the mesh now rather than at the next use.
  if (impl_->sources.empty()) impl_->FreeEverything();
}

int NavigationModule::sourceCount() const {
  return static_cast<int>(impl_->sources.size());
}

bool NavigationModule::EnsureBuilt() {
  return impl_->EnsureBuilt();
}

NavMeshBuildSettings NavigationModule::worldSettings() {
  return impl_->EnsureBuilt() ? impl_->world->settings() : NavMeshBuildSettings{};
}

bool NavigationModule::SamplePosition(Vector3 sourcePosition, NavMeshHit& hit, float maxDistance) {
  hit = {};
  return impl_->EnsureBuilt() && impl_->world->SamplePosition(sourcePosition, maxDistance, hit);
}

bool NavigationModule::CalculatePath(Vector3 source, Vector3 target, NavMeshPath& path) {
  path = {};
  return impl_->EnsureBuilt() && impl_->world->CalculatePath(source, target, path);
}

bool NavigationModule::Raycast(Vector3 source, Vector3 target, NavMeshHit& hit) {
  hit = {};
  if (!impl_->EnsureBuilt()) {
    hit.hit = true;
    hit.position = source;
    hit.distance = 0;
    return true;
  }
  return impl_->world->Raycast(source, target, hit);
}

NavMeshDebugLines NavigationModule::DebugLines() {
  NavMeshDebugLines lines;
  if (impl_->EnsureBuilt()) impl_->world->AppendDebugLines(lines);
  return lines;
}

NavMeshStats NavigationModule::Stats() {
  NavMeshStats stats;
  if (impl_->EnsureBuilt()) {
    stats.polygons = impl_->world->polygonCount();
    stats.vertices = impl_->world->vertexCount();
    stats.links = impl_->world->linkCount();
  }
  stats.bakes = impl_->bakes;
  stats.bakeMilliseconds = impl_->bakeMilliseconds;
  for (const Ref<NavMeshAgent>& ref : impl_->agents)
    if (ref && ref->crowdIndex_ >= 0) ++stats.agents;
  for (const Ref<NavMeshObstacle>& ref : impl_->obstacles)
    if (ref && ref->crowdIndex_ >= 0) ++stats.obstacles;
  return stats;
}

void NavigationModule::OnPhysicsStep(float fixedDelta) {
  impl_->Step(fixedDelta);
}

void NavigationModule::RegisterAgent(NavMeshAgent& agent) {
  EraseRef(impl_->agents, agent);
  impl_->agents.emplace_back(&agent);
  agent.warnedOffMesh_ = false;
  agent.wroteTransform_ = false;
  if (impl_->EnsureBuilt() && impl_->EnsureCrowd() && agent.crowdIndex_ < 0)
    impl_->PlaceAgent(agent, FeetOf(agent), /*quiet=*/false);
}

void NavigationModule::UnregisterAgent(NavMeshAgent& agent) {
  impl_->RemoveFromCrowd(agent);
  impl_->ClearPath(agent);
  EraseRef(impl_->agents, agent);
}

bool NavigationModule::SetAgentDestination(NavMeshAgent& agent, Vector3 target) {
  if (!agent.isActiveAndEnabled()) {
    Log::Warning("SetDestination needs an enabled agent on an active object", &agent);
    return false;
  }
  if (!impl_->EnsureBuilt() || !impl_->EnsureCrowd()) {
    Log::Warning("SetDestination: there is no navigation mesh", &agent);
    return false;
  }
  if (agent.crowdIndex_ < 0 && !impl_->PlaceAgent(agent, FeetOf(agent), /*quiet=*/false)) {
    Log::Warning("SetDestination: the agent is not on the navigation mesh", &agent);
    return false;
  }
  dtPolyRef ref = 0;
  Vector3 snapped;
  if (!impl_->world->FindNearest(target, impl_->world->PointHalfExtents(), ref, snapped)) return false;
  // Planned at the agent's next step; until then the path is pending and the old one is followed.
  agent.hasDestination_ = true;
  agent.target_ = snapped;
  agent.needsPlan_ = true;
  agent.pathPending_ = true;
  agent.remaining_ = INFINITE_DISTANCE;
  return true;
}

void NavigationModule::ResetAgentPath(NavMeshAgent& agent) {
  impl_->ClearPath(agent);
}

bool NavigationModule::WarpAgent(NavMeshAgent& agent, Vector3 position) {
  if (!agent.isActiveAndEnabled() || !impl_->EnsureBuilt() || !impl_->EnsureCrowd()) return false;
  const Vector3 feet = position - Vector3::Up() * agent.baseOffset;
  dtPolyRef ref = 0;
  Vector3 nearest;
  if (!impl_->world->FindNearest(feet, impl_->world->PointHalfExtents(), ref, nearest)) return false;
  impl_->ClearPath(agent);
  if (agent.crowdIndex_ < 0) return impl_->PlaceAgent(agent, nearest, /*quiet=*/false);
  impl_->MoveAgentTo(agent, ref, nearest);
  return agent.crowdIndex_ >= 0;
}

void NavigationModule::RegisterObstacle(NavMeshObstacle& obstacle) {
  EraseRef(impl_->obstacles, obstacle);
  impl_->obstacles.emplace_back(&obstacle);
  if (impl_->EnsureBuilt() && impl_->EnsureCrowd() && obstacle.crowdIndex_ < 0)
    impl_->PlaceObstacle(obstacle);
}

void NavigationModule::UnregisterObstacle(NavMeshObstacle& obstacle) {
  if (obstacle.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(obstacle.crowdIndex_);
  obstacle.crowdIndex_ = -1;
  EraseRef(impl_->obstacles, obstacle);
}

void NavigationModule::RegisterLink(NavMeshLink& link) {
  EraseRef(impl_->links, link);
  impl_->links.emplace_back(&link);
  impl_->linksChanged = true;
}

void NavigationModule::UnregisterLink(NavMeshLink& link) {
  EraseRef(impl_->links, link);
  link.connected_ = false;
  impl_->linksChanged = true;
}

void NavigationModule::MarkLinksChanged() {
  impl_->linksChanged = true;
}

}  // namespace sky
