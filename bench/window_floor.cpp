// What the software GL of a virtual display allows at the game's window size, with
// none of the game in it: a bare SFML window cleared and shown, then with one
// full-screen textured quad (the least a picture that covers the screen draws),
// opaque and blended. bench/window_fps prints these beside the game's own figure.
// Needs a display (DISPLAY); without one it says so and exits with 1.
#include <SFML/Graphics.hpp>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned kW = 1280, kH = 720;  // the game's window (the engine keeps its size private)

struct Scene {
  sf::RenderWindow window{sf::VideoMode(kW, kH), "window floor", sf::Style::Titlebar | sf::Style::Close};
  sf::Texture texture;
  sf::Sprite quad;
  Scene() {
    window.setVerticalSyncEnabled(false);
    window.setFramerateLimit(0);
    sf::Image image;
    image.create(64, 64, sf::Color(90, 60, 40, 200));
    texture.loadFromImage(image);
    texture.setRepeated(true);
    quad.setTexture(texture);
    quad.setTextureRect(sf::IntRect(0, 0, int(kW), int(kH)));
  }
};

// One window for every case: opened on first use, after the display check in main.
Scene& scene() {
  static Scene s;
  return s;
}

enum Picture { kEmpty, kOpaqueQuad, kBlendedQuad };

void BM_Frame(benchmark::State& state) {
  Scene& s = scene();
  const Picture picture = Picture(state.range(0));
  sf::RenderStates opaque;
  opaque.blendMode = sf::BlendNone;
  for (auto _ : state) {
    s.window.clear();
    if (picture == kOpaqueQuad) s.window.draw(s.quad, opaque);
    if (picture == kBlendedQuad) s.window.draw(s.quad);
    s.window.display();
    sf::Event e;
    while (s.window.pollEvent(e)) {
    }
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame)->Arg(kEmpty)->Arg(kOpaqueQuad)->Arg(kBlendedQuad)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::fprintf(stderr, "bench_window_floor: no display (DISPLAY is not set); bench/window_fps starts one\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
