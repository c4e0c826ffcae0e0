// The generated game folder file by file, read with the program's own
// parsers: the sprite sheet and texture package against the game's source
// table and placement table, the pictures, fonts, sounds and clips that the
// generator's tables list (those of the feature games included).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "engine/BffFont.h"
#include "engine/Images.h"
#include "engine/StripFont.h"
#include "engine/TexturePackage.h"
#include "engine/VideoPlayer.h"
#include "engine/WaveFile.h"
#include "game/ArtLayout.h"
#include "game/GameBitmaps.h"
#include "support/TempFolder.h"
#include "tools/datagen/DataTables.h"

namespace fs = std::filesystem;
using namespace datagen;

namespace {

// Turns a game path as the tables list it into a host path under the build's game folder, swapping
// backslashes for slashes: "Graphics\\A.png" becomes KH_GAME_DIR + "/Graphics/A.png".
std::string HostFile(const std::string& gamePath) {
  std::string p = gamePath;
  std::replace(p.begin(), p.end(), '\\', '/');
  return std::string(KH_GAME_DIR) + "/" + p;
}

// ReadFileBytes yields a string; its bytes are copied into a vector so the parsers can take a
// uint8_t pointer and size.
std::vector<uint8_t> ReadGameFile(const std::string& gamePath) {
  const std::string bytes = ReadFileBytes(HostFile(gamePath));
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Each char goes through unsigned char so bytes above 127 never reach tolower as negative values;
// sheet rows are looked up by the lowercased source name.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// Three passes. Every package image must parse as a supported DDS with at least one level and a
// name hash no other entry has. Every sheet row must be complete and have a source no other row
// has. Each game sprite source must then match its art placement, find its row, and find that
// row's image in the package. The two counts at the end prove nothing is left over either way.
TEST(DataFiles, SheetCutsEverySourcePictureAtItsPlacedSize) {
  const std::vector<uint8_t> package = ReadGameFile(kPackagePath);
  std::map<int, DdsLayout> images;  // by name hash
  ASSERT_TRUE(ReadTexturePackage(package.data(), package.size(), [&](PackageEntry& entry) {
    DdsLayout layout;
    EXPECT_TRUE(ParseDds(entry.image.data(), entry.image.size(), layout)) << entry.name;
    EXPECT_TRUE(layout.supported) << entry.name;
    EXPECT_FALSE(layout.levels.empty()) << entry.name;
    // A second entry with the same hash makes emplace return false, since lookups below go by hash
    // alone.
    EXPECT_TRUE(images.emplace(PackageNameHash(entry.name.c_str()), layout).second) << entry.name;
  }));
  ASSERT_FALSE(images.empty());
  EXPECT_LE(images.size(), static_cast<size_t>(kMaxPackageTextures));

  const std::vector<uint8_t> sheet = ReadGameFile(kSheetPath);
  std::vector<SheetRow> rows;
  ASSERT_TRUE(ParseSpriteSheet(reinterpret_cast<const char*>(sheet.data()), sheet.size(), rows));
  std::map<std::string, const SheetRow*> bySource;
  for (const SheetRow& row : rows) {
    EXPECT_TRUE(row.complete) << row.source;
    // Rows are keyed by source exactly as parsed, while the game table's names are lowercased
    // before the lookup, so a row only matches if its source is stored in lower case.
    EXPECT_TRUE(bySource.emplace(row.source, &row).second) << "twice: " << row.source;
  }
  std::set<int> usedImages;
  int sources = 0;
  // The source table ends at a row whose name is null; sources counts the rows walked, for
  // comparison with the sheet's row count.
  for (const SpriteSource* src = GetGameSpriteSources(); src->name != nullptr; ++src, ++sources) {
    const ArtPlacement& art = GetArtPlacement(src->id);
    EXPECT_EQ(src->x, art.x) << src->name;  // the game's home position is the art's
    EXPECT_EQ(src->y, art.y) << src->name;
    auto it = bySource.find(Lower(src->name));
    ASSERT_NE(it, bySource.end()) << "no sheet row for " << src->name;
    const SheetRow& row = *it->second;
    // The row names its package image by string; hashing it the same way the package entries were
    // keyed finds the parsed layout.
    const int hash = PackageNameHash(row.image.c_str());
    ASSERT_TRUE(images.count(hash)) << row.image << " is not in the package";
    usedImages.insert(hash);
    const DdsLayout& image = images[hash];
    // Only the two backgrounds of the base game are uncompressed (32-bit
    // BGRA); every other image stays DXT to keep the memory down.
    const std::string source = Lower(src->name);
    const bool background = source == "graphics\\mainscreens\\basescreen.png" ||
                            source == "graphics\\mainscreens\\topscreen\\featurescreen.png";
    EXPECT_EQ(image.compressed, !background) << src->name;
    if (!image.compressed) {
      EXPECT_EQ(image.sourceFormat, 0x80E1u) << src->name;  // GL_BGRA
      EXPECT_EQ(image.bitCount, 32u) << src->name;
    }
    // The cut must be exactly the placed size: a row from left 10 to right 110 fits art 100 wide.
    // The bounds checks keep the cut inside its image.
    EXPECT_EQ(row.right - row.left, art.width) << src->name;
    EXPECT_EQ(row.bottom - row.top, art.height) << src->name;
    EXPECT_GE(row.left, 0);
    EXPECT_GE(row.top, 0);
    EXPECT_LE(row.right, image.width) << src->name;
    EXPECT_LE(row.bottom, image.height) << src->name;
  }
  // Together with the duplicate checks this makes sheet rows and game sources one to one, and
  // leaves no package image unused.
  EXPECT_EQ(static_cast<int>(rows.size()), sources);
  EXPECT_EQ(usedImages.size(), images.size()) << "package images no sheet row uses";
}

// Paths containing "Loading" must be full 1920 x 1080 pictures; any other path must match the art
// placement picked by whether it contains "Simulate" (44) or not (45).
TEST(DataFiles, FilePicturesDecode) {
  for (const char* path : kFilePictures) {
    const std::vector<uint8_t> bytes = ReadGameFile(path);
    DecodedImage image;
    ASSERT_TRUE(DecodePng(bytes.data(), bytes.size(), image)) << path;
    const bool loading = std::string(path).find("Loading") != std::string::npos;
    const int id = std::string(path).find("Simulate") != std::string::npos ? 44 : 45;
    EXPECT_EQ(image.width, loading ? 1920 : GetArtPlacement(id).width) << path;
    EXPECT_EQ(image.height, loading ? 1080 : GetArtPlacement(id).height) << path;
  }
}

// The characters the game prints: amounts with the pound sign or pence,
// captions in capitals, the euro pair of euro machines.
const std::string kPrinted = "0123456789.ABCDEFGHIJKLMNOPQRSTUVWXYZp\xA3\x80";

// Each printed character needs a nonzero width and a cell inside the grid, counted from
// firstCharacter. For a 256 x 256 image of 16 x 16 cells there are 16 columns and 256 cells; with
// firstCharacter 32, '0' (48) is cell 16.
TEST(DataFiles, BitmapFontsHoldThePrintedCharacters) {
  for (const BffFontEntry& font : kBffFonts) {
    const std::vector<uint8_t> bytes = ReadGameFile(font.path);
    BffFileInfo info;
    ASSERT_TRUE(ParseBffFile(bytes.data(), bytes.size(), info)) << font.path;
    const int columns = info.imageWidth / info.cellWidth;
    const int cells = columns * (info.imageHeight / info.cellHeight);
    for (unsigned char c : kPrinted) {
      EXPECT_GT(info.widths[c], 0) << font.path << " character " << static_cast<int>(c);
      // A negative k means the character comes before the font's first cell.
      const int k = c - static_cast<uint8_t>(info.firstCharacter);
      EXPECT_TRUE(k >= 0 && k < cells) << font.path << " character " << static_cast<int>(c);
    }
  }
}

TEST(DataFiles, StripFontsHoldThePrintedCharacters) {
  for (const StripFontEntry& font : kStripFonts) {
    const std::vector<uint8_t> text = ReadGameFile(font.path);
    StripFontFile file;
    ASSERT_TRUE(ParseStripFontText(reinterpret_cast<const char*>(text.data()), text.size(), file))
        << font.path;
    EXPECT_STREQ(file.imageName, font.picture);
    std::string folder = font.path;
    // Keeps the folder with its trailing backslash; for a path without one, find_last_of gives
    // npos, npos + 1 wraps to 0, and the folder is empty.
    folder = folder.substr(0, folder.find_last_of('\\') + 1);
    const std::vector<uint8_t> png = ReadGameFile(folder + file.imageName);
    DecodedImage image;
    ASSERT_TRUE(DecodePng(png.data(), png.size(), image)) << file.imageName;
    EXPECT_EQ(image.height, font.height);
    ASSERT_GT(file.entryCount, 0);
    // Fixed width: the strip holds one equal cell per glyph, each glyph no wider.
    const int cell = image.width / file.entryCount;
    EXPECT_EQ(cell * file.entryCount, image.width);
    for (unsigned char c : std::string(kStripCharacters)) {
      EXPECT_GT(file.widths[c], 0) << font.path << " character " << static_cast<int>(c);
      EXPECT_LE(file.widths[c], cell) << font.path;
    }
  }
}

// Each sound of both tables is checked once: mono 16-bit PCM (format tag 1), between 0.02 and 10
// seconds long, with a peak above 8000. The shared name set also flags a name listed twice across
// the two tables.
TEST(DataFiles, SoundsArePcmWaves) {
  std::set<std::string> names;
  auto check = [&](const char* name) {
    EXPECT_TRUE(names.insert(name).second) << "listed twice: " << name;
    const std::vector<uint8_t> bytes = ReadGameFile(name);
    WaveInfo info;
    ASSERT_EQ(ParseWave(bytes.data(), bytes.size(), &info), WaveError::kOk) << name;
    EXPECT_EQ(info.formatTag, 1) << name;
    EXPECT_EQ(info.bitsPerSample, 16) << name;
    EXPECT_EQ(info.channels, 1) << name;
    // Mono 16-bit audio takes two bytes per sample, so 44100 data bytes at 22050 Hz is two
    // seconds.
    const double seconds = static_cast<double>(info.dataSize) / (2.0 * info.sampleRate);
    EXPECT_GT(seconds, 0.02) << name;
    EXPECT_LT(seconds, 10.0) << name;
    // Not silence.
    int16_t peak = 0;
    // Samples are little-endian pairs inside the data chunk; the i + 1 bound stops before a
    // trailing odd byte.
    for (size_t i = info.dataOffset; i + 1 < info.dataOffset + info.dataSize; i += 2) {
      const int16_t s = static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8));
      peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
    }
    EXPECT_GT(peak, 8000) << name;
  };
  for (const char* name : kGameSounds) check(name);
  for (const char* name : kFeatureSounds) check(name);
  // The trail's step sounds are built from "Sounds\\TR%02d.wav" for 1..8.
  for (int n = 1; n <= 8; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "Sounds\\TR%02d.wav", n);
    EXPECT_TRUE(names.count(name)) << name;
  }
}

// Each clip is decoded to BGRA. Its size must match the still art (id 8 for names containing
// "Woman", else 161) and its frame rate must be positive. Over all frames it must have some pixel
// with alpha 0 and some with alpha 255.
TEST(DataFiles, ClipsDecodeWithAlpha) {
  for (const char* name : kVideos) {
    const bool woman = std::string(name).find("Woman") != std::string::npos;
    const ArtPlacement& still = GetArtPlacement(woman ? 8 : 161);
    VideoDecoder* decoder = VideoDecoder::Open(HostFile(name).c_str(), AV_PIX_FMT_BGRA);
    ASSERT_NE(decoder, nullptr) << name;
    EXPECT_EQ(decoder->Width(), still.width) << name;
    EXPECT_EQ(decoder->Height(), still.height) << name;
    EXPECT_GT(decoder->fps, 0.0);
    int frames = 0;
    bool transparent = false, opaque = false;
    // NextFrame returns null after the last frame; each picture holds Width * Height four-byte
    // pixels, with alpha in byte 3.
    while (const uint8_t* picture = VideoDecoder::NextFrame(decoder)) {
      ++frames;
      for (int i = 0; i < decoder->Width() * decoder->Height(); ++i) {
        transparent = transparent || picture[i * 4 + 3] == 0;
        opaque = opaque || picture[i * 4 + 3] == 255;
      }
    }
    VideoDecoder::Free(decoder);
    EXPECT_GE(frames, 25) << name;  // a second or more at 25 pictures a second
    EXPECT_LE(frames, 75) << name;
    EXPECT_TRUE(transparent && opaque) << name << " has no alpha channel";
  }
}

}  // namespace
