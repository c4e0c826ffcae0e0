#pragma once
// Writers of the file formats the game reads: PNG, DDS (DXT1, DXT5, 32-bit BGRA), the
// "TPK2" texture package with its XML sprite sheet, ".bff" and ".fnt" fonts
// and PCM WAV files. Every writer is deterministic.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datagen/Canvas.h"

namespace datagen {

// The output folder and the files written into it. Game paths use "\".
class OutputTree {
 public:
  // Creates the root folder when it does not exist.
  explicit OutputTree(std::string root);
  // Host path of a game path, its folders created.
  std::string Prepare(const std::string& gamePath);
  // Writes bytes to a game path; exits the program on failure.
  void Write(const std::string& gamePath, const std::vector<uint8_t>& bytes);
  void Write(const std::string& gamePath, const std::string& text);
  int FilesWritten() const { return files_; }
  uint64_t BytesWritten() const { return bytes_; }

 private:
  std::string root_;
  int files_ = 0;
  uint64_t bytes_ = 0;
};

std::vector<uint8_t> EncodePng(const Canvas& image);

// A DDS file holding one level: DXT1 (opaque or punch-through alpha) when
// every pixel's alpha is 0 or 255 and dxt1 is allowed, else DXT5.
std::vector<uint8_t> EncodeDds(const Canvas& image, bool allowDxt1);
// A DDS file holding one uncompressed level, 32-bit B8G8R8A8.
std::vector<uint8_t> EncodeDdsBgra(const Canvas& image);

struct PackageImage {
  std::string name;
  std::vector<uint8_t> dds;
};
// "TPK2" followed by the images, each zlib-compressed.
std::vector<uint8_t> EncodeTexturePackage(const std::vector<PackageImage>& images);

// A ".bff" bitmap font: 32-bit white glyphs with coverage as alpha.
struct BffSpec {
  Face face;
  int size;            // pixel size of the face
  uint8_t first = 32;  // character code of cell 0
  int last = 255;      // last character code held
};
std::vector<uint8_t> EncodeBff(const BffSpec& fields);

// PCM 16-bit mono WAV.
std::vector<uint8_t> EncodeWav(const std::vector<int16_t>& samples, int sampleRate);

}  // namespace datagen
