/*
 * Plays a scripted level without a screen and turns what happens into a list of 32-bit words that
 * two runs can compare exactly. The constructor must run first, because it adds the subsystems,
 * camera and ground that the levels and taps rely on. Each frame may queue a pointer event, runs
 * the engine, then appends the bodies' poses and hashes of the text lines that the items wrote to
 * the shared journal. The journal belongs to the game object, and the items only hold a pointer to
 * it. The last two functions move such a list to and from a file.
 */
#include "pile_scenario.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <glm/glm.hpp>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_components.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/pointer_raycaster.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"

namespace platform::testing {

namespace {

// 32-bit FNV-1a. Unlike std::hash, its result is fixed by the code here, so hashes from separate
// processes can be compared. Reading the text as unsigned char keeps it independent of whether
// char is signed.
uint32_t Hash(const std::string& text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) h = (h ^ c) * 16777619u;
  return h;
}

using Journal = std::vector<std::string>;

// What the level's items do: report contacts, and blow their neighbours away when tapped.
class Item : public Behaviour {
 public:
  // Not owned. AddItem sets it, and the callbacks use it without a check, so the journal has to
  // outlive the item.
  Journal* journal = nullptr;

  void OnCollisionEnter(const Collision& c) override {
    journal->push_back("hit " + gameObject().name + " " + c.gameObject->name);
  }
  void OnTriggerEnter(Collider& other) override {
    journal->push_back("in " + gameObject().name + " " + other.gameObject().name);
  }
  // Gathers the colliders within 2 m, pushes the body behind each of them, then removes the tapped
  // object. It needs a PhysicsWorld in the engine.
  void OnPointerDown() override {
    journal->push_back("tap " + gameObject().name);
    auto* world = engine().GetSubsystem<PhysicsWorld>();
    const glm::vec3 here = transform().position();
    std::vector<Rigidbody*> pushed;
    for (Collider* c : world->OverlapSphere(here, 2)) {
      Rigidbody* rb = c->attachedRigidbody();
      // Skips scenery, which has no body, and the tapped object's own body along with bodies
      // beneath it, since those are about to be destroyed.
      if (!rb || rb->gameObject().IsChildOf(gameObject()) || &rb->gameObject() == &gameObject())
        continue;
      // A body with several colliders in reach turns up once for each. Without this check it would
      // be pushed several times.
      if (std::find(pushed.begin(), pushed.end(), rb) != pushed.end()) continue;
      pushed.push_back(rb);
      rb->AddExplosionForce(6, here, 2, 0.5f, ForceMode::VelocityChange);
    }
    // Destruction waits for the end of the frame, so the object stays valid while its own callback
    // is still running.
    scene().Destroy(gameObject());
  }
};

Item& AddItem(GameObject& go, Journal& journal) {
  auto item = std::make_shared<Item>();
  // Set before the component is added, so no callback can run with a null journal. The reference
  // below is taken before the pointer is moved away.
  item->journal = &journal;
  Item& ref = *item;
  go.AddComponent(std::move(item));
  return ref;
}

}  // namespace

// Aims at the target's present position. The press goes to whatever lies nearest under that pixel,
// which may be another item in front. If the target is already gone, nothing is queued.
void PileGame::Tap(const std::string& path) {
  GameObject* target = engine_.scene().Find(path);
  Camera* camera = Camera::main(engine_.scene());
  if (!target || !camera) return;
  const glm::vec3 screen = camera->WorldToScreenPoint(target->transform().position());
  const float height = static_cast<float>(engine_.screen().height);
  // Camera pixels count up from the bottom and input events down from the top: on a screen 720
  // high, y = 100 becomes 620.
  engine_.GetSubsystem<Input>()->Queue(
      {InputEvent::Kind::PointerDown, {screen.x, height - screen.y}, {}, {}});
}

// The position does not matter to the items, which react only to presses.
void PileGame::Release() {
  engine_.GetSubsystem<Input>()->Queue({InputEvent::Kind::PointerUp, {0, 0}, {}, {}});
}

PileGame::PileGame(Engine& engine) : engine_(engine) {
  RegisterPhysicsComponents(engine.registry());
  engine.AddSubsystem<Input>();
  engine.AddSubsystem<PhysicsWorld>(engine);
  // Added after the input, since subsystems handle input in the order in which they were added.
  engine.AddSubsystem<PointerRaycaster>(engine);
  Scene& scene = engine.scene();
  GameObject& camera = scene.CreateGameObject("Camera");
  // Both Tap and the raycaster look for the main camera, which is found by this tag.
  camera.tag = "MainCamera";
  camera.transform().SetPosition({0.5f, 4, -9});
  camera.transform().LookAt({0, 1.5f, 0});
  camera.AddComponent<Camera>();
  GameObject& ground = scene.CreateGameObject("Ground");
  ground.transform().SetPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().SetSize({30, 1, 30});
}

void PileGame::PlayAndClearOtherLevel() {
  Scene& scene = engine_.scene();
  GameObject& root = scene.CreateGameObject("Crates");
  for (int i = 0; i < 6; ++i) {
    GameObject& crate = scene.CreateGameObject("Crate" + std::to_string(i), &root);
    // A spacing of 1.1 leaves 0.2 m between crates 0.9 wide. Even crates start on the ground at
    // 0.45, odd ones start 0.2 higher and drop.
    crate.transform().SetPosition({-3.0f + 1.1f * i, 0.45f + 0.2f * (i % 2), 1.5f});
    crate.AddComponent<BoxCollider>().SetSize(glm::vec3(0.9f));
    crate.AddComponent<Rigidbody>().SetMass(1.5f);
    AddItem(crate, journal_);
  }
  // With the clearing frame, 81 frames: half a fixed step is owed when the level ends.
  for (int frame = 0; frame < 80; ++frame) {
    if (frame == 30) Tap("Crates/Crate2");
    if (frame == 31) Release();
    engine_.Frame();
  }
  // Only marks the level for removal; the frame after it carries the removal out.
  scene.Destroy(root);
  engine_.Frame();
  journal_.clear();
}

PileGame::Run PileGame::PlayPile(int frames) {
  Scene& scene = engine_.scene();
  journal_.clear();
  GameObject& level = scene.CreateGameObject("Level");
  // Three columns of mixed items, each authored with a body of its own and then, as the level
  // loader does, moved under a holder that takes over its colliders.
  for (int column = 0; column < 3; ++column) {
    for (int layer = 0; layer < 4; ++layer) {
      const std::string name =
          std::string(1, static_cast<char>('A' + column)) + std::to_string(layer);
      // The holder gets the plain name, such as "C1" for column 2 and layer 1, and the authored
      // object gets "C1Item". The tap paths below therefore address holders.
      GameObject& authored = scene.CreateGameObject(name + "Item", &level);
      authored.transform().SetPosition(
          {-1.2f + 1.2f * column + 0.04f * layer, 0.5f + 1.0f * layer, 0.1f * column});
      authored.transform().SetEulerAngles({0, 7.0f * (column + layer), 0});
      // Shifts the sequence by one per column, so a column holds each of the four shapes once and
      // neighbours in a layer differ: A0 is a box, B0 a sphere, C0 a capsule.
      switch ((column + layer) % 4) {
        case 0:
          authored.AddComponent<BoxCollider>().SetSize(glm::vec3(0.9f));
          break;
        case 1:
          authored.AddComponent<SphereCollider>().SetRadius(0.45f);
          break;
        case 2: {
          auto& capsule = authored.AddComponent<CapsuleCollider>();
          capsule.SetRadius(0.3f);
          capsule.SetHeight(1.1f);
          capsule.SetDirection(0);
          break;
        }
        default:
          authored.transform().SetLocalScale(glm::vec3(0.9f));
          authored.AddComponent<MeshCollider>().SetMesh("cylinder");
      }
      Rigidbody& own = authored.AddComponent<Rigidbody>();
      own.SetMass(1 + 0.5f * layer);
      GameObject& holder = scene.CreateGameObject(name, &level);
      // Centre of mass and mass are read while the authored body still exists; `own` is dangling
      // once DestroyImmediate has run.
      holder.transform().SetPosition(own.worldCenterOfMass());
      Rigidbody& body = holder.AddComponent<Rigidbody>();
      body.SetMass(own.mass());
      authored.SetParent(&holder);
      scene.DestroyImmediate(own);
      // The item goes on the holder because contacts and taps are reported to the object that has
      // the body.
      AddItem(holder, journal_);
    }
  }
  GameObject& zone = scene.CreateGameObject("Zone", &level);
  // Spans x from 2.5 to 4.5, to the right of the last column, and records what gets thrown or
  // rolls there.
  zone.transform().SetPosition({3.5f, 0.5f, 0});
  auto& volume = zone.AddComponent<BoxCollider>();
  volume.SetSize({2, 1, 4});
  volume.SetIsTrigger(true);
  AddItem(zone, journal_);
  engine_.NotifyContentReplaced();

  Run run;
  // Entries must lie at least two frames apart, so that a release comes before the next press.
  const std::vector<std::pair<int, const char*>> taps = {
      {60, "Level/A0"}, {100, "Level/C1"}, {150, "Level/B2"}, {200, "Level/A2"}, {240, "Level/C3"}};
  for (int frame = 0; frame < frames; ++frame) {
    for (auto& [when, path] : taps) {
      if (frame == when) Tap(path);
      if (frame == when + 1) Release();
    }
    engine_.Frame();
    run.trace.push_back(static_cast<uint32_t>(frame));
    // Remembered as an index, because the vector may reallocate as it grows. The zero is a
    // placeholder that is filled in once the frame's words are known.
    const size_t lengthAt = run.trace.size();
    run.trace.push_back(0);
    for (Rigidbody* rb : scene.FindObjectsOfType<Rigidbody>()) {
      const glm::vec3 p = rb->transform().position();
      const glm::quat q = rb->transform().rotation();
      // Raw bits make the comparison exact: even 0 and -0 count as different. Each body takes
      // seven words and is not named, so the order of the bodies is part of the trace.
      for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
        run.trace.push_back(std::bit_cast<uint32_t>(f));
    }
    for (const std::string& line : journal_) {
      run.trace.push_back(Hash(line));
      run.taps += line.starts_with("tap ");
      run.events += !line.starts_with("tap ");
    }
    journal_.clear();
    // With 12 bodies and 2 events, frame 0 adds 12 * 7 + 2 = 86 words: the size is 88, lengthAt is
    // 1, and 88 - 1 - 1 = 86.
    run.trace[lengthAt] = static_cast<uint32_t>(run.trace.size() - lengthAt - 1);
  }
  return run;
}

// Words are written in the machine's own byte order with no header, so a trace should be read back
// on the same kind of machine.
bool WriteTrace(const std::string& path, const std::vector<uint32_t>& trace) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(trace.data()),
            static_cast<std::streamsize>(trace.size() * sizeof(uint32_t)));
  return static_cast<bool>(out);
}

std::vector<uint32_t> ReadTrace(const std::string& path) {
  // Opening at the end lets tellg report the file's size. A file that cannot be opened gives an
  // empty trace, the same as an empty file.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  const auto bytes = static_cast<size_t>(in.tellg());
  std::vector<uint32_t> trace(bytes / sizeof(uint32_t));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(trace.data()), static_cast<std::streamsize>(bytes));
  return trace;
}

}  // namespace platform::testing
