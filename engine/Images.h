#pragma once
// Image readers: TGA (types 2 and 10), PNG, DDS and 24-bit BMP frame strips,
// plus the whole-file reader that also serves as an in-memory byte stream.
// TGA, PNG and BMP go up bottom row first; DDS rows go up in file order.
//
// Each reader is split into a decode step (bytes in memory -> pixels, no
// OpenGL) and an upload step, so the parsers can be exercised without a
// context.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Sprite;

// Whole-file reader and in-memory byte stream.
struct FileBuffer {
  char path[260] = {};
  uint8_t* data = nullptr;
  uint64_t size = 0;
  uint64_t position = 0;
  uint8_t ownsData = 0;

  FileBuffer() = default;
  ~FileBuffer();
  FileBuffer(const FileBuffer&) = delete;
  FileBuffer& operator=(const FileBuffer&) = delete;

  // Reads a whole file (path rule and open retry of engine/Files.h).
  bool Load(const char* path);
  // Copies the next n bytes; false, with nothing copied, when fewer remain.
  bool Read(void* destination, uint64_t n);
  // Frees the data when owned; data none, size 0.
  void Release();
  // Serves bytes the caller owns (empty path, not owned, position 0).
  void Attach(const void* bytes, uint64_t count);
  uint64_t Remaining() const { return position < size ? size - position : 0; }
};

// Result of the PNG reader.
struct PngImage {
  int width = 0;
  int height = 0;
  uint32_t format = 0;  // GL pixel format
  int components = 0;
  uint32_t texture = 0;
  uint8_t* pixels = nullptr;  // width x height x components, bottom row first

  ~PngImage();
};

// State of one DDS decode.
struct DdsImage {
  uint8_t header[124] = {};
  uint8_t* levelData = nullptr;
  uint64_t levelSize = 0;
  uint32_t texture = 0;
  uint32_t bitCount = 0;
  int width = 0;
  int height = 0;

  DdsImage() = default;
  ~DdsImage();
  DdsImage(const DdsImage&) = delete;
  DdsImage& operator=(const DdsImage&) = delete;

  // Decodes a DDS image from the stream into a new texture with its levels.
  bool Load(FileBuffer& stream);
};

// --- Decoders (no OpenGL) -------------------------------------------------

// Pixels decoded from a file, rows as they go up to the texture.
struct DecodedImage {
  int width = 0;
  int height = 0;
  int components = 0;   // bytes per pixel
  uint32_t format = 0;  // GL pixel format
  std::vector<uint8_t> pixels;
};

// TGA: returns nullptr on success, else the message box text (the header
// fields are still reported in out when they were read).
const char* DecodeTga(const uint8_t* bytes, size_t size, DecodedImage& out);

// PNG: false when libpng refuses the data or it is not a PNG.
bool DecodePng(const uint8_t* bytes, size_t size, DecodedImage& out);

// DDS: the layout of a DDS image's levels within its bytes (starting at 0 =
// the magic). glFormat 0 with compressed false and supported false means the
// pixel format is not supported.
struct DdsLevel {
  int width = 0;
  int height = 0;
  size_t offset = 0;  // from the start of the level data (byte 128 of the file)
  size_t bytes = 0;
};
struct DdsLayout {
  bool supported = false;
  bool compressed = false;
  uint32_t internalFormat = 0;  // compressed format, or GL_RGB/GL_RGBA
  uint32_t sourceFormat = 0;    // GL_BGR(A)/GL_RGB(A) for uncompressed kinds
  uint32_t bitCount = 0;
  int width = 0;
  int height = 0;
  int levelCount = 0;           // levels the header asks for (at least 1)
  std::vector<DdsLevel> levels; // levels whose data is present
};
// False when the data is too short for the magic and header or the magic is wrong.
bool ParseDds(const uint8_t* bytes, size_t size, DdsLayout& out);
// Tightly packed pixels of one uncompressed level in the upload format
// (levelData = the bytes after the 128-byte header); false when the level's
// rows are too short for its width.
bool DdsUncompressedLevel(const DdsLayout& layout, const DdsLevel& level, const uint8_t* levelData,
                          std::vector<uint8_t>& out);

// BMP strip of frameCount square frames: RGBA frames, magenta keyed out.
// Returns nullptr on success, else the trace format (one %s for the path,
// and %u for the planes/bpp messages).
struct BmpStrip {
  int side = 0;  // frame side = picture height
  uint32_t planes = 0;
  uint32_t bitsPerPixel = 0;
  std::vector<std::vector<uint8_t>> frames;  // side x side x 4 each
};
const char* DecodeBmpStrip(const uint8_t* bytes, size_t size, int frameCount, BmpStrip& out);

// --- Readers (OpenGL context current) ---------------------------------------

// ".tga" anywhere in the path goes to the TGA reader, anything else to PNG.
uint32_t LoadTextureFile(const char* path, int* width, int* height, bool linear);
uint32_t LoadTgaTexture(const char* path, int* width, int* height, bool linear);
// 0 with the outputs untouched when the picture cannot be read.
uint32_t LoadPngTexture(const char* path, bool linear, int* width, int* height);
// Decodes a PNG into memory; nullptr when it cannot be read. Caller deletes.
PngImage* ReadPngImage(const char* path);
bool LoadBmpSprite(const char* path, Sprite* sprite);

// The compressed-texture upload entry point, looked up once; false when the
// driver has none.
bool EnsureCompressedTexImage();
