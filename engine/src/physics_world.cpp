#include "physics_world.h"

#include <chipmunk/chipmunk_private.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace qv::eng {
namespace {

constexpr double kPi = 3.14159265358979323846;
// A body pinched between opposing contacts deeper than this (pixels, summed over both
// sides) is being crushed; every further pixel adds this much to the contact magnitude.
constexpr double kPinchSlack = 0.5;
constexpr double kPinchStiffness = 2e7;

[[noreturn]] void fail(const std::string& msg) { throw std::runtime_error(msg); }

void check_finite(const char* fn, const char* what, double v) {
  if (!std::isfinite(v)) fail(std::string(fn) + ": " + what + " is not a finite number");
}

// Debian's Chipmunk is a debug build that greets on standard output when the first space
// is made; the game's standard output is reserved for its own warnings. It greets once
// per process, so later spaces (one per level) need no silencing.
bool chipmunk_greeted = false;

cpSpace* quiet_space_new() {
  if (chipmunk_greeted) return cpSpaceNew();
  std::fflush(stdout);
  int saved = dup(1);
  int null_fd = open("/dev/null", O_WRONLY);
  if (saved >= 0 && null_fd >= 0) dup2(null_fd, 1);
  cpSpace* s = cpSpaceNew();
  std::fflush(stdout);
  if (saved >= 0) {
    dup2(saved, 1);
    close(saved);
  }
  if (null_fd >= 0) close(null_fd);
  chipmunk_greeted = true;
  return s;
}

cpBool pre_solve_cb(cpArbiter* arb, cpSpace*, cpDataPointer data) {
  return static_cast<PhysicsWorld*>(data)->pre_solve(arb) ? cpTrue : cpFalse;
}
void post_solve_cb(cpArbiter* arb, cpSpace*, cpDataPointer data) {
  static_cast<PhysicsWorld*>(data)->post_solve(arb);
}

// Each body of ours carries its record, so a contact reaches both records without a lookup.
BodyRec* record_of(const cpShape* s) { return static_cast<BodyRec*>(s->body->userData); }

// The arbiter getters the contact callbacks use, read from Chipmunk's structures as
// its own getters read them (the same operations in the same order, so the same
// values): each of them is otherwise a call into the library, several per contact
// and step. The shapes and the normal as seen from the first shape, like
// cpArbiterGetShapes and cpArbiterGetNormal.
struct ArbiterView {
  const cpArbiter* arb;
  const cpShape* first() const { return arb->swapped ? arb->b : arb->a; }
  const cpShape* second() const { return arb->swapped ? arb->a : arb->b; }
  // cpArbiterGetCount: no contacts once the arbiter is only cached.
  int count() const { return arb->state < CP_ARBITER_STATE_CACHED ? arb->count : 0; }
  bool first_contact() const { return arb->state == CP_ARBITER_STATE_FIRST_COLLISION; }
  cpVect normal() const { return cpvmult(arb->n, arb->swapped ? -1.0f : 1.0); }
  // cpArbiterGetDepth and cpArbiterGetPointA of contact i < count().
  double depth(int i) const {
    const cpContact& c = arb->contacts[i];
    return cpvdot(cpvadd(cpvsub(c.r2, c.r1), cpvsub(arb->body_b->p, arb->body_a->p)), arb->n);
  }
  cpVect point_a(int i) const { return cpvadd(arb->body_a->p, arb->contacts[i].r1); }
  // cpArbiterTotalImpulse.
  cpVect total_impulse() const {
    cpVect sum = cpvzero;
    for (int i = 0, n = count(); i < n; ++i) {
      const cpContact& c = arb->contacts[i];
      sum = cpvadd(sum, cpvrotate(arb->n, cpv(c.jnAcc, c.jtAcc)));
    }
    return arb->swapped ? sum : cpvneg(sum);
  }
};

void unlist(std::vector<BodyRec*>& list, BodyRec* b) {
  auto it = std::find(list.begin(), list.end(), b);
  if (it != list.end()) list.erase(it);
}

}  // namespace

namespace {
// Each shape kind's record starts with its cpShape.
template <class T>
cpShape* as_shape(T* s) {
  return &s->shape;
}
// A piece zero-filled, as Chipmunk's own allocation is.
template <class P>
void* zeroed(P& piece) {
  std::memset(piece.bytes, 0, sizeof piece.bytes);
  return piece.bytes;
}
}  // namespace

// As cpBodyNew, in our own memory.
cpBody* PhysicsWorld::new_body(cpFloat mass, cpFloat moment) {
  return cpBodyInit(static_cast<cpBody*>(zeroed(body_pieces_.take())), mass, moment);
}

template <class T>
T* PhysicsWorld::new_shape() {
  static_assert(sizeof(T) <= kShapeBytes);
  return static_cast<T*>(zeroed(shape_pieces_.take()));
}

// As cpShapeFree and cpBodyFree: Chipmunk's own clean-up, then the memory back to us.
void PhysicsWorld::drop_shape(cpShape* s) {
  cpShapeDestroy(s);
  shape_pieces_.give(*reinterpret_cast<Piece<kShapeBytes>*>(s));
}

void PhysicsWorld::drop_body(cpBody* b) {
  cpBodyDestroy(b);
  body_pieces_.give(*reinterpret_cast<Piece<sizeof(cpBody)>*>(b));
}

PhysicsWorld::PhysicsWorld() {
  space_ = quiet_space_new();
  add_collision_handler();
}

PhysicsWorld::~PhysicsWorld() { free_space_and_bodies(); }

void PhysicsWorld::set_gravity(double g) { cpSpaceSetGravity(space_, cpv(0, g)); }

void PhysicsWorld::set_damping_per_step(double kept) {
  kept = std::clamp(kept, 0.0, 1.0);
  // Chipmunk's damping is the fraction kept per second; one step is 1/60 s.
  cpSpaceSetDamping(space_, std::pow(kept, 60.0));
}

void PhysicsWorld::define_material(int32_t m, const MaterialDef& def) {
  const char* fn = "Material";
  if (m < 0 || m > 31) fail("Material: material number " + std::to_string(m) + " outside 0..31");
  if (def.kind < 0 || def.kind > 3)
    fail("Material " + std::to_string(m) + ": body kind " + std::to_string(def.kind) + " outside 0..3");
  check_finite(fn, "density", def.density);
  check_finite(fn, "friction", def.friction);
  check_finite(fn, "elasticity", def.elasticity);
  check_finite(fn, "radius", def.radius);
  bool moving = def.kind == 0 || def.kind == 3;
  if (moving && def.density <= 0)
    fail("Material " + std::to_string(m) + ": density must be above 0 for a moving body, got " +
         std::to_string(def.density));
  if (def.friction < 0 || def.elasticity < 0 || def.radius < 0)
    fail("Material " + std::to_string(m) + ": friction, elasticity and radius must not be negative");
  materials_[m] = def;
}

void PhysicsWorld::set_rule(int32_t a, int32_t b, int32_t kind) {
  if (a < 0 || a > 31 || b < 0 || b > 31)
    fail("MaterialCollisions: material numbers " + std::to_string(a) + ", " + std::to_string(b) +
         " outside 0..31");
  if (kind < 0 || kind > 3) fail("MaterialCollisions: rule kind " + std::to_string(kind) + " outside 0..3");
  rules_[static_cast<size_t>(a * kMaterials + b)] = static_cast<uint8_t>(kind);
  rules_[static_cast<size_t>(b * kMaterials + a)] = static_cast<uint8_t>(kind);
  refresh_filters();
}

cpShapeFilter PhysicsWorld::filter_for(int32_t m) const {
  cpBitmask mask = 0;
  for (int32_t other = 0; other < kMaterials; ++other)
    if (rule(m, other) != 0) mask |= cpBitmask(1) << other;
  return cpShapeFilterNew(CP_NO_GROUP, cpBitmask(1) << m, mask);
}

void PhysicsWorld::refresh_filters() {
  for (auto& b : bodies_) {
    if (!b) continue;
    cpShapeFilter f = filter_for(b->material);
    for (cpShape* s : b->shapes) cpShapeSetFilter(s, f);
  }
}

void PhysicsWorld::remove_body(BodyRec& b) {
  for (cpShape* s : b.shapes) {
    cpSpaceRemoveShape(space_, s);
    drop_shape(s);
  }
  if (cpSpaceContainsBody(space_, b.body)) cpSpaceRemoveBody(space_, b.body);
  drop_body(b.body);
  b.shapes.clear();
  b.kinds.clear();
  b.body = nullptr;
}

void PhysicsWorld::reset() {
  // Taking the bodies out one by one makes Chipmunk reindex its shape trees and
  // filter its contact cache for every shape. A new space with the same
  // settings is the same empty world, for one free per shape and body.
  cpSpace* fresh = quiet_space_new();
  cpSpaceSetGravity(fresh, cpSpaceGetGravity(space_));
  cpSpaceSetDamping(fresh, cpSpaceGetDamping(space_));
  cpSpaceSetIterations(fresh, cpSpaceGetIterations(space_));
  cpSpaceSetIdleSpeedThreshold(fresh, cpSpaceGetIdleSpeedThreshold(space_));
  cpSpaceSetSleepTimeThreshold(fresh, cpSpaceGetSleepTimeThreshold(space_));
  cpSpaceSetCollisionSlop(fresh, cpSpaceGetCollisionSlop(space_));
  cpSpaceSetCollisionBias(fresh, cpSpaceGetCollisionBias(space_));
  cpSpaceSetCollisionPersistence(fresh, cpSpaceGetCollisionPersistence(space_));
  cpSpaceSetUserData(fresh, cpSpaceGetUserData(space_));
  free_space_and_bodies();
  space_ = fresh;
  add_collision_handler();
  polygons_.clear();
  forced_.clear();
  touched_.clear();
}

void PhysicsWorld::add_collision_handler() {
  cpCollisionHandler* h = cpSpaceAddDefaultCollisionHandler(space_);
  h->preSolveFunc = pre_solve_cb;
  h->postSolveFunc = post_solve_cb;
  h->userData = this;
}

void PhysicsWorld::free_space_and_bodies() {
  // The space first: freeing it still wakes the bodies it holds. Bodies that
  // are not ours are left to whoever made them, as removal left them.
  cpSpaceFree(space_);
  space_ = nullptr;
  // Every record handed out since the last reset, freed ones included (those
  // hold no body and no shapes any more), is emptied for reuse.
  records_.each_taken([](BodyRec& b) {
    // Only polygons of many corners hold memory of Chipmunk's own.
    for (size_t k = 0; k < b.shapes.size(); ++k)
      if (b.kinds[k] == ShapeKind::Poly) cpShapeDestroy(b.shapes[k]);
    if (b.body) cpBodyDestroy(b.body);
    empty_record(b);
  });
  records_.reset();
  body_pieces_.reset();
  shape_pieces_.reset();
  bodies_.clear();
  first_handle_ = next_body_;
}

// As a new record, with the room its lists had.
void PhysicsWorld::empty_record(BodyRec& b) {
  b.body = nullptr;
  b.handle = b.material = 0;
  b.user = 0;
  b.shapes.clear();
  b.kinds.clear();
  b.contacts.clear();
  b.cursor = 0;
  b.cursor_material = -1;
  b.forced = b.touched = false;
  b.merged = true;
}

// Calls f on each listed body, then empties the list.
template <class F>
void PhysicsWorld::each_listed(std::vector<BodyRec*>& records, F f) {
  for (BodyRec* b : records) f(*b);
  records.clear();
}

void PhysicsWorld::touch(BodyRec& b) {
  if (b.touched) return;
  b.touched = true;
  touched_.push_back(&b);
}

const MaterialDef& PhysicsWorld::material(int32_t m, const char* fn) const {
  auto it = materials_.find(m);
  if (it == materials_.end()) fail(std::string(fn) + ": material " + std::to_string(m) + " is not declared");
  return it->second;
}

BodyRec& PhysicsWorld::rec(int32_t body, const char* fn) {
  BodyRec* b = find(body);
  if (!b) fail(std::string(fn) + ": no body " + std::to_string(body));
  return *b;
}

int32_t PhysicsWorld::create(int32_t m, int64_t user) {
  const MaterialDef& def = material(m, "BodyCreate");
  if (next_body_ == INT32_MAX) fail("BodyCreate: out of body handles");
  cpBody* body = nullptr;
  switch (def.kind) {
    case 1: cpBodySetType(body = new_body(0, 0), CP_BODY_TYPE_STATIC); break;
    case 2: cpBodySetType(body = new_body(0, 0), CP_BODY_TYPE_KINEMATIC); break;
    case 3: body = new_body(1.0, INFINITY); break;
    default: body = new_body(1.0, 1.0); break;
  }
  cpSpaceAddBody(space_, body);
  int32_t h = next_body_++;
  BodyRec& b = records_.take();
  bodies_.push_back(&b);
  cpBodySetUserData(body, &b);
  b.body = body;
  b.handle = h;
  b.material = m;
  b.user = user;
  if (def.radius > 0) attach(b, as_shape(cpCircleShapeInit(new_shape<cpCircleShape>(), body, def.radius, cpvzero)), ShapeKind::Circle);
  return h;
}

void PhysicsWorld::free(int32_t body) {
  BodyRec* found = find(body);
  if (!found) {
    // A handle freed before (or dropped by PhysicsReset) is already gone.
    if (body > 0 && body < next_body_) return;
    fail("BodyFree: no body " + std::to_string(body));
  }
  BodyRec& b = *found;
  if (b.touched) unlist(touched_, &b);
  if (b.forced) unlist(forced_, &b);
  remove_body(b);
  empty_record(b);
  records_.give(b);
  bodies_[static_cast<size_t>(body - first_handle_)] = nullptr;
}

void PhysicsWorld::attach(BodyRec& b, cpShape* s, ShapeKind kind) {
  const MaterialDef& def = materials_.at(b.material);
  cpShapeSetFriction(s, def.friction);
  cpShapeSetElasticity(s, def.elasticity);
  cpShapeSetCollisionType(s, static_cast<cpCollisionType>(b.material));
  cpShapeSetUserData(s, reinterpret_cast<cpDataPointer>(static_cast<intptr_t>(b.handle)));
  cpShapeSetFilter(s, filter_for(b.material));
  bool dynamic = cpBodyGetType(b.body) == CP_BODY_TYPE_DYNAMIC;
  if (dynamic) cpShapeSetDensity(s, def.density);
  cpSpaceAddShape(space_, s);
  b.shapes.push_back(s);
  b.kinds.push_back(kind);
  if (dynamic) {
    // Shapes without area give no mass; keep the body simulable all the same.
    double m = cpBodyGetMass(b.body);
    if (!(m > 0) || !std::isfinite(m)) cpBodySetMass(b.body, 1.0);
    if (def.kind == 3) {
      cpBodySetMoment(b.body, INFINITY);
    } else {
      double i = cpBodyGetMoment(b.body);
      if (!(i > 0) || !std::isfinite(i)) cpBodySetMoment(b.body, 1.0);
    }
  } else {
    cpSpaceReindexShapesForBody(space_, b.body);
  }
}

void PhysicsWorld::coords(int32_t body, int32_t mode, double* v[6]) {
  BodyRec& b = rec(body, "BodyCoords");
  cpBody* cb = b.body;
  switch (mode) {
    case 0:
    case 2: {
      // Read as cpBodyGetPosition and the other getters read them, without a
      // library call for each: every moving body is read every frame.
      cpVect p = cpTransformPoint(cb->transform, cpvzero), vel = cb->v;
      *v[0] = p.x;
      *v[1] = p.y;
      *v[2] = vel.x;
      *v[3] = vel.y;
      // y points down, so Chipmunk's positive angle turns clockwise on screen.
      *v[4] = -cb->a * 180.0 / kPi;
      *v[5] = -cb->w * 180.0 / kPi;
      return;
    }
    case 1:
    case 3: {
      const char* names[4] = {"x", "y", "vx", "vy"};
      for (int i = 0; i < 4; ++i) check_finite("BodyCoords", names[i], *v[i]);
      if (mode == 1) {
        cpBodySetPosition(cb, cpv(*v[0], *v[1]));
        if (cpBodyGetType(cb) != CP_BODY_TYPE_STATIC) cpBodySetVelocity(cb, cpv(*v[2], *v[3]));
        if (cpBodyGetType(cb) != CP_BODY_TYPE_DYNAMIC) cpSpaceReindexShapesForBody(space_, cb);
      } else if (cpBodyGetType(cb) != CP_BODY_TYPE_STATIC) {
        cpBodySetVelocity(cb, cpvadd(cpBodyGetVelocity(cb), cpv(*v[2], *v[3])));
      }
      return;
    }
    default:
      fail("BodyCoords: unknown mode " + std::to_string(mode));
  }
}

void PhysicsWorld::apply_force(int32_t body, double fx, double fy) {
  check_finite("BodyApplyForce", "fx", fx);
  check_finite("BodyApplyForce", "fy", fy);
  BodyRec& b = rec(body, "BodyApplyForce");
  if (cpBodyGetType(b.body) != CP_BODY_TYPE_DYNAMIC) return;
  cpBodyApplyForceAtWorldPoint(b.body, cpv(fx, fy), cpBodyGetPosition(b.body));
  if (!b.forced) {
    b.forced = true;
    forced_.push_back(&b);
  }
}

void PhysicsWorld::apply_control(int32_t body, double c1, double c2, double c3) {
  check_finite("BodyApplyControl", "control1", c1);
  check_finite("BodyApplyControl", "control2", c2);
  check_finite("BodyApplyControl", "control3", c3);
  BodyRec& b = rec(body, "BodyApplyControl");
  if (cpBodyGetType(b.body) == CP_BODY_TYPE_STATIC) return;
  cpBodySetVelocity(b.body, cpv(c1, c2));
  if (materials_.at(b.material).kind != 3) cpBodySetAngularVelocity(b.body, -c3 * kPi / 180.0);
}

void PhysicsWorld::add_circle(int32_t body, double x, double y, double r) {
  check_finite("BodyAddShapeCircle", "x", x);
  check_finite("BodyAddShapeCircle", "y", y);
  check_finite("BodyAddShapeCircle", "radius", r);
  if (r < 0) fail("BodyAddShapeCircle: negative radius " + std::to_string(r));
  BodyRec& b = rec(body, "BodyAddShapeCircle");
  attach(b, as_shape(cpCircleShapeInit(new_shape<cpCircleShape>(), b.body, r, cpv(x, y))), ShapeKind::Circle);
}

void PhysicsWorld::add_box(int32_t body, double x1, double y1, double x2, double y2) {
  for (double v : {x1, y1, x2, y2}) check_finite("BodyAddShapeBox", "corner", v);
  BodyRec& b = rec(body, "BodyAddShapeBox");
  cpBB bb = cpBBNew(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
  if (bb.r - bb.l <= 0 || bb.t - bb.b <= 0) {
    attach(b, as_shape(cpSegmentShapeInit(new_shape<cpSegmentShape>(), b.body, cpv(bb.l, bb.b), cpv(bb.r, bb.t), 0)),
           ShapeKind::Segment);
    return;
  }
  attach(b, as_shape(cpBoxShapeInit2(new_shape<cpPolyShape>(), b.body, bb, 0)), ShapeKind::Poly);
}

void PhysicsWorld::add_line(int32_t body, double x1, double y1, double x2, double y2) {
  for (double v : {x1, y1, x2, y2}) check_finite("BodyAddShapeLine", "end point", v);
  BodyRec& b = rec(body, "BodyAddShapeLine");
  attach(b, as_shape(cpSegmentShapeInit(new_shape<cpSegmentShape>(), b.body, cpv(x1, y1), cpv(x2, y2), 0)),
         ShapeKind::Segment);
}

int32_t PhysicsWorld::polygon_create(int32_t points) {
  if (points < 0) fail("PolygonCreate: negative point count " + std::to_string(points));
  int32_t h = next_polygon_++;
  polygons_[h].reserve(static_cast<size_t>(std::min(points, 1024)));
  return h;
}

void PhysicsWorld::polygon_add(int32_t polygon, double x, double y) {
  check_finite("PolygonAddPoint", "x", x);
  check_finite("PolygonAddPoint", "y", y);
  auto it = polygons_.find(polygon);
  if (it == polygons_.end()) fail("PolygonAddPoint: no polygon " + std::to_string(polygon));
  it->second.push_back(cpv(x, y));
}

const std::vector<cpVect>& PhysicsWorld::polygon(int32_t polygon) const {
  auto it = polygons_.find(polygon);
  if (it == polygons_.end()) fail("BodyAddShapePoly: no polygon " + std::to_string(polygon));
  return it->second;
}

namespace {

double turn(cpVect o, cpVect a, cpVect b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

}  // namespace

// The monotone chain: counter-clockwise from the lowest of the leftmost points,
// points on an edge left out, as Chipmunk's cpConvexHull answers; that one
// reads past its arrays on some triangles (Chipmunk 7.0.3).
std::vector<cpVect> convex_hull(std::vector<cpVect> p) {
  std::sort(p.begin(), p.end(), [](cpVect a, cpVect b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (p.size() < 3) return p;
  std::vector<cpVect> h(2 * p.size());
  size_t k = 0;
  for (const cpVect v : p) {
    while (k >= 2 && turn(h[k - 2], h[k - 1], v) <= 0) --k;
    h[k++] = v;
  }
  for (size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && turn(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  h.resize(k - 1);
  return h;
}

int32_t PhysicsWorld::add_poly(int32_t body, const std::vector<cpVect>& in) {
  BodyRec& b = rec(body, "BodyAddShapePoly");
  std::vector<cpVect> pts;
  for (cpVect p : in)
    if (std::none_of(pts.begin(), pts.end(), [&](cpVect q) { return cpvdistsq(p, q) < 1e-12; }))
      pts.push_back(p);
  if (pts.size() < 2) return 0;
  const std::vector<cpVect> hull = convex_hull(pts);
  const int n = static_cast<int>(hull.size());
  if (n >= 3 && std::fabs(cpAreaForPoly(n, hull.data(), 0)) > 1e-9) {
    attach(b, as_shape(cpPolyShapeInitRaw(new_shape<cpPolyShape>(), b.body, n, hull.data(), 0)), ShapeKind::Poly);
    return 1;
  }
  // Collinear points: the polygon is a segment between its two farthest points.
  cpVect a = pts[0], c = pts[1];
  for (cpVect p : pts)
    for (cpVect q : pts)
      if (cpvdistsq(p, q) > cpvdistsq(a, c)) a = p, c = q;
  attach(b, as_shape(cpSegmentShapeInit(new_shape<cpSegmentShape>(), b.body, a, c, 0)), ShapeKind::Segment);
  return 1;
}

bool PhysicsWorld::pre_solve(cpArbiter* arb) {
  const ArbiterView view{arb};
  const cpShape* sa = view.first();
  const cpShape* sb = view.second();
  int32_t ma = static_cast<int32_t>(sa->type);
  int32_t mb = static_cast<int32_t>(sb->type);
  int32_t kind = rule(ma, mb);
  bool solid = kind & 1;
  bool processed = solid && !(sa->body->m == INFINITY && sb->body->m == INFINITY);
  // Contacts that Chipmunk will solve are recorded after solving, with their impulse.
  if (!processed) post_solve(arb);
  return solid;
}

void PhysicsWorld::post_solve(cpArbiter* arb) {
  const ArbiterView view{arb};
  const cpShape* sa = view.first();
  const cpShape* sb = view.second();
  int32_t ma = static_cast<int32_t>(sa->type);
  int32_t mb = static_cast<int32_t>(sb->type);
  int32_t kind = rule(ma, mb);
  BodyRec* ra = record_of(sa);
  BodyRec* rb = record_of(sb);
  if (!ra || !rb) return;
  cpVect n = view.normal();
  double depth = 0;
  int count = view.count();
  for (int i = 0; i < count; ++i) depth = std::max(depth, -view.depth(i));
  cpVect point = count > 0 ? view.point_a(0) : ra->body->p;
  double impulse = cpvlength(view.total_impulse());
  uint8_t flag = view.first_contact() ? 1 : 0;
  // Written in place: the lists keep their room from step to step.
  auto add = [&](BodyRec& to, const BodyRec& other, cpVect normal) {
    Contact& c = to.contacts.emplace_back();
    c.other_material = other.material;
    c.other_user = other.handle;
    c.flag = flag;
    c.v[0] = point.x;
    c.v[1] = point.y;
    c.v[2] = normal.x;
    c.v[3] = normal.y;
    c.v[4] = impulse;
    c.v[5] = depth;
    c.v[6] = (kind & 1) ? 1.0 : 0.0;
    to.merged = false;
    touch(to);
  };
  // Solid contacts are kept even when not reported: they tell a body is pinched.
  if (kind & 3) {
    add(*ra, *rb, n);
    add(*rb, *ra, cpvneg(n));
  }
}

void PhysicsWorld::merge_contacts(BodyRec& b) {
  b.merged = true;
  // One contact per other body: the deepest; first-contact only if all of them are new.
  // Merged in place, in the order the other bodies first appear.
  std::vector<Contact>& merged = b.contacts;
  size_t kept = 0;
  for (size_t i = 0; i < merged.size(); ++i) {
    const Contact c = merged[i];
    auto end = merged.begin() + static_cast<std::ptrdiff_t>(kept);
    auto same = std::find_if(merged.begin(), end, [&](const Contact& m) { return m.other_user == c.other_user; });
    if (same == end) {
      merged[kept++] = c;
    } else {
      uint8_t flag = same->flag & c.flag;
      double mag = std::max(same->v[4], c.v[4]);
      if (c.v[5] > same->v[5]) *same = c;
      same->flag = flag;
      same->v[4] = mag;
    }
  }
  merged.resize(kept);
  double pinch = 0;
  for (size_t i = 0; i < merged.size(); ++i)
    for (size_t j = i + 1; j < merged.size(); ++j) {
      if (merged[i].v[6] == 0 || merged[j].v[6] == 0) continue;
      double dot = merged[i].v[2] * merged[j].v[2] + merged[i].v[3] * merged[j].v[3];
      if (dot < -0.5) pinch = std::max(pinch, merged[i].v[5] + merged[j].v[5]);
    }
  double squeeze = pinch > kPinchSlack ? (pinch - kPinchSlack) * kPinchStiffness : 0;
  for (Contact& c : merged)
    if (c.v[6] != 0) c.v[4] += squeeze;
}

void PhysicsWorld::step(double dt) {
  // A body without contacts keeps its cursor at the start, so only touched ones need resetting.
  each_listed(touched_, [](BodyRec& b) {
    b.contacts.clear();
    b.cursor = 0;
    b.cursor_material = -1;
    b.touched = false;
    b.merged = true;
  });
  if (dt <= 0) return;
  // The contacts are merged when the body is first asked for them: most bodies
  // touched (the ground's) never are.
  cpSpaceStep(space_, dt);
  // Forces last one step; only the bodies given one have anything to clear.
  each_listed(forced_, [](BodyRec& b) {
    cpBodySetForce(b.body, cpvzero);
    cpBodySetTorque(b.body, 0);
    b.forced = false;
  });
}

int64_t PhysicsWorld::next_collision(int32_t body, int32_t material, uint8_t* flag, double* out[7]) {
  BodyRec& b = rec(body, "GetCollisions");
  if (!b.merged) merge_contacts(b);
  if (b.cursor_material != material) {
    b.cursor_material = material;
    b.cursor = 0;
  }
  while (b.cursor < b.contacts.size()) {
    const Contact& c = b.contacts[b.cursor++];
    if (c.other_material != material) continue;
    if (!(rule(b.material, material) & 2)) continue;
    const BodyRec* other = find(static_cast<int32_t>(c.other_user));
    if (!other) continue;  // freed since the step
    if (flag) *flag = c.flag;
    for (int i = 0; i < 7; ++i)
      if (out[i]) *out[i] = c.v[i];
    return other->user;
  }
  return -1;
}

}  // namespace qv::eng
