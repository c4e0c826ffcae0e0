// Texture packages ("TPK2") and the XML sprite sheets cut out of their
// textures.
#include "engine/TexturePackage.h"

#include <GL/gl.h>
#include <rapidxml.hpp>
#include <strings.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/Images.h"
#include "engine/LoadingScreen.h"
#include "engine/Log.h"
#include "engine/Sprites.h"

// Number of filled slots in the package table. Slots 0 to count-1 are filled in load order, and
// FindPackageTexture, PackageTextureAt and FreePackageTextures stop at it.
int PackageTextureCount = 0;

namespace {

// The package table: loaded at game open and freed by FreePackageTextures,
// which is its reset (the textures must be deleted with it).
PackageTexture PackageTextures[kMaxPackageTextures];

// Each entry begins with a fixed 255-byte name field. The name is the bytes before the first zero,
// or all 255 bytes when none is zero.
constexpr size_t kNameField = 255;
// Deflate never expands data by more than about 1032 times; an entry that
// claims more cannot be genuine.
constexpr uint64_t kMaxInflateRatio = 1032;
// Sheets are shallow; a deeper nesting is refused before the recursive parse.
constexpr int kMaxSheetDepth = 256;

// Little-endian 32-bit signed read that works on any host byte order: bytes 10 00 00 00 give 16,
// and FF FF FF FF gives -1.
int32_t I32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                              (uint32_t{p[3]} << 24));
}

// Linear search that returns the first slot with this hash, or -1. Two names with the same hash
// count as one texture.
int FindPackageTexture(int hash) {
  for (int i = 0; i < PackageTextureCount; ++i)
    if (PackageTextures[i].nameHash == hash) return i;
  return -1;
}

// Nesting depth of a sheet, counted roughly (comments, CDATA and processing
// instructions are skipped); enough to refuse a file built to exhaust the stack.
int SheetDepth(const char* text, size_t size) {
  int depth = 0, deepest = 0;
  // Stops one byte short of the end so that text[i + 1] is always in range.
  for (size_t i = 0; i + 1 < size; ++i) {
    if (text[i] != '<') {
      // A self-closing "/>" undoes the depth added at its "<". For "<a><b/></a>" the depth goes 1,
      // 2, 1, 0, and 2 is reported.
      if (text[i] == '/' && text[i + 1] == '>') --depth;
      continue;
    }
    const char next = text[i + 1];
    if (next == '/') {
      --depth;
    } else if (next == '!' || next == '?') {
      // "<!--" ends at "-->", "<?" at "?>", and any other "<!" at the next ">", so brackets inside
      // them are not counted.
      const bool comment = size - i >= 4 && std::memcmp(text + i, "<!--", 4) == 0;
      const char* end = next == '?' ? "?>" : (comment ? "-->" : ">");
      const char* found = static_cast<const char*>(memmem(text + i + 2, size - i - 2, end, std::strlen(end)));
      // With no terminator the scan stops, and the deepest depth seen so far is returned.
      if (!found) break;
      // i lands on the terminator's first byte; the loop's ++i then moves on through the rest of
      // it.
      i = static_cast<size_t>(found - text);
    } else {
      // deepest keeps the maximum, so closing tags never lower the result.
      deepest = std::max(deepest, ++depth);
    }
  }
  return deepest;
}

// The value's leading number (0 when there is none); numeric is cleared when
// the value does not begin with one.
int LeadingInt(const char* s, bool* numeric) {
  char* end = nullptr;
  // strtol skips leading blanks and stops at the first non-digit, so "12px" gives 12. An empty or
  // non-numeric value leaves end equal to s.
  long v = std::strtol(s, &end, 10);
  // numeric is only ever cleared here, so one bad value among a row's four calls marks the whole
  // row.
  if (end == s) *numeric = false;
  // Clamped because long can be wider than int.
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  return static_cast<int>(v);
}

// An empty, inverted or out-of-texture rectangle would draw nothing, or
// texels of the wrong picture stretched over the screen.
bool RectangleUsable(const SheetRow& row, const PackageTexture& texture) {
  // right and bottom are exclusive edges. A 64x64 texture accepts left 0 and right 64 but not
  // right 65, and every accepted rectangle is at least 1x1.
  return row.numeric && row.left >= 0 && row.top >= 0 && row.left < row.right && row.top < row.bottom &&
         row.right <= texture.width && row.bottom <= texture.height;
}

}  // namespace

// Starts at 5381 and turns each byte into h*33 + c, wrapping at 32 bits. Bytes above 127 are
// sign-extended first. The top bit is masked off: "" and a null name give 5381, and "a" gives
// 177670. The hash is case-sensitive.
int PackageNameHash(const char* name) {
  uint32_t h = 5381;
  for (const char* p = name; p && *p; ++p)
    h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*p)));
  return static_cast<int>(h & 0x7FFFFFFFu);
}

bool ReadTexturePackage(const uint8_t* data, size_t size,
                        const std::function<void(PackageEntry&)>& visit) {
  // A header of exactly "TPK2" with nothing after it is refused as well.
  if (!data || size <= 4 || std::memcmp(data, "TPK2", 4) != 0) return false;
  size_t pos = 4;
  while (pos < size) {
    PackageEntry entry;
    // Every field of an entry must be there whole; a package cut short ends
    // at the last whole entry.
    if (size - pos < kNameField + 1 + 4) {
      TracePrintf("Texture package: entry cut short at byte %zu\n", pos);
      break;
    }
    const char* field = reinterpret_cast<const char*>(data + pos);
    // strnlen keeps the read inside the field when the name has no terminator.
    entry.name.assign(field, strnlen(field, kNameField));
    pos += kNameField;
    entry.compressed = data[pos++] != 0;
    const int32_t imageSize = I32(data + pos);
    pos += 4;
    // A negative size ends the whole package. Entries already visited stay loaded.
    if (imageSize < 0) {
      TracePrintf("Texture package: entry \"%s\" has a bad size\n", entry.name.c_str());
      break;
    }
    // A compressed entry has a 4-byte packed length after the size, then that many zlib bytes.
    // imageSize is the size it is expected to inflate to.
    if (entry.compressed) {
      if (size - pos < 4) {
        TracePrintf("Texture package: entry \"%s\" cut short\n", entry.name.c_str());
        break;
      }
      const int32_t packed = I32(data + pos);
      pos += 4;
      // Compared in 64 bits so the check cannot wrap; the stream must fit in the bytes that
      // remain.
      if (packed < 0 || static_cast<uint64_t>(packed) > size - pos) {
        TracePrintf("Texture package: entry \"%s\" cut short\n", entry.name.c_str());
        break;
      }
      const uint8_t* stream = data + pos;
      // pos moves past the stream before inflating, so an entry that fails or is refused is still
      // skipped cleanly.
      pos += static_cast<size_t>(packed);
      // With packed 100, claims up to 103264 bytes are accepted. A larger claim leaves the image
      // empty and allocates nothing.
      if (static_cast<uint64_t>(imageSize) <= static_cast<uint64_t>(packed) * kMaxInflateRatio + 64) {
        entry.image.resize(static_cast<size_t>(imageSize));
        uLongf length = static_cast<uLongf>(imageSize);
        // uncompress fails rather than writing past the claimed size. On success length becomes
        // the real output size.
        const int result = uncompress(entry.image.data(), &length, stream, static_cast<uLong>(packed));
        if (result == Z_OK) {
          entry.image.resize(length);
        } else {
          entry.image.clear();
        }
      }
      // An entry that does not inflate is still passed to visit, with an empty image.
      if (entry.image.empty())
        TracePrintf("Texture package: entry \"%s\" does not inflate\n", entry.name.c_str());
    } else {
      if (static_cast<uint64_t>(imageSize) > size - pos) {
        TracePrintf("Texture package: entry \"%s\" cut short\n", entry.name.c_str());
        break;
      }
      entry.image.assign(data + pos, data + pos + imageSize);
      pos += static_cast<size_t>(imageSize);
    }
    visit(entry);
  }
  // True even when a cut-short entry ended the loop; false only for a bad header.
  return true;
}

void DecodeTexturePackage(const uint8_t* data, size_t size) {
  ReadTexturePackage(data, size, [](PackageEntry& entry) {
    const int hash = PackageNameHash(entry.name.c_str());
    // The first entry with a hash wins. Later ones, from this package or a later one, are dropped.
    if (FindPackageTexture(hash) >= 0) return;
    if (PackageTextureCount >= kMaxPackageTextures) {
      TracePrintf("Texture package table full - \"%s\" not loaded\n", entry.name.c_str());
      return;
    }
    EnsureCompressedTexImage();
    FileBuffer stream;
    stream.Attach(entry.image.data(), entry.image.size());
    DdsImage dds;
    const bool ok = dds.Load(stream);
    // A slot is used even when the DDS read fails, with texture and size 0, so the name is still
    // found and never retried.
    PackageTexture& slot = PackageTextures[PackageTextureCount++];
    slot.nameHash = hash;
    slot.texture = ok ? dds.texture : 0;
    slot.height = ok ? dds.height : 0;
    slot.width = ok ? dds.width : 0;
  });
}

void LoadTexturePackage(const char* path) {
  FileBuffer file;
  if (!file.Load(path)) return;
  DecodeTexturePackage(file.data, static_cast<size_t>(file.size));
}

const PackageTexture* FindPackageTextureByName(const char* name) {
  const int found = FindPackageTexture(PackageNameHash(name));
  return found >= 0 ? &PackageTextures[found] : nullptr;
}

const PackageTexture* PackageTextureAt(int index) {
  return index >= 0 && index < PackageTextureCount ? &PackageTextures[index] : nullptr;
}

void FreePackageTextures() {
  for (int i = 0; i < PackageTextureCount; ++i) {
    // Every slot up to the count is reset, so the table is empty again and can be reloaded.
    if (PackageTextures[i].texture) glDeleteTextures(1, &PackageTextures[i].texture);
    PackageTextures[i] = PackageTexture{};
  }
  PackageTextureCount = 0;
}

bool ParseSpriteSheet(const char* text, size_t size, std::vector<SheetRow>& rows) {
  rows.clear();
  // Checked on the raw text before rapidxml's recursive parse can see it.
  if (SheetDepth(text, size) > kMaxSheetDepth) return false;
  // rapidxml parses in place and needs a writable, zero-terminated buffer. Its attribute values
  // point into this copy, so rows copy them into strings.
  std::vector<char> buffer(text, text + size);
  buffer.push_back('\0');
  rapidxml::xml_document<char> document;
  try {
    document.parse<0>(buffer.data());
  } catch (const rapidxml::parse_error&) {
    return false;
  }
  rapidxml::xml_node<char>* bitmaps = document.first_node("bitmaps");
  // A well-formed document without a "bitmaps" element gives no rows and still counts as success.
  if (!bitmaps) return true;
  for (rapidxml::xml_node<char>* child = bitmaps->first_node(); child; child = child->next_sibling()) {
    if (child->type() != rapidxml::node_element) continue;
    const char* values[6] = {};
    int count = 0;
    // Attributes are taken by position, not by name: the first six are source, image, left, top,
    // right and bottom. Any after the sixth are ignored.
    for (rapidxml::xml_attribute<char>* a = child->first_attribute(); a && count < 6; a = a->next_attribute())
      values[count++] = a->value();
    SheetRow row;
    // A row with fewer than six attributes is kept with only its source, so the loader can report
    // it by name.
    row.complete = count == 6;
    if (count > 0) {
      // The source is capped at 259 characters and lower-cased; the image name is kept as written,
      // since its hash is case-sensitive.
      row.source.assign(values[0], strnlen(values[0], 259));
      for (char& c : row.source) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (row.complete) {
      row.image = values[1];
      row.numeric = true;
      row.left = LeadingInt(values[2], &row.numeric);
      row.top = LeadingInt(values[3], &row.numeric);
      row.right = LeadingInt(values[4], &row.numeric);
      row.bottom = LeadingInt(values[5], &row.numeric);
    }
    rows.push_back(std::move(row));
  }
  return true;
}

void LoadSpriteSheet(const char* xmlPath, const SpriteSource* table, std::vector<SheetPlacement>* placements) {
  FileBuffer file;
  if (!file.Load(xmlPath)) return;
  std::vector<SheetRow> rows;
  if (!ParseSpriteSheet(reinterpret_cast<const char*>(file.data), static_cast<size_t>(file.size), rows)) {
    TracePrintf("Sprite sheet \"%s\" is not well-formed XML - skipped\n", xmlPath);
    return;
  }
  for (const SheetRow& row : rows) {
    if (!row.complete) {
      TracePrintf("Sprite sheet entry \"%s\" lacks attributes - skipped\n", row.source.c_str());
      continue;
    }
    const SpriteSource* source = nullptr;
    // The table ends at the first entry with a null name. A null table matches nothing.
    for (const SpriteSource* s = table; s && s->name; ++s) {
      if (strcasecmp(s->name, row.source.c_str()) == 0) {
        source = s;
        break;
      }
    }
    if (!source) {
      TracePrintf("Source \"%s\" not found\n", row.source.c_str());
      continue;
    }
    const int found = FindPackageTexture(PackageNameHash(row.image.c_str()));
    // A texture the DDS reader could not read has no size to judge by: its
    // picture is lost to the package, not to the rectangle.
    const bool usable = found < 0 || PackageTextures[found].texture == 0 ||
                        RectangleUsable(row, PackageTextures[found]);
    // Recorded for every complete row with a known source, including rows skipped below for a
    // missing image or a bad rectangle.
    if (placements) placements->push_back({source->id, row.image, found >= 0, usable});
    if (found < 0) {
      TracePrintf("Resource \"%s\" not found\n", row.source.c_str());
      continue;
    }
    if (!usable) {
      TracePrintf("Sprite sheet entry \"%s\" has an unusable rectangle - skipped\n", row.source.c_str());
      continue;
    }
    const PackageTexture& texture = PackageTextures[found];
    // Frees any record already in the slot, so CreateSprite finds it empty.
    ReplaceUsedSprite(source->id);
    AdvanceLoadingProgress();
    // Computed in 64 bits because, when the texture could not be read, the rectangle was never
    // checked and may hold extreme values.
    const int width = static_cast<int>(static_cast<int64_t>(row.right) - row.left);
    const int height = static_cast<int>(static_cast<int64_t>(row.bottom) - row.top);
    if (!CreateSprite(source->id, 1, width, height, source->x, source->y, 0, 0, 1.0f, 1.0f)) continue;
    Sprite* sprite = GetSprite(source->id);
    // The sprite takes the package's texture name; the package table keeps its own copy of it.
    sprite->textures[0] = texture.texture;
    sprite->loaded = 1;
    const float w = static_cast<float>(texture.width);
    const float h = static_cast<float>(texture.height);
    // Texture coordinates are the rectangle divided by the texture size: left 32 and right 96 on a
    // 128-wide texture give 0.25 and 0.75. An unreadable texture has size 0, so all four stay 0.
    sprite->leftU = w != 0.0f ? static_cast<float>(row.left) / w : 0.0f;
    sprite->rightU = w != 0.0f ? static_cast<float>(row.right) / w : 0.0f;
    sprite->topV = h != 0.0f ? static_cast<float>(row.top) / h : 0.0f;
    sprite->bottomV = h != 0.0f ? static_cast<float>(row.bottom) / h : 0.0f;
  }
}
