// A small resource container in a temporary folder, for the engine's tests.
#pragma once

#include <SFML/Audio/OutputSoundFile.hpp>
#include <SFML/Graphics/Image.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace qv::test {

// Owns one folder under the system's temporary directory: the constructor fills it and the
// destructor deletes it. Pass it by reference, because a copy going out of scope would delete the
// folder the original still uses.
struct TestContainer {
  std::filesystem::path root;

  // Picture 0: 32x16 red; picture 1: 8x8 blue; tileset 2: 64x32 of 32x32 frames, frame 0
  // green, frame 1 yellow; fonts 0 and 1 DejaVuSans; music 0 a short tone; raw 0 "{\"a\":1}".
  explicit TestContainer(const std::string& manifest_override = "") {
    // The process id keeps test programs running side by side apart, and the counter keeps
    // containers within one program apart: process 4321 gets qv_engine_test_4321_0, then
    // qv_engine_test_4321_1.
    root = std::filesystem::temp_directory_path() / ("qv_engine_test_" + std::to_string(getpid()) + "_" +
                                                     std::to_string(counter()++));
    // The folders come first, since writing a file does not create its parent.
    std::filesystem::create_directories(root / "pictures");
    std::filesystem::create_directories(root / "tilesets");
    std::filesystem::create_directories(root / "fonts");
    std::filesystem::create_directories(root / "music");
    std::filesystem::create_directories(root / "raw");
    sf::Image red, blue, tiles;
    red.create(32, 16, sf::Color::Red);
    blue.create(8, 8, sf::Color::Blue);
    tiles.create(64, 32, sf::Color::Green);
    // Columns 32 to 63 are the second 32-pixel frame, so frame 1 turns yellow and frame 0 stays
    // green.
    for (unsigned x = 32; x < 64; ++x)
      for (unsigned y = 0; y < 32; ++y) tiles.setPixel(x, y, sf::Color::Yellow);
    red.saveToFile((root / "pictures/0.png").string());
    blue.saveToFile((root / "pictures/1.png").string());
    tiles.saveToFile((root / "tilesets/2.png").string());
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", root / "fonts/DejaVuSans.ttf");
    {
      // The inner block closes the sound file before anything can read it.
      sf::OutputSoundFile ogg;
      if (ogg.openFromFile((root / "music/0.ogg").string(), 22050, 1)) {
        std::vector<sf::Int16> samples(22050);
        // A sawtooth from -10000 to 9600 that repeats every 50 samples: 441 Hz for one second.
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<sf::Int16>((i % 50) * 400 - 10000);
        ogg.write(samples.data(), samples.size());
      }
    }
    std::ofstream(root / "raw/0.json") << "{\"a\":1}";
    // An override replaces the whole manifest, while the files above are written either way.
    std::ofstream(root / "manifest.json") << (manifest_override.empty() ? manifest() : manifest_override);
  }
  ~TestContainer() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string path() const { return root.string(); }

  static std::string manifest() {
    return R"({
      "pictures": [{"id": 0, "file": "pictures/0.png"}, {"id": 1, "file": "pictures/1.png"}],
      "tilesets": [{"id": 2, "file": "tilesets/2.png", "frame_width": 32, "frame_height": 32}],
      "fonts": [{"id": 0, "file": "fonts/DejaVuSans.ttf"}, {"id": 1, "file": "fonts/DejaVuSans.ttf"}],
      "music": [{"id": 0, "file": "music/0.ogg"}],
      "raw": [{"id": 0, "file": "raw/0.json"}]
    })";
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
};

}  // namespace qv::test
