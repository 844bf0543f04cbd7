// The physics functions: thin checks around the physics world.
#include "engine/engine.h"
#include "engine_state.h"

#include <stdexcept>
#include <string>

using qv::eng::engine;

extern "C" {

// The world is built by the first call that reaches physics(), which reads settings 11 and 12 at
// that moment and divides them by 1000, so a stored 500 becomes 0.5.
void Material(int32_t material, double density, double friction, double elasticity, int32_t kind, double radius) {
  auto& e = engine();
  // Recorded before the world is touched, so a call that then throws still shows in the record.
  // Integers and doubles go in separate lists, which moves kind ahead of density.
  e.record("Material", {material, kind}, {density, friction, elasticity, radius});
  qv::eng::MaterialDef def;
  def.density = density;
  def.friction = friction;
  def.elasticity = elasticity;
  def.kind = kind;
  def.radius = radius;
  e.physics().define_material(material, def);
}

void MaterialCollisions(int32_t a, int32_t b, int32_t kind) {
  auto& e = engine();
  e.record("MaterialCollisions", {a, b, kind}, {});
  e.physics().set_rule(a, b, kind);
}

void PhysicsReset() {
  auto& e = engine();
  e.record("PhysicsReset", {}, {});
  // This is the world's own reset, not the owning pointer's: the object stays, so physics() does
  // not read settings 11 and 12 again.
  e.physics().reset();
}

int32_t BodyCreate(int32_t material, int64_t user) {
  auto& e = engine();
  e.record("BodyCreate", {material, user}, {});
  return e.physics().create(material, user);
}

void BodyFree(int32_t body) {
  auto& e = engine();
  e.record("BodyFree", {body}, {});
  e.physics().free(body);
}

void BodyCoords(int32_t body, int32_t mode, double* x, double* y, double* vx, double* vy, double* angle, double* v6) {
  auto& e = engine();
  // All six pointers are tested whatever the mode is, because the record line below reads through
  // each of them even while recording is off. A call refused here leaves no record.
  double* v[6] = {x, y, vx, vy, angle, v6};
  for (double* p : v)
    if (!p) throw std::runtime_error("BodyCoords: a value pointer is null");
  // These are the values as the caller passed them in, taken before coords gets the pointers.
  e.record("BodyCoords", {body, mode}, {*x, *y, *vx, *vy, *angle, *v6});
  e.physics().coords(body, mode, v);
}

void BodyApplyForce(int32_t body, double fx, double fy, double e1, double e2, double e3) {
  auto& e = engine();
  e.record("BodyApplyForce", {body}, {fx, fy, e1, e2, e3});
  e.physics().apply_force(body, fx, fy);
}

void BodyApplyControl(int32_t body, double c1, double c2, double c3, double c4) {
  auto& e = engine();
  e.record("BodyApplyControl", {body}, {c1, c2, c3, c4});
  e.physics().apply_control(body, c1, c2, c3);
}

void BodyAddShapeCircle(int32_t body, double x, double y, double radius) {
  auto& e = engine();
  e.record("BodyAddShapeCircle", {body}, {x, y, radius});
  e.physics().add_circle(body, x, y, radius);
}

void BodyAddShapeBox(int32_t body, double x1, double y1, double x2, double y2) {
  auto& e = engine();
  e.record("BodyAddShapeBox", {body}, {x1, y1, x2, y2});
  e.physics().add_box(body, x1, y1, x2, y2);
}

void BodyAddShapeLine(int32_t body, double x1, double y1, double x2, double y2) {
  auto& e = engine();
  e.record("BodyAddShapeLine", {body}, {x1, y1, x2, y2});
  e.physics().add_line(body, x1, y1, x2, y2);
}

int32_t BodyAddShapePoly(int32_t body, int32_t polygon) {
  auto& e = engine();
  e.record("BodyAddShapePoly", {body, polygon}, {});
  auto& w = e.physics();
  // The polygon is looked up before add_poly is entered, so a lookup that throws leaves the body
  // as it was.
  return w.add_poly(body, w.polygon(polygon));
}

int32_t PolygonCreate(int32_t points) {
  auto& e = engine();
  e.record("PolygonCreate", {points}, {});
  return e.physics().polygon_create(points);
}

void PolygonAddPoint(int32_t polygon, double x, double y) {
  auto& e = engine();
  e.record("PolygonAddPoint", {polygon}, {x, y});
  e.physics().polygon_add(polygon, x, y);
}

int64_t GetCollisions(int32_t body, int32_t material, uint8_t* flag, double* v0, double* v1, double* v2, double* v3,
                      double* v4, double* v5, double* v6) {
  auto& e = engine();
  // Only the query is recorded; the values behind the pointers are not read here.
  e.record("GetCollisions", {body, material}, {});
  // Index and name agree: out[0] is v0 and out[6] is v6.
  double* out[7] = {v0, v1, v2, v3, v4, v5, v6};
  return e.physics().next_collision(body, material, flag, out);
}

}  // extern "C"
