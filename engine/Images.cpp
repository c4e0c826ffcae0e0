// Image readers for TGA, PNG, DDS and BMP strips, and the whole-file reader
// behind them.
#include "engine/Images.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Sprites.h"
#include "platform/HostPath.h"
#include "platform/MessageBox.h"

namespace {

// No picture of this game needs more on a side (its screens are 1920x1080);
// the driver's own maximum, when smaller, bounds it further.
constexpr int kLargestPictureSide = 8192;
// 0 means not asked yet; -1 means it was asked but the driver gave no positive size. It is asked
// only once a GL context is current.
int g_driverMaxTextureSide = 0;  // asked once a context is current

constexpr GLenum kDxt1 = 0x83F1;
constexpr GLenum kDxt3 = 0x83F2;
constexpr GLenum kDxt5 = 0x83F3;

// Reads a game path (plain path, relative to the working folder) into memory.
bool ReadHostFile(const char* path, std::string& out) {
  // The host path is capped at kImageFileLimit. ReadDataFile logs any refusal, and the caller then
  // treats it as a missing file.
  return ReadDataFile(platform::HostPath(path), out, kImageFileLimit);
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Little-endian, as TGA, DDS and BMP headers store their fields; the PNG header is big-endian and
// is read in PngFitsTexture.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Uploads with tightly packed rows, whatever the caller had set.
struct PackedUnpack {
  // Keeps 4, OpenGL's initial alignment, if the query writes nothing.
  GLint previous = 4;
  PackedUnpack() {
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previous);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  }
  ~PackedUnpack() { glPixelStorei(GL_UNPACK_ALIGNMENT, previous); }
};

// Trace with a format chosen at run time (the BMP reader's messages).
void TraceFormat(const char* format, ...) {
  // The format comes from DecodeBmpStrip's messages, and their arguments come from LoadBmpSprite.
  va_list args;
  va_start(args, format);
  TraceWrite(format, args);
  va_end(args);
}

using CompressedTexImageFn = void (*)(GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei,
                                      const void*);
// Looked up from the GL library once; a handle, never reset.
CompressedTexImageFn CompressedTexImage = nullptr;

}  // namespace

// --- FileBuffer -------------------------------------------------------------

FileBuffer::~FileBuffer() { Release(); }

// Only memory that Load allocated is freed; bytes given to Attach stay the caller's.
void FileBuffer::Release() {
  if (ownsData) std::free(data);
  data = nullptr;
  size = 0;
  position = 0;
}

// Wraps the caller's bytes without copying them, so they must outlive every Read. Null bytes give
// a size of 0 and the path is cleared.
void FileBuffer::Attach(const void* bytes, uint64_t count) {
  Release();
  path[0] = '\0';
  data = static_cast<uint8_t*>(const_cast<void*>(bytes));
  size = bytes ? count : 0;
  position = 0;
  ownsData = 0;
}

// ownsData is set before any failure, so Release always frees what this call allocated. An unknown
// size (-1) or an empty file counts as 0 bytes, and an empty path fails before any open.
bool FileBuffer::Load(const char* filePath) {
  Release();
  std::snprintf(path, sizeof path, "%s", filePath ? filePath : "");
  ownsData = 1;
  if (path[0] == '\0') return false;
  FileHandle file;
  if (!OpenFileRetry(path, &file)) return false;
  long long length = file.Size();
  uint64_t bytes = length > 0 ? static_cast<uint64_t>(length) : 0;
  if (bytes > kImageFileLimit) {
    LogReadRefusal(platform::ReadRefusal::kTooLarge, kImageFileLimit, platform::HostPath(path).c_str());
    file.Close();
    return false;
  }
  // An empty file still gets a one-byte block, so a loaded buffer never has null data.
  data = static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1));
  if (!data) {
    file.Close();
    return false;
  }
  size = bytes;
  // A short read leaves zeros rather than stale memory.
  const size_t got = file.Read(data, bytes);
  if (got < bytes) std::memset(data + got, 0, bytes - got);
  file.Close();
  return true;
}

// All or nothing: a request past the end copies nothing and leaves the position where it was.
bool FileBuffer::Read(void* destination, uint64_t n) {
  if (n > Remaining()) return false;
  if (n) std::memcpy(destination, data + position, n);
  position += n;
  return true;
}

// --- TGA --------------------------------------------------------------------

const char* DecodeTga(const uint8_t* bytes, size_t size, DecodedImage& out) {
  // The whole 12-byte prefix must match, with byte 2 as image type 2 or 10 and every other byte
  // zero, so a file with an image ID or a colour map is refused.
  static const uint8_t kUncompressed[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  static const uint8_t kCompressed[12] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  out = DecodedImage{};
  if (size < 12) return "Could not read file header";
  bool rle;
  if (std::memcmp(bytes, kUncompressed, 12) == 0) {
    rle = false;
  } else if (std::memcmp(bytes, kCompressed, 12) == 0) {
    rle = true;
  } else {
    return "TGA file be type 2 or type 10 ";
  }
  if (size < 18) return "Could not read info header";
  const int width = U16(bytes + 12);
  const int height = U16(bytes + 14);
  const int bits = bytes[16];
  if (width == 0 || height == 0 || (bits != 24 && bits != 32)) return "Invalid texture information";
  const int bpp = bits / 8;
  // At most 65535 x 65535 pixels, which is why the count is held in size_t.
  const size_t pixelCount = static_cast<size_t>(width) * height;
  const size_t imageBytes = pixelCount * bpp;
  const uint8_t* p = bytes + 18;
  const uint8_t* end = bytes + size;
  std::vector<uint8_t> pixels;
  try {
    if (!rle) {
      // The data must be there before the picture's memory is taken.
      if (static_cast<size_t>(end - p) < imageBytes) return "Could not read image data";
      pixels.assign(p, p + imageBytes);
      // Swaps the first and third byte of each pixel: the file's BGR(A) order becomes RGB(A).
      for (size_t i = 0; i < imageBytes; i += bpp) std::swap(pixels[i], pixels[i + 2]);
    } else {
      // Grows only as far as the packets really reach, so a short file with
      // a huge header costs little.
      const size_t reachable = static_cast<size_t>(end - p) / (1 + bpp) * 128 + 128;
      pixels.reserve(std::min(pixelCount, reachable) * bpp);
      size_t stored = 0;
      auto store = [&](const uint8_t* px) {
        pixels.push_back(px[2]);
        pixels.push_back(px[1]);
        pixels.push_back(px[0]);
        if (bpp == 4) pixels.push_back(px[3]);
      };
      while (stored < pixelCount) {
        if (p >= end) return "Could not read RLE header";
        const int header = *p++;
        // A header below 0x80 starts header + 1 literal pixels. Otherwise it is one pixel repeated
        // header - 127 times, so 0x80 gives 1 and 0xFF gives 128.
        if (header < 0x80) {
          const size_t count = static_cast<size_t>(header) + 1;
          for (size_t i = 0; i < count; ++i) {
            // A packet that spills past the picture's pixel count fails the whole decode instead
            // of being clipped.
            if (stored >= pixelCount) return "Too many pixels read";
            if (end - p < bpp) return "Could not read image data";
            store(p);
            p += bpp;
            ++stored;
          }
        } else {
          const size_t count = static_cast<size_t>(header) - 127;
          if (end - p < bpp) return "Could not read from file";
          const uint8_t* px = p;
          p += bpp;
          for (size_t i = 0; i < count; ++i) {
            if (stored >= pixelCount) return "Too many pixels read";
            store(px);
            ++stored;
          }
        }
      }
    }
  } catch (const std::bad_alloc&) {
    return "Could not allocate memory for image";
  }
  // out is filled only here, so every error return leaves the empty DecodedImage set at the start.
  out.width = width;
  out.height = height;
  out.components = bpp;
  // components holds 3 or 4, and the upload passes it as the internal format.
  out.format = bpp == 4 ? GL_RGBA : GL_RGB;
  out.pixels = std::move(pixels);
  return nullptr;
}

// A texture name is always made, bound and returned, even on failure. Then a message box is shown,
// no image goes up, and the sizes are 0; the caller owns the name.
uint32_t LoadTgaTexture(const char* path, int* width, int* height, bool linear) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  DecodedImage image;
  const char* error = nullptr;
  const char* caption = "ERROR";
  std::string file;
  if (!path || !ReadHostFile(path, file)) {
    TracePrintf("Could not open texture file \"%s\"\n", path ? path : "");
    error = "Could not open texture file";
  } else {
    error = DecodeTga(Bytes(file), file.size(), image);
    // Picks out the type error by its text, so that message must stay the same as in DecodeTga.
    if (error && std::strcmp(error, "TGA file be type 2 or type 10 ") == 0) caption = "Invalid Image";
  }
  if (error) platform::MessageBox(nullptr, error, caption, platform::MB_OK);
  const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  if (!error) {
    PackedUnpack packed;
    glTexImage2D(GL_TEXTURE_2D, 0, image.components, image.width, image.height, 0, image.format,
                 GL_UNSIGNED_BYTE, image.pixels.data());
  }
  // A picture that was not read whole reports no size, so its sprite stays
  // not loaded instead of drawing an empty texture.
  if (width) *width = error ? 0 : image.width;
  if (height) *height = error ? 0 : image.height;
  return texture;
}

// --- PNG --------------------------------------------------------------------

namespace {

struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t position;
};

void PngReadBytes(png_structp png, png_bytep out, png_size_t count) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  // Compares count with what is left, which cannot overflow. png_error does not return; it
  // long-jumps through PngError.
  if (count > src->size - src->position) png_error(png, "read past the end of the data");
  std::memcpy(out, src->data + src->position, count);
  src->position += count;
}

// Must not return: libpng needs its error handler to jump away, and here that lands in
// DecodePngRaw's setjmp branch.
void PngError(png_structp png, png_const_charp message) {
  TracePrintf("libpng error: %s\n", message);
  png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp message) { TracePrintf("libpng warning: %s\n", message); }

// Plain C state only: libpng's long jump must not skip C++ destructors.
struct PngResult {
  int width;
  int height;
  int components;
  GLenum format;
  uint8_t* pixels;  // malloc'd
};

// On success the malloc'd pixels pass to result, and the caller frees them with free. Any libpng
// error comes back to the setjmp branch, which frees both buffers and returns false.
bool DecodePngRaw(PngSource* src, PngResult* result) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // volatile, because locals changed after setjmp hold no defined value after the long jump back,
  // and this branch must free them.
  png_bytep* volatile rows = nullptr;
  uint8_t* volatile pixels = nullptr;
  if (setjmp(png_jmpbuf(png))) {
    std::free(rows);
    std::free(pixels);
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, src, PngReadBytes);
  // libpng raises an error for any side above 16384.
  png_set_user_limits(png, 16384, 16384);
  png_read_info(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  const int colourType = png_get_color_type(png, info);
  // These transforms leave 8 bits per channel in gray, gray-alpha, RGB or RGBA, and turn tRNS
  // transparency into an alpha channel.
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_strip_16(png);
  if (bitDepth < 8) png_set_packing(png);
  png_set_interlace_handling(png);
  // Must come after the transforms are set: the width, row size and colour type read below then
  // describe the output, not the file.
  png_read_update_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  int components;
  GLenum format;
  switch (png_get_color_type(png, info)) {
    case PNG_COLOR_TYPE_GRAY: format = GL_LUMINANCE; components = 1; break;
    case PNG_COLOR_TYPE_RGB: format = GL_RGB; components = 3; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: format = GL_LUMINANCE_ALPHA; components = 2; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: format = GL_RGBA; components = 4; break;
    default: png_error(png, "unexpected colour type");
  }
  const size_t rowBytes = png_get_rowbytes(png, info);
  // Rows must be tightly packed, since DecodePng copies exactly width * height * components bytes.
  if (rowBytes != static_cast<size_t>(width) * components) png_error(png, "unexpected row size");
  // Deflate expands at most about 1032 times: a header claiming more than the
  // data could ever hold is refused before its memory is taken.
  const unsigned long long needed = (static_cast<unsigned long long>(rowBytes) + 1) * height;
  if (needed / 1032 > src->size) png_error(png, "image larger than its data");
  const size_t pixelBytes = rowBytes * height;
  pixels = static_cast<uint8_t*>(std::calloc(pixelBytes > 0 ? pixelBytes : 1, 1));
  rows = static_cast<png_bytep*>(std::calloc(height ? height : 1, sizeof(png_bytep)));
  if (!pixels || !rows) png_error(png, "out of memory");
  // The picture's top row lands in the last memory row.
  for (png_uint_32 i = 0; i < height; ++i) rows[i] = pixels + (height - 1 - i) * rowBytes;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  std::free(rows);
  png_destroy_read_struct(&png, &info, nullptr);
  result->width = static_cast<int>(width);
  result->height = static_cast<int>(height);
  result->components = components;
  result->format = format;
  result->pixels = pixels;
  return true;
}

bool DecodePngBytes(const uint8_t* bytes, size_t size, PngResult* result) {
  // Checks the signature before any libpng state is made.
  if (size < 8 || png_sig_cmp(bytes, 0, 8) != 0) return false;
  PngSource src{bytes, size, 0};
  return DecodePngRaw(&src, result);
}

}  // namespace

PngImage::~PngImage() { std::free(pixels); }

// The pixels are copied into the vector and the malloc'd block is freed; on failure out stays
// empty.
bool DecodePng(const uint8_t* bytes, size_t size, DecodedImage& out) {
  out = DecodedImage{};
  PngResult r{};
  if (!DecodePngBytes(bytes, size, &r)) return false;
  out.width = r.width;
  out.height = r.height;
  out.components = r.components;
  out.format = r.format;
  out.pixels.assign(r.pixels, r.pixels + static_cast<size_t>(r.width) * r.height * r.components);
  std::free(r.pixels);
  return true;
}

namespace {

// If the driver allows 16384 this gives 8192, and if it allows 4096 it gives 4096. With no current
// context it gives 8192 and asks again on the next call.
int LargestTextureSide() {
  if (g_driverMaxTextureSide == 0 && SDL_GL_GetCurrentContext() != nullptr) {
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    g_driverMaxTextureSide = side > 0 ? side : -1;
  }
  return g_driverMaxTextureSide > 0 ? std::min(g_driverMaxTextureSide, kLargestPictureSide) : kLargestPictureSide;
}

// From the IHDR chunk, before anything is decoded: a picture larger than
// any texture would take gigabytes and minutes only to be dropped.
bool PngFitsTexture(const std::string& file, const char* path) {
  // A file that is too short or has no IHDR at its usual place passes here, and the decoder
  // rejects it later. The width and height are big-endian at bytes 16 and 20.
  if (file.size() < 24 || std::memcmp(file.data() + 12, "IHDR", 4) != 0) return true;
  const uint8_t* p = Bytes(file) + 16;
  const uint32_t width = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
  const uint32_t height = (uint32_t{p[4]} << 24) | (uint32_t{p[5]} << 16) | (uint32_t{p[6]} << 8) | p[7];
  const uint32_t side = static_cast<uint32_t>(LargestTextureSide());
  if (width <= side && height <= side) return true;
  GameLog().Printf("IMAGE REFUSED - %ux%u IS LARGER THAN %ux%u - %s\n", width, height, side, side, path);
  return false;
}

}  // namespace

// The caller owns the result and deletes it, and its destructor frees the pixels. Decode errors
// trace only through libpng's handlers.
PngImage* ReadPngImage(const char* path) {
  std::string file;
  if (!path || !ReadHostFile(path, file)) {
    TracePrintf("***Error: couldn't open \"%s\"!\n", path ? path : "");
    return nullptr;
  }
  // Checked here too, only so that a bad file gets its own trace line.
  if (file.size() < 8 || png_sig_cmp(Bytes(file), 0, 8) != 0) {
    TracePrintf("***Error: \"%s\" is not a valid PNG image!\n", path);
    return nullptr;
  }
  if (!PngFitsTexture(file, path)) return nullptr;
  PngResult r{};
  if (!DecodePngBytes(Bytes(file), file.size(), &r)) return nullptr;
  auto* image = new (std::nothrow) PngImage;
  if (!image) {
    std::free(r.pixels);
    return nullptr;
  }
  image->width = r.width;
  image->height = r.height;
  image->format = r.format;
  image->components = r.components;
  image->pixels = r.pixels;
  return image;
}

// Returns 0 with no texture made when the picture cannot be read. gluBuild2DMipmaps builds every
// level, so the mipmap min filter has a complete chain.
uint32_t LoadPngTexture(const char* path, bool linear, int* width, int* height) {
  PngImage* image = ReadPngImage(path);
  if (!image) return 0;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  {
    PackedUnpack packed;
    gluBuild2DMipmaps(GL_TEXTURE_2D, image->components, image->width, image->height, image->format,
                      GL_UNSIGNED_BYTE, image->pixels);
  }
  if (height) *height = image->height;
  if (width) *width = image->width;
  image->texture = texture;
  delete image;
  return texture;
}

uint32_t LoadTextureFile(const char* path, int* width, int* height, bool linear) {
  // A case-sensitive substring test: "a.tga.png" goes to the TGA reader, while ".TGA" and every
  // other name go to PNG.
  if (path && std::strstr(path, ".tga")) return LoadTgaTexture(path, width, height, linear);
  return LoadPngTexture(path, linear, width, height);
}

// --- DDS --------------------------------------------------------------------

namespace {

// Fills the kind and the level list from the 124-byte header and the count of
// level bytes that follow it.
void LayoutFromHeader(const uint8_t* header, uint64_t levelBytes, DdsLayout& out) {
  // The reset means an unsupported format returns with supported false and no levels.
  out = DdsLayout{};
  const uint32_t flags = U32(header + 4);
  const uint32_t height = U32(header + 8);
  const uint32_t width = U32(header + 12);
  const uint32_t pitchOrLinear = U32(header + 16);
  const uint32_t mipCount = U32(header + 24);
  const uint32_t formatFlags = U32(header + 76);
  const uint32_t fourCC = U32(header + 80);
  out.bitCount = U32(header + 84);
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  uint32_t blockBytes = 0;
  // Flag 0x4 names a block format by its four-character code, and 0x40 marks uncompressed pixels,
  // with 0x1 adding alpha; anything else stays unsupported.
  if (formatFlags & 0x4) {
    if (fourCC == U32(reinterpret_cast<const uint8_t*>("DXT1"))) {
      out.internalFormat = kDxt1;
      blockBytes = 8;
    } else if (fourCC == U32(reinterpret_cast<const uint8_t*>("DXT3"))) {
      out.internalFormat = kDxt3;
      blockBytes = 16;
    } else if (fourCC == U32(reinterpret_cast<const uint8_t*>("DXT5"))) {
      out.internalFormat = kDxt5;
      blockBytes = 16;
    } else {
      return;
    }
    out.compressed = true;
  } else if (formatFlags & 0x40) {
    const bool alpha = formatFlags & 0x1;
    out.internalFormat = alpha ? GL_RGBA : GL_RGB;
    if (out.bitCount >= 24)
      out.sourceFormat = alpha ? GL_BGRA : GL_BGR;
    else
      out.sourceFormat = alpha ? GL_RGBA : GL_RGB;
    // A pixel narrower than the upload format would make OpenGL read past
    // the level's bytes.
    if (out.bitCount / 8 < (alpha ? 4u : 3u)) return;
  } else {
    return;
  }
  out.supported = true;

  // The level count is capped by the smaller side, which keeps every listed level at least 1x1.
  // For 256x64, maxByLog is 7. A mipCount of 0 still gives one level.
  const uint32_t smaller = std::min(width, height);
  int maxByLog = 1;
  for (uint32_t s = smaller; s > 1; s >>= 1) ++maxByLog;
  int count = static_cast<int>(std::min<uint64_t>(mipCount, static_cast<uint64_t>(maxByLog)));
  out.levelCount = std::max(count, 1);

  uint64_t offset = 0;
  uint64_t w = width, h = height;
  for (int i = 0; i < out.levelCount; ++i) {
    // 128 bits, so products of the 32-bit header fields cannot overflow before they are compared
    // with the bytes present.
    unsigned __int128 bytes;
    if (out.compressed) {
      // Blocks of 4x4 pixels: a 13x7 DXT1 level takes 4 * 2 * 8 = 64 bytes.
      bytes = static_cast<unsigned __int128>((w + 3) / 4) * ((h + 3) / 4) * blockBytes;
    } else if (flags & 0x8) {
      bytes = static_cast<unsigned __int128>(std::max<uint64_t>(1, pitchOrLinear >> i)) * h;
    } else if (flags & 0x80000) {
      const uint64_t perRow = height ? pitchOrLinear / height : 0;
      bytes = static_cast<unsigned __int128>(std::max<uint64_t>(1, perRow >> i)) * h;
    } else {
      bytes = static_cast<unsigned __int128>(w) * h * out.bitCount / 8;
    }
    // offset grows only by amounts that fit, so the subtraction never wraps. The first level that
    // does not fit ends the list, which can leave fewer levels than levelCount.
    if (bytes > levelBytes - offset) break;
    out.levels.push_back({static_cast<int>(w), static_cast<int>(h), static_cast<size_t>(offset),
                          static_cast<size_t>(bytes)});
    offset += static_cast<uint64_t>(bytes);
    w /= 2;
    h /= 2;
  }
}

}  // namespace

// True whenever the magic and 128 bytes are there, even for an unsupported format, so callers must
// check out.supported.
bool ParseDds(const uint8_t* bytes, size_t size, DdsLayout& out) {
  out = DdsLayout{};
  if (size < 128 || std::memcmp(bytes, "DDS ", 4) != 0) return false;
  LayoutFromHeader(bytes + 4, size - 128, out);
  return true;
}

// Tightly packed pixels of one uncompressed level in the upload format; false
// when its rows are too short for its width.
bool DdsUncompressedLevel(const DdsLayout& layout, const DdsLevel& level, const uint8_t* levelData,
                          std::vector<uint8_t>& out) {
  // The stride comes from the level's bytes divided by its height. Each file pixel gives its first
  // glPixel bytes, so a 32-bit pixel going up as RGB keeps three. An empty level yields true with
  // out empty.
  out.clear();
  const size_t filePixel = layout.bitCount / 8;
  const size_t glPixel = (layout.sourceFormat == GL_BGRA || layout.sourceFormat == GL_RGBA) ? 4 : 3;
  if (level.width <= 0 || level.height <= 0) return true;
  const size_t stride = level.bytes / static_cast<size_t>(level.height);
  const size_t rowBytes = static_cast<size_t>(level.width) * filePixel;
  if (filePixel < glPixel || stride < rowBytes) return false;
  out.resize(static_cast<size_t>(level.width) * level.height * glPixel);
  const uint8_t* src = levelData + level.offset;
  uint8_t* dst = out.data();
  for (int y = 0; y < level.height; ++y) {
    const uint8_t* row = src + y * stride;
    for (int x = 0; x < level.width; ++x, dst += glPixel) std::memcpy(dst, row + x * filePixel, glPixel);
  }
  return true;
}

// An uncompressed level whose rows are already packed as OpenGL reads them
// (the base backgrounds, 8 MB each) goes up from the file's bytes as they
// are, without a copy; null when it needs converting.
static const uint8_t* DdsPackedLevel(const DdsLayout& layout, const DdsLevel& level, const uint8_t* levelData) {
  // For example, a level 1024 pixels wide at 32 bits qualifies when its bytes are exactly 1024 * 4
  // * height.
  const size_t glPixel = (layout.sourceFormat == GL_BGRA || layout.sourceFormat == GL_RGBA) ? 4 : 3;
  if (layout.bitCount / 8 != glPixel || level.width <= 0 || level.height <= 0) return nullptr;
  const size_t rowBytes = static_cast<size_t>(level.width) * glPixel;
  if (level.bytes / static_cast<size_t>(level.height) != rowBytes) return nullptr;
  return levelData + level.offset;
}

// A found pointer is kept for the rest of the run; a failed lookup is tried again on the next
// call. Failure codes fall back to the glCompressedTexImage2D that is linked directly.
bool EnsureCompressedTexImage() {
  if (CompressedTexImage) return true;
  void* found = SDL_GL_GetProcAddress("glCompressedTexImage2D");
  const intptr_t v = reinterpret_cast<intptr_t>(found);
  // Small values are failure codes on some drivers.
  if (v == 0 || v == 1 || v == 2 || v == 3 || v == -1) found = reinterpret_cast<void*>(&glCompressedTexImage2D);
  CompressedTexImage = reinterpret_cast<CompressedTexImageFn>(found);
  return CompressedTexImage != nullptr;
}

DdsImage::~DdsImage() { std::free(levelData); }

// The stream must be at its start: every byte after the 128-byte header is read in one call, so
// any earlier reads make it fail. The texture is unbound afterwards and the level bytes are freed
// on every path.
bool DdsImage::Load(FileBuffer& stream) {
  texture = 0;
  width = height = 0;
  std::free(levelData);
  levelData = nullptr;
  levelSize = 0;
  if (stream.size < 128) return false;
  uint8_t magic[4];
  if (!stream.Read(magic, 4) || std::memcmp(magic, "DDS ", 4) != 0) return false;
  if (!stream.Read(header, sizeof header)) return false;
  const uint64_t bytes = stream.size - 128;
  levelData = static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1));
  if (!levelData) return false;
  if (!stream.Read(levelData, bytes)) {
    std::free(levelData);
    levelData = nullptr;
    return false;
  }
  levelSize = bytes;
  DdsLayout layout;
  LayoutFromHeader(header, levelSize, layout);
  bitCount = layout.bitCount;
  if (!layout.supported) {
    std::free(levelData);
    levelData = nullptr;
    return false;
  }
  // The result is not needed here; the upload loop stops if the pointer is still null.
  if (layout.compressed) EnsureCompressedTexImage();
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // Raised to the header's count first, then lowered to the levels that really went up, so a
  // missing tail level does not leave the texture incomplete under the mipmap min filter.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, layout.levelCount - 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  int uploaded = 0;
  {
    PackedUnpack packed;
    std::vector<uint8_t> pixels;
    for (const DdsLevel& level : layout.levels) {
      if (layout.compressed) {
        // Stopping at the first level that cannot go up keeps the uploaded levels consecutive from
        // 0.
        if (!CompressedTexImage) break;
        CompressedTexImage(GL_TEXTURE_2D, uploaded, layout.internalFormat, level.width, level.height, 0,
                           static_cast<GLsizei>(level.bytes), levelData + level.offset);
      } else {
        const uint8_t* rows = DdsPackedLevel(layout, level, levelData);
        if (!rows) {
          if (!DdsUncompressedLevel(layout, level, levelData, pixels)) break;
          rows = pixels.data();
        }
        glTexImage2D(GL_TEXTURE_2D, uploaded, static_cast<GLint>(layout.internalFormat), level.width,
                     level.height, 0, layout.sourceFormat, GL_UNSIGNED_BYTE, rows);
      }
      ++uploaded;
    }
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, std::max(uploaded - 1, 0));
  glBindTexture(GL_TEXTURE_2D, 0);
  std::free(levelData);
  levelData = nullptr;
  texture = name;
  width = layout.width;
  height = layout.height;
  return true;
}

// --- BMP --------------------------------------------------------------------

const char* DecodeBmpStrip(const uint8_t* bytes, size_t size, int frameCount, BmpStrip& out) {
  out = BmpStrip{};
  // Each message is a printf format with %s for the path, and some also take a %u value;
  // LoadBmpSprite fills them in.
  if (size < 14 || bytes[0] != 'B' || bytes[1] != 'M') return "***Unrecognised bitmap file: %s\n";
  if (size < 54) return "***Failed to read bitmap header: %s\n";
  // A negative height, as a top-down BMP has, fails the height check below. Pixel data is taken
  // from byte 54.
  const int32_t width = static_cast<int32_t>(U32(bytes + 18));
  const int32_t height = static_cast<int32_t>(U32(bytes + 22));
  out.planes = U16(bytes + 26);
  if (out.planes != 1) return "***LOAD BMP: Number of planes from %s is: %u - Must be equal to 1\n";
  out.bitsPerPixel = U16(bytes + 28);
  if (out.bitsPerPixel != 24) return "***LOAD BMP: Bpp of %s is : %u - Must be 24\n";
  // The strip must hold the sprite's frames, each height x height, side by
  // side; the rows are as wide as the picture.
  if (width <= 0 || height <= 0 || frameCount < 1 || frameCount > kMaxSpriteTextures ||
      static_cast<int64_t>(frameCount) * height > width)
    return "***LOAD BMP: Frame strip of %s does not match the sprite\n";
  // Rows are taken as width * 3 bytes each, with no gap between them.
  const uint64_t dataBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 3;
  if (dataBytes > size - 54) return "***LOAD BMP: Unable to read image data from %s\n";
  const int n = height;
  const uint8_t* data = bytes + 54;
  try {
    out.side = n;
    out.frames.resize(frameCount);
    for (int f = 0; f < frameCount; ++f) {
      std::vector<uint8_t>& frame = out.frames[f];
      frame.resize(static_cast<size_t>(n) * n * 4);
      for (int row = 0; row < n; ++row) {
        // Frame f starts at column f * n of every row.
        const uint8_t* src = data + (static_cast<size_t>(row) * width + static_cast<size_t>(f) * n) * 3;
        uint8_t* dst = frame.data() + static_cast<size_t>(row) * n * 4;
        for (int x = 0; x < n; ++x, src += 3, dst += 4) {
          dst[0] = src[2];
          dst[1] = src[1];
          dst[2] = src[0];
          // Pure magenta (255, 0, 255) becomes fully transparent; every other colour is opaque.
          dst[3] = (src[2] == 255 && src[1] == 0 && src[0] == 255) ? 0 : 255;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    // The reset frees any frames that were partly filled.
    out = BmpStrip{};
    return "***LOAD BMP: Unable to allocate sufficient memory to store image data for %s\n";
  }
  return nullptr;
}

// The frame count comes from sprite->textureCount, and DecodeBmpStrip caps it at
// kMaxSpriteTextures. The sprite's flags change only on success.
bool LoadBmpSprite(const char* path, Sprite* sprite) {
  if (!path || !*path) {
    TracePrintf("***LOAD BMP: Filename required\n");
    return false;
  }
  std::string file;
  if (!ReadHostFile(path, file)) {
    TracePrintf("***LOAD BMP: Unable to locate file: %s\n", path);
    return false;
  }
  if (!sprite) return false;
  BmpStrip strip;
  const char* error =
      DecodeBmpStrip(Bytes(file), file.size(), static_cast<int>(sprite->textureCount), strip);
  if (error) {
    // The argument is chosen by the message's text, so the %u messages must keep the words
    // "planes" or "Bpp".
    if (std::strstr(error, "%u"))
      TraceFormat(error, path, std::strstr(error, "planes") ? strip.planes : strip.bitsPerPixel);
    else
      TraceFormat(error, path);
    return false;
  }
  PackedUnpack packed;
  for (size_t f = 0; f < strip.frames.size(); ++f) {
    glGenTextures(1, &sprite->textures[f]);
    glBindTexture(GL_TEXTURE_2D, sprite->textures[f]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, strip.side, strip.side, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 strip.frames[f].data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Swapping with an empty vector frees each frame's memory as soon as it has gone up.
    std::vector<uint8_t>().swap(strip.frames[f]);
  }
  sprite->loaded = 1;
  sprite->flipX = 0;
  sprite->flipY = 0;
  return true;
}
