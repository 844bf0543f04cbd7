// The two tileset pictures the level files name for the map editor (Tiled): codes.png
// (frame n = object code n of layer "Specials") and background.png (frame n = background
// number n + 1 of layer "Background"). Each is 512x256: 8 columns of 64-pixel frames, no
// margin, no spacing, no frame border, as the files' tileset entries state. Only people see
// them; the game draws from its own tilesets.
#include "editor_sheets.h"

#include <filesystem>
#include <stdexcept>

#include "canvas.h"
#include "characters.h"
#include "painters.h"

namespace res {

namespace {

constexpr int T = 64, kColumns = 8, kFrames = 32;
const Rgba kOutline = hex("1a1026");
// The level art the sheets show: the village graveyard of level 1.
const char* const kTheme = "graveyard";

void blit(Canvas& to, int n, const sf::Image& from, int sx, int sy, int w, int h) {
  const int ox = n % kColumns * T + (T - w) / 2, oy = n / kColumns * T + (T - h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const sf::Color p = from.getPixel(unsigned(sx + x), unsigned(sy + y));
      to.blend(ox + x, oy + y, {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f});
    }
}

// Frame `tile` of the level tileset (64x64 frames, 8 columns) into frame n, pixel for pixel.
void level_frame(Canvas& to, int n, const sf::Image& tiles, int tile) {
  to.image().copy(tiles, unsigned(n % kColumns * T), unsigned(n / kColumns * T),
                  sf::IntRect(tile % 8 * T, tile / 8 * T, T, T));
}

// An arrow across frame n from its middle towards (dx, dy), a unit direction.
void arrow(Canvas& c, int n, float dx, float dy, Rgba col) {
  const float cx = n % kColumns * T + 32.0f, cy = n / kColumns * T + 32.0f;
  const float px = -dy, py = dx;  // across the arrow
  c.line(cx - dx * 18, cy - dy * 18, cx + dx * 8, cy + dy * 8, 7, kOutline);
  c.line(cx - dx * 18, cy - dy * 18, cx + dx * 8, cy + dy * 8, 4, col);
  c.triangle(cx + dx * 22, cy + dy * 22, cx + dx * 4 + px * 12, cy + dy * 4 + py * 12, cx + dx * 4 - px * 12,
             cy + dy * 4 - py * 12, kOutline);
  c.triangle(cx + dx * 18, cy + dy * 18, cx + dx * 6 + px * 8, cy + dy * 6 + py * 8, cx + dx * 6 - px * 8,
             cy + dy * 6 - py * 8, col);
}

// A border marker of a room: a frame of the marker's colour with an arrow pointing into
// the room (an entry) or out of it (an exit); here "in" is down, as on a room's top edge.
void marker(Canvas& c, int n, Rgba col, bool entry) {
  const int ox = n % kColumns * T, oy = n / kColumns * T;
  c.rect(ox + 2, oy + 2, T - 4, T - 4, with_alpha(col, 0.25f));
  for (int k = 0; k < 3; ++k) {
    c.rect(ox + 2 + k, oy + 2 + k, T - 4 - 2 * k, 1, col);
    c.rect(ox + 2 + k, oy + T - 3 - k, T - 4 - 2 * k, 1, col);
    c.rect(ox + 2 + k, oy + 2 + k, 1, T - 4 - 2 * k, col);
    c.rect(ox + T - 3 - k, oy + 2 + k, 1, T - 4 - 2 * k, col);
  }
  arrow(c, n, 0, entry ? 1.0f : -1.0f, col);
}

// Codes without an object: a faint cross, so that the palette still shows a frame.
void nothing(Canvas& c, int n) {
  const float ox = n % kColumns * T, oy = n / kColumns * T;
  const Rgba grey = with_alpha(hex("8a8a8a"), 0.6f);
  c.line(ox + 20, oy + 20, ox + 44, oy + 44, 1.5f, grey);
  c.line(ox + 44, oy + 20, ox + 20, oy + 44, 1.5f, grey);
}

sf::Image codes_sheet(const ArtBook& art) {
  const sf::Image tiles = paint_level_tiles(kTheme, art);
  Canvas c(kColumns * T, kFrames / kColumns * T);
  const Rgba platform = hex("ffd23f"), normal = hex("5fa36f"), fail = hex("d7263d");
  nothing(c, 0);                // 0 empty
  level_frame(c, 1, tiles, 0);  // 1 ground
  for (int n = 2; n <= 5; ++n) level_frame(c, n, tiles, 0);
  arrow(c, 2, 0, -1, platform);  // 2, 3 platform blocks travelling up and down first
  arrow(c, 3, 0, 1, platform);
  arrow(c, 4, -1, 0, platform);  // 4, 5 travelling left and right first
  arrow(c, 5, 1, 0, platform);
  level_frame(c, 6, tiles, 1);   // 6 ground (the same as 1)
  level_frame(c, 7, tiles, 4);   // 7 slope descending to the right
  level_frame(c, 8, tiles, 5);   // 8 slope descending to the left
  const sf::Image skeleton = paint_skeleton_frames(), ghost = paint_ghost_frames();
  blit(c, 9, skeleton, 0, 0, 40, 40);  // 9 skeleton place
  blit(c, 10, ghost, 0, 0, 40, 40);    // 10 ghost place
  level_frame(c, 11, tiles, 8);        // 11 portal
  level_frame(c, 12, tiles, 8);        // 12 its partner end, marked with a ring
  c.ring(12 % kColumns * T + 52.0f, 12 / kColumns * T + 12.0f, 7, 3, hex("ffffff"));
  level_frame(c, 13, tiles, 11);  // 13 spikes
  auto loot = art.find("statuette");
  if (loot == art.end()) throw std::runtime_error("no sprite named statuette in the art files");
  blit(c, 14, loot->second, 0, 0, int(loot->second.getSize().x), int(loot->second.getSize().y));  // 14 loot place
  c.ring(14 % kColumns * T + 32.0f, 14 / kColumns * T + 46.0f, 26, 2, hex("ffd23f"));
  for (int n = 15; n <= 27; ++n) nothing(c, n);
  // 28 start (a room's NormalEnter marker), 29 exit (NormalExit), 30 FailEnter, 31 FailExit.
  marker(c, 28, normal, true);
  const sf::Image hero = paint_hero_frames();
  blit(c, 28, hero, 0, 0, 64, 64);
  level_frame(c, 29, tiles, 10);
  marker(c, 29, normal, false);
  marker(c, 30, fail, true);
  marker(c, 31, fail, false);
  return c.image();
}

sf::Image background_sheet(const ArtBook& art) {
  const sf::Image tiles = paint_level_tiles(kTheme, art);
  Canvas c(kColumns * T, kFrames / kColumns * T);
  // Background number b is frame b + 15 of a level tileset.
  for (int n = 0; n < kFrames; ++n) level_frame(c, n, tiles, 16 + n);
  return c.image();
}

void save(const sf::Image& img, const std::filesystem::path& p) {
  if (!img.saveToFile(p.string())) throw std::runtime_error("cannot write " + p.string());
}

}  // namespace

void write_editor_sheets(const ArtBook& art, const std::string& folder) {
  const std::filesystem::path out(folder);
  if (!std::filesystem::is_directory(out)) throw std::runtime_error("no folder " + folder + " for the editor sheets");
  save(codes_sheet(art), out / "codes.png");
  save(background_sheet(art), out / "background.png");
}

}  // namespace res
