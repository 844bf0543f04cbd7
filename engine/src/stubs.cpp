// Placeholder bodies so the game links while the engine is being written.
#include "engine/engine.h"

extern "C" {
// The casts to void only mark the parameters as used, which keeps the compiler from warning about
// them; the value is not stored.
void EngineSet(int32_t id, int32_t value) {
  (void)id;
  (void)value;
}
// Gives 0 for every id, even just after EngineSet was given another value for it, as the two share
// no state.
int32_t EngineGet(int32_t id) {
  (void)id;
  return 0;
}
// The folder name is never dereferenced, so no container is opened and nothing is thrown here.
void EngineInit(const char* folder) {
  (void)folder;
}
// Returns at once without waiting, so a loop around it gets no pacing from this call.
void EngineProcess() {
}
// `*size` is not written, so a caller has to test the pointer before it relies on the size; a
// variable left unset stays unset.
const void* RawResource(int32_t res, int32_t* size) {
  (void)res;
  (void)size;
  return nullptr;
}
// Every call returns the same 0, so two fonts cannot be told apart by their handles.
int32_t FontCreate(int32_t res, int32_t size, uint32_t colour, int32_t style, float sx, float sy) {
  (void)res;
  (void)size;
  (void)colour;
  (void)style;
  (void)sx;
  (void)sy;
  return 0;
}
void Sprite(int32_t res, float x, float y, float sx, float sy, float rot, uint32_t colour) {
  (void)res;
  (void)x;
  (void)y;
  (void)sx;
  (void)sy;
  (void)rot;
  (void)colour;
}
// The frame is not compared with any tileset, so every number is accepted.
void DrawTiled(int32_t tileset, int32_t frame, float x, float y, float sx, float sy, float rot, uint32_t colour) {
  (void)tileset;
  (void)frame;
  (void)x;
  (void)y;
  (void)sx;
  (void)sy;
  (void)rot;
  (void)colour;
}
void Background(int32_t res, float sx, float sy, float rot, int32_t mode, uint32_t colour) {
  (void)res;
  (void)sx;
  (void)sy;
  (void)rot;
  (void)mode;
  (void)colour;
}
void TexturedTriangle(int32_t res, float x1, float y1, float u1, float v1, float x2, float y2, float u2, float v2, float x3, float y3, float u3, float v3) {
  (void)res;
  (void)x1;
  (void)y1;
  (void)u1;
  (void)v1;
  (void)x2;
  (void)y2;
  (void)u2;
  (void)v2;
  (void)x3;
  (void)y3;
  (void)u3;
  (void)v3;
}
void Line(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2) {
  (void)x1;
  (void)y1;
  (void)x2;
  (void)y2;
  (void)colour1;
  (void)colour2;
}
void LineSettings(float width, uint32_t pattern, float scale) {
  (void)width;
  (void)pattern;
  (void)scale;
}
void SetLayer(int32_t layer) {
  (void)layer;
}
void Camera(float x, float y, float zoom_x, float zoom_y, float rotation) {
  (void)x;
  (void)y;
  (void)zoom_x;
  (void)zoom_y;
  (void)rotation;
}
// The text is not read, so neither its length nor its encoding matters here.
void DrawText(int32_t font, const char* text, float x, float y) {
  (void)font;
  (void)text;
  (void)x;
  (void)y;
}
void DrawTextBoxed(int32_t font, const char* text, float x, float y, float w, float h, int32_t halign, int32_t valign) {
  (void)font;
  (void)text;
  (void)x;
  (void)y;
  (void)w;
  (void)h;
  (void)halign;
  (void)valign;
}
void Panel(int32_t id, int32_t parent, float px, float py, float w, float h, int32_t mode_w, int32_t mode_h) {
  (void)id;
  (void)parent;
  (void)px;
  (void)py;
  (void)w;
  (void)h;
  (void)mode_w;
  (void)mode_h;
}
// The integer 0 converts to 0.0f for every index, whatever Panel was given before.
float GetGUICoord(int32_t i) {
  (void)i;
  return 0;
}
void Music(int32_t track, float volume) {
  (void)track;
  (void)volume;
}
void DebugPhysicsRender() {
}
// No events are polled, so a key reads 0 even while it is held down.
int32_t KeyState(int32_t key) {
  (void)key;
  return 0;
}
int32_t MouseState(int32_t button) {
  (void)button;
  return 0;
}
float MouseGet(int32_t axis) {
  (void)axis;
  return 0;
}
void Material(int32_t material, double density, double friction, double elasticity, int32_t kind, double radius) {
  (void)material;
  (void)density;
  (void)friction;
  (void)elasticity;
  (void)kind;
  (void)radius;
}
void MaterialCollisions(int32_t a, int32_t b, int32_t kind) {
  (void)a;
  (void)b;
  (void)kind;
}
// There is nothing to clear, because none of the physics calls here keeps anything between calls.
void PhysicsReset() {
}
// The material and the 64-bit `user` value are both dropped, and each call returns the same 0.
int32_t BodyCreate(int32_t material, int64_t user) {
  (void)material;
  (void)user;
  return 0;
}
void BodyFree(int32_t body) {
  (void)body;
}
// None of the six pointers is read or written, whatever the mode. Variables passed in keep their
// earlier values, so a caller that reads them afterwards must have set them first.
void BodyCoords(int32_t body, int32_t mode, double* x, double* y, double* vx, double* vy, double* angle, double* extra) {
  (void)body;
  (void)mode;
  (void)x;
  (void)y;
  (void)vx;
  (void)vy;
  (void)angle;
  (void)extra;
}
void BodyApplyForce(int32_t body, double fx, double fy, double e1, double e2, double e3) {
  (void)body;
  (void)fx;
  (void)fy;
  (void)e1;
  (void)e2;
  (void)e3;
}
void BodyApplyControl(int32_t body, double c1, double c2, double c3, double c4) {
  (void)body;
  (void)c1;
  (void)c2;
  (void)c3;
  (void)c4;
}
void BodyAddShapeCircle(int32_t body, double x, double y, double radius) {
  (void)body;
  (void)x;
  (void)y;
  (void)radius;
}
void BodyAddShapeBox(int32_t body, double x1, double y1, double x2, double y2) {
  (void)body;
  (void)x1;
  (void)y1;
  (void)x2;
  (void)y2;
}
void BodyAddShapeLine(int32_t body, double x1, double y1, double x2, double y2) {
  (void)body;
  (void)x1;
  (void)y1;
  (void)x2;
  (void)y2;
}
int32_t BodyAddShapePoly(int32_t body, int32_t polygon) {
  (void)body;
  (void)polygon;
  return 0;
}
// Every polygon gets the handle 0, and points added to it later are dropped.
int32_t PolygonCreate(int32_t points) {
  (void)points;
  return 0;
}
void PolygonAddPoint(int32_t polygon, double x, double y) {
  (void)polygon;
  (void)x;
  (void)y;
}
// Returns 0 on the first call and on each later one, so a loop that runs while the result is
// non-zero ends at once. `flag` and v0 to v6 are left as the caller had them.
int64_t GetCollisions(int32_t body, int32_t material, uint8_t* flag, double* v0, double* v1, double* v2, double* v3, double* v4, double* v5, double* v6) {
  (void)body;
  (void)material;
  (void)flag;
  (void)v0;
  (void)v1;
  (void)v2;
  (void)v3;
  (void)v4;
  (void)v5;
  (void)v6;
  return 0;
}
}
namespace qv::engine { uint64_t heap_total_bytes() { return 0; } }
