// The physics world behind the engine's body functions: one Chipmunk space, pixel units,
// y down. Contacts of the last step are recorded here for GetCollisions.
#pragma once

#include <chipmunk/chipmunk.h>
// The records themselves, for the size of the pieces that hold them.
#include <chipmunk/chipmunk_structs.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qv::eng {

enum class ShapeKind : uint8_t { Circle, Segment, Poly };

struct MaterialDef {
  double density = 1, friction = 0, elasticity = 0, radius = 0;
  int32_t kind = 0;  // 0 free, 1 static, 2 kinematic, 3 character
};

struct Contact {
  int32_t other_material = 0;
  int64_t other_user = 0;  // the other body's handle until handed out
  uint8_t flag = 0;
  double v[7] = {};
};

struct BodyRec {
  cpBody* body = nullptr;
  int32_t handle = 0;
  int32_t material = 0;
  int64_t user = 0;
  std::vector<cpShape*> shapes;
  std::vector<ShapeKind> kinds;  // of `shapes`
  std::vector<Contact> contacts;  // of the last step
  size_t cursor = 0;              // GetCollisions walk position
  int32_t cursor_material = -1;
  bool forced = false;   // holds a force or torque to clear after the step
  bool touched = false;  // has contacts or a moved cursor to clear before the step
  bool merged = true;    // `contacts` holds one merged contact per other body
};

// Items of one type in blocks that stay put: the body records and the memory of
// Chipmunk's bodies and shapes live here rather than one allocation each, so that
// a level's bodies go at its end without a free apiece and the next level's
// reuse what they left. take() hands out an item given back first, else the next
// one not handed out since the last reset, as it was left; reset() makes every
// item free again.
template <class T>
class BlockStore {
 public:
  T& take() {
    if (!spare_.empty()) {
      T& t = *spare_.back();
      spare_.pop_back();
      return t;
    }
    if (used_ / kPerBlock == blocks_.size()) blocks_.push_back(std::make_unique<T[]>(kPerBlock));
    T& t = blocks_[used_ / kPerBlock][used_ % kPerBlock];
    ++used_;
    return t;
  }
  void give(T& t) { spare_.push_back(&t); }
  // Every item handed out since the last reset, given back or not.
  template <class F>
  void each_taken(F&& f) {
    for (size_t i = 0; i < used_; ++i) f(blocks_[i / kPerBlock][i % kPerBlock]);
  }
  void reset() {
    used_ = 0;
    spare_.clear();
  }

 private:
  static constexpr size_t kPerBlock = 256;
  std::vector<std::unique_ptr<T[]>> blocks_;
  size_t used_ = 0;
  std::vector<T*> spare_;
};

// Room for one Chipmunk record of up to N bytes.
template <size_t N>
struct alignas(16) Piece {
  unsigned char bytes[N];
};
constexpr size_t kShapeBytes = std::max({sizeof(cpCircleShape), sizeof(cpSegmentShape), sizeof(cpPolyShape)});

// The convex hull of distinct points, counter-clockwise from the lowest of the
// leftmost, without points on its edges.
std::vector<cpVect> convex_hull(std::vector<cpVect> points);

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void set_gravity(double g);
  void set_damping_per_step(double kept);
  void define_material(int32_t m, const MaterialDef& def);
  void set_rule(int32_t a, int32_t b, int32_t kind);
  void reset();

  int32_t create(int32_t material, int64_t user);
  void free(int32_t body);
  void coords(int32_t body, int32_t mode, double* v[6]);
  void apply_force(int32_t body, double fx, double fy);
  void apply_control(int32_t body, double c1, double c2, double c3);
  void add_circle(int32_t body, double x, double y, double r);
  void add_box(int32_t body, double x1, double y1, double x2, double y2);
  void add_line(int32_t body, double x1, double y1, double x2, double y2);
  int32_t add_poly(int32_t body, const std::vector<cpVect>& points);
  int32_t polygon_create(int32_t points);
  void polygon_add(int32_t polygon, double x, double y);
  const std::vector<cpVect>& polygon(int32_t polygon) const;
  int64_t next_collision(int32_t body, int32_t material, uint8_t* flag, double* out[7]);

  void step(double dt);

  // Every shape, for the debug drawing: calls f(shape).
  template <class F>
  void each_shape(F f) const {
    for (const auto& b : bodies_)
      if (b)
        for (size_t i = 0; i < b->shapes.size(); ++i) f(b->shapes[i], b->kinds[i]);
  }

  // Collision callbacks (called by Chipmunk through static trampolines).
  bool pre_solve(cpArbiter* arb);
  void post_solve(cpArbiter* arb);

 private:
  BodyRec& rec(int32_t body, const char* fn);
  const MaterialDef& material(int32_t m, const char* fn) const;
  void attach(BodyRec& b, cpShape* s, ShapeKind kind);
  cpShapeFilter filter_for(int32_t m) const;
  void refresh_filters();
  // One contact per other body, the pinch added in; done before the body's first read.
  static void merge_contacts(BodyRec& b);
  void remove_body(BodyRec& b);
  void add_collision_handler();
  // Frees the space and every body and shape of ours, without taking them out one by one.
  void free_space_and_bodies();
  void touch(BodyRec& b);
  template <class F>
  void each_listed(std::vector<BodyRec*>& records, F f);

  cpSpace* space_ = nullptr;
  std::map<int32_t, MaterialDef> materials_;
  // Collision rule kind of each material pair, both ways round; 0 where none was set.
  static constexpr int32_t kMaterials = 32;
  std::array<uint8_t, kMaterials * kMaterials> rules_{};
  int32_t rule(int32_t a, int32_t b) const {
    if (a < 0 || b < 0 || a >= kMaterials || b >= kMaterials) return 0;
    return rules_[static_cast<size_t>(a * kMaterials + b)];
  }
  // Records by handle. Handles only grow and a reset drops every body, so a live handle's
  // record sits at its distance from the first handle given out since the reset.
  std::vector<BodyRec*> bodies_;
  int32_t first_handle_ = 1;
  BodyRec* find(int32_t h) const {
    const int64_t i = int64_t{h} - first_handle_;
    if (i < 0 || i >= static_cast<int64_t>(bodies_.size())) return nullptr;
    return bodies_[static_cast<size_t>(i)];
  }
  // A reset empties the records for the next level's bodies, their lists keeping
  // their room, so a level's bodies cost no allocation of ours once an earlier
  // level had as many.
  BlockStore<BodyRec> records_;
  BlockStore<Piece<sizeof(cpBody)>> body_pieces_;
  BlockStore<Piece<kShapeBytes>> shape_pieces_;
  cpBody* new_body(cpFloat mass, cpFloat moment);
  template <class T>
  T* new_shape();
  void drop_shape(cpShape* s);
  void drop_body(cpBody* b);
  static void empty_record(BodyRec& b);
  std::unordered_map<int32_t, std::vector<cpVect>> polygons_;
  // Most bodies are still tiles: only these lists are visited around each step.
  // Records keep their address until the body is freed;
  // freeing one takes it off these lists.
  std::vector<BodyRec*> forced_;   // bodies given a force since the last step
  std::vector<BodyRec*> touched_;  // bodies with contacts from the last step
  int32_t next_body_ = 1;
  int32_t next_polygon_ = 1;
};

}  // namespace qv::eng
