// The engine's functions as the game calls them. Implemented by qv_engine (engine/).
//
// Units and conventions the game relies on:
// - Screen and world coordinates are pixels, y grows downward.
// - Rotations are degrees; positive turns counter-clockwise on screen.
// - Colours are RGBA, 0xRRGGBBAA; 0xFFFFFFFF draws a picture untinted.
// - Resource numbers address the container opened by EngineInit; pictures and
//   tilesets are separate number spaces.
// - Errors (missing resource, unknown handle, invalid physics value) are thrown as
//   std::runtime_error with a message naming the culprit.
#pragma once

#include <cstdint>

extern "C" {

// --- Start-up and frame -----------------------------------------------------------

// Writes an integer setting (9: world speed in thousandths, 0 pauses physics and draws
// everything in screen space; 10: accepted, unused; 11: gravity in thousandths of px/step²
// units; 12: velocity kept per step in thousandths). Unknown ids are stored and ignored.
void EngineSet(int32_t id, int32_t value);
// Reads a value: 1/2 screen width/height in pixels, 100/101 the camera view's extent
// before zoom; any other id gives the last value written with EngineSet (0 if never).
int32_t EngineGet(int32_t id);
// Opens the resource container folder (beside the executable, else in the working
// directory) and starts the window or headless back end. Throws when anything is missing.
void EngineInit(const char* folder);
// One frame: presents what was drawn since the last call (layer order, then call order),
// polls input (states hold until the next call), then steps physics by 1/60 s x setting 9.
void EngineProcess();
// Bytes of a raw resource; *size receives their count. Never null: throws if missing.
const void* RawResource(int32_t res, int32_t* size);
// The file a raw resource was read from, for messages about its contents. Throws if missing.
const char* RawResourceFile(int32_t res);
// Loads a font resource at a pixel size, RGBA colour and style (bit 0 bold, bit 1 italic,
// bit 2 underline), scaled by (sx, sy); returns a font handle for DrawText/DrawTextBoxed.
int32_t FontCreate(int32_t res, int32_t size, uint32_t colour, int32_t style, float sx, float sy);

// --- Drawing ----------------------------------------------------------------------

// Picture centred at (x, y), scaled (negative mirrors), rotated, tinted.
void Sprite(int32_t res, float x, float y, float sx, float sy, float rot, uint32_t colour);
// Number of frames of a tileset (valid frames are 0 to that minus 1). Throws if missing.
int32_t TilesetFrames(int32_t tileset);
// One frame of a tileset (frames cut row by row), centred at (x, y), as Sprite.
void DrawTiled(int32_t tileset, int32_t frame, float x, float y, float sx, float sy, float rot,
               uint32_t colour);
// Fills the screen behind everything with a picture: mode 0 stretches it over the screen,
// mode 1 repeats it; scaled by (sx, sy), rotated, tinted.
void Background(int32_t res, float sx, float sy, float rot, int32_t mode, uint32_t colour);
// A triangle of a picture; (u, v) are texture coordinates in texels.
void TexturedTriangle(int32_t res, float x1, float y1, float u1, float v1, float x2, float y2,
                      float u2, float v2, float x3, float y3, float u3, float v3);
// A line from (x1, y1) in colour1 to (x2, y2) in colour2, with the current line settings.
void Line(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2);
// Width in pixels, a 32-step on/off dash pattern (0xFFFFFFFF solid) and its length scale.
void LineSettings(float width, uint32_t pattern, float scale);
// Layer for the following drawing: below 100 world space through the camera, 100 and up
// screen space; lower layers are drawn first.
void SetLayer(int32_t layer);
// View: (x, y) top-left corner of the unzoomed view, zoom scales around its centre.
void Camera(float x, float y, float zoom_x, float zoom_y, float rotation);
// UTF-8 text with its top-left corner at (x, y).
void DrawText(int32_t font, const char* text, float x, float y);
// UTF-8 text inside a box, aligned per axis: 0 start, 1 end, 2 or 3 centre.
void DrawTextBoxed(int32_t font, const char* text, float x, float y, float w, float h,
                   int32_t halign, int32_t valign);
// Declares GUI panel `id` inside panel `parent` (0 = the screen), with padding (px, py),
// size (w, h) and a layout mode per axis: 1 fill the parent, 2 the given size at the
// parent's origin, 4 the given size stacked after the previous sibling. Panels last one frame.
void Panel(int32_t id, int32_t parent, float px, float py, float w, float h, int32_t mode_w,
           int32_t mode_h);
// Coordinate i of the panel declared last: 0..3 its inner box x, y, width, height;
// 4, 5 its outer width and height.
float GetGUICoord(int32_t i);
// Plays a music track looped at volume 0..100; -1 stops; the track already playing is kept.
void Music(int32_t track, float volume);
// Draws every physics shape's outline (headless: only records the call).
void DebugPhysicsRender();

// --- Input ------------------------------------------------------------------------

// 0 up, 2 went down this frame, 1 held. Key -1: close request, 2 from its frame on for ever.
int32_t KeyState(int32_t key);
// Mouse button 0 left, 1 right: states as KeyState.
int32_t MouseState(int32_t button);
// Cursor position in screen pixels: axis 0 x, 1 y.
float MouseGet(int32_t axis);

// --- Physics ----------------------------------------------------------------------

// Declares a material: kind 0 free, 1 static, 2 kinematic, 3 character (free, upright);
// radius > 0 gives each new body of it a solid disc of that radius at its centre.
void Material(int32_t material, double density, double friction, double elasticity, int32_t kind,
              double radius);
// Contact rule for a pair of materials (either order): bit 0 solid, bit 1 reported.
// Pairs without a rule never touch.
void MaterialCollisions(int32_t a, int32_t b, int32_t kind);
// Removes every body (handles are not reused); materials, rules and settings stay.
void PhysicsReset();
// New body of a declared material at (0, 0); `user` is handed back by GetCollisions.
int32_t BodyCreate(int32_t material, int64_t user);
// Removes a body at once; it reports no more contacts.
void BodyFree(int32_t body);
// Mode 0/2 read x, y, vx, vy, angle (degrees, counter-clockwise on screen), extra (angular
// velocity, same sense); mode 1 sets position and velocity; mode 3 adds (vx, vy) to the velocity.
void BodyCoords(int32_t body, int32_t mode, double* x, double* y, double* vx, double* vy,
                double* angle, double* extra);
// Force (fx, fy) at the centre for the next step only; e1..e3 reserved (pass 0).
void BodyApplyForce(int32_t body, double fx, double fy, double e1, double e2, double e3);
// Sets the body's velocity to (c1, c2) plus its angular velocity to c3 (degrees/step); c4 unused.
void BodyApplyControl(int32_t body, double c1, double c2, double c3, double c4);
// Shapes relative to the body's position, with the body's material.
void BodyAddShapeCircle(int32_t body, double x, double y, double radius);
void BodyAddShapeBox(int32_t body, double x1, double y1, double x2, double y2);
void BodyAddShapeLine(int32_t body, double x1, double y1, double x2, double y2);
// Adds a polygon (any winding; repeated points dropped; concave outlines use their hull).
// Returns the number of shapes added (0 for fewer than 3 distinct points).
int32_t BodyAddShapePoly(int32_t body, int32_t polygon);
// An empty polygon expected to take `points` points.
int32_t PolygonCreate(int32_t points);
void PolygonAddPoint(int32_t polygon, double x, double y);
// Next contact of the last step between `body` and bodies of `material`: returns the other
// body's user value, or -1 when none is left (the walk restarts after the next step).
// flag bit 0: first step of this contact. v0, v1: contact point; v2, v3: normal from `body`
// to the other; v4: impulse magnitude (squeezed > 1e7); v5: penetration depth; v6: 1 solid, 0 reported-only.
int64_t GetCollisions(int32_t body, int32_t material, uint8_t* flag, double* v0, double* v1,
                      double* v2, double* v3, double* v4, double* v5, double* v6);

}  // extern "C"

namespace qv::engine {
// Bytes allocated on the program's heap since start (the collector's running total;
// 0 where the system allocator is used).
uint64_t heap_total_bytes();
}  // namespace qv::engine
