// Texture packages and sprite sheets: name hashing, raw and zlib entries,
// duplicates, damaged packages, and sheets cut into sprites.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Screens.h"
#include "engine/Sprites.h"
#include "engine/TexturePackage.h"
#include "support/GlTestContext.h"
#include "support/ImageFixtures.h"
#include "support/TempFolder.h"

namespace {

// Hands the package bytes to the decoder, which takes a byte pointer and a size.
const uint8_t* U8(const Bytes& b) { return reinterpret_cast<const uint8_t*>(b.data()); }

// The image data is sized at 8 bytes for each 4x4 block, with each side rounded up. For example,
// 8x4 gives 2*1*8 = 16 bytes, and 1024x512 gives 256*128*8 = 262144.
Bytes Dxt1(int w, int h) {
  DdsFields fields;
  fields.width = w;
  fields.height = h;
  return MakeDds(fields, Bytes(static_cast<size_t>((w + 3) / 4) * ((h + 3) / 4) * 8, '\0'));
}

// An image with the format flags set, no fourCC and 32 bits per pixel: 4 bytes per pixel, every
// byte 0x40. A 2x2 image is therefore the 16 bytes that the zlib test reads back, and its checks
// expect 0x40.
Bytes Bgra(int w, int h) {
  DdsFields fields;
  fields.width = w;
  fields.height = h;
  fields.formatFlags = 0x41;
  fields.fourCC = nullptr;
  fields.bitCount = 32;
  return MakeDds(fields, Bytes(static_cast<size_t>(w) * h * 4, '\x40'));
}

// Looks a texture up by its name in the package table; a name that was never loaded gives null, as
// the 130-name test shows.
const PackageTexture* Find(const char* name) { return FindPackageTextureByName(name); }

// Trace lines go to standard error while the test watches.
class TraceCapture {
 public:
  // The old flags are saved before they are overwritten, so that Stop can put them back.
  TraceCapture() : saved_(TraceFlags) {
    TraceFlags = 0x02;
    testing::internal::CaptureStderr();
  }
  // If an assertion returns from the test early, the destructor still ends the capture and
  // restores the flags.
  ~TraceCapture() { Stop(); }
  // Only the first call reads the captured text and restores the flags; later calls, including the
  // destructor's, return the same text. Tests call Stop while the object is still alive so that
  // they can search the text.
  std::string Stop() {
    if (!stopped_) {
      text_ = testing::internal::GetCapturedStderr();
      TraceFlags = saved_;
      stopped_ = true;
    }
    return text_;
  }

 private:
  // The value TraceFlags had at construction.
  uint8_t saved_;
  bool stopped_ = false;
  std::string text_;
};

// Each test starts with an empty package table and a fresh temporary folder. Tear-down frees
// sprites before package textures, because sheet sprites point at the package's textures without
// owning them.
class Packages : public testing::Test {
 protected:
  // The table is emptied here as well, so that a test cannot see textures another test left
  // behind.
  void SetUp() override {
    ASSERT_TRUE(gl.ok());
    FreePackageTextures();
  }
  void TearDown() override {
    FreeAllSprites();
    FreePackageTextures();
  }
  // Decodes straight from memory, with no file involved.
  void Decode(const Bytes& package) { DecodeTexturePackage(U8(package), package.size()); }

  TempFolder dir;
  GlTestContext gl;
};

// The hash starts at 5381 and takes h*33 plus each char. For "abc": 5381*33+97 = 177670,
// 177670*33+98 = 5863208, 5863208*33+99 = 193485963.
TEST(PackageNameHash, SignedBytesAndMasking) {
  EXPECT_EQ(PackageNameHash("abc"), 193485963);
  EXPECT_EQ(PackageNameHash(""), 5381);
  EXPECT_EQ(PackageNameHash("\xE9"), 5381 * 33 - 23);  // 0xE9 counts as -23
  EXPECT_NE(PackageNameHash("ABC"), PackageNameHash("abc"));
  // 32-bit wrapping, then the top bit cleared.
  uint32_t h = 5381;
  // The reference hash uses unsigned bytes; this name is plain ASCII, so signed and unsigned bytes
  // agree.
  for (char c : std::string("a_rather_long_name_for_a_texture_image.dds")) h = h * 33 + static_cast<uint8_t>(c);
  EXPECT_EQ(PackageNameHash("a_rather_long_name_for_a_texture_image.dds"), static_cast<int>(h & 0x7FFFFFFF));
}

// Four entries are listed, but the second "alpha" is skipped, so three are loaded and the first
// "alpha" (8x4) keeps its size. The entries marked true are stored packed.
TEST_F(Packages, RawZlibAndDuplicateEntries) {
  const Bytes package = MakePackage({{"alpha", Dxt1(8, 4)},
                                     {"beta", Bgra(2, 2), true},
                                     {"alpha", Bgra(16, 16), true},  // repeated name: skipped
                                     {"gamma", Bgra(4, 2)}});
  WriteFileBytes(dir.File("pack.tpk"), package);
  LoadTexturePackage("PACK.tpk");
  ASSERT_EQ(PackageTextureCount, 3);
  const PackageTexture* alpha = Find("alpha");
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->width, 8);
  EXPECT_EQ(alpha->height, 4);
  EXPECT_TRUE(glIsTexture(alpha->texture));
  const PackageTexture* beta = Find("beta");
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(beta->width, 2);
  int tw = 0, th = 0;
  std::vector<uint8_t> px = ReadTextureRgba(beta->texture, &tw, &th);
  ASSERT_EQ(px.size(), 16u);
  EXPECT_EQ(px[3], 0x40);  // the inflated bytes, not garbage
  ASSERT_NE(Find("gamma"), nullptr);
  EXPECT_EQ(Find("gamma")->width, 4);

  // Loading the same package again adds nothing and costs no texture.
  GLuint probe = 0;
  glGenTextures(1, &probe);
  LoadTexturePackage("pack.tpk");
  EXPECT_EQ(PackageTextureCount, 3);
  GLuint next = 0;
  glGenTextures(1, &next);
  EXPECT_EQ(next, probe + 1);

  // The id is copied first, because alpha points into the table that FreePackageTextures empties.
  const GLuint alphaTexture = alpha->texture;
  FreePackageTextures();
  EXPECT_EQ(PackageTextureCount, 0);
  EXPECT_FALSE(glIsTexture(alphaTexture));
  // A missing package file loads nothing and leaves the count at zero.
  LoadTexturePackage("missing.tpk");
  EXPECT_EQ(PackageTextureCount, 0);
}

TEST_F(Packages, DamagedPackagesAreReadSafely) {
  // A zlib stream that does not inflate and an unsupported image: both named,
  // both without a texture.
  Bytes bad = MakePackage({{"broken", Bgra(2, 2), true}});
  // Flips a byte near the end of the only entry, which is packed, so the zlib stream no longer
  // inflates.
  bad[bad.size() - 3] ^= 0x55;
  DdsFields dxt2;
  // A fourCC the image reader does not take.
  dxt2.fourCC = "DXT2";
  {
    TraceCapture trace;
    Decode(bad);
    Decode(MakePackage({{"dxt2", MakeDds(dxt2, Bytes(8, '\0'))}}));
    // The captured text is read before the scope ends, so it can be searched.
    EXPECT_NE(trace.Stop().find("\"broken\" does not inflate"), std::string::npos);
  }
  // Both entries keep their names in the table even though neither has a texture.
  ASSERT_EQ(PackageTextureCount, 2);
  EXPECT_EQ(Find("broken")->texture, 0u);
  EXPECT_EQ(Find("dxt2")->texture, 0u);
  FreePackageTextures();

  // Entries cut short: the whole entries before them stay.
  const Bytes good = MakePackage({{"one", Bgra(1, 1)}});
  Bytes longer = MakePackage({{"one", Bgra(1, 1)}, {"two", Bgra(2, 2)}});
  const struct {
    const char* what;
    Bytes file;
    int count;
  } cases[] = {
      {"no magic", "TPK1" + good.substr(4), 0},
      {"magic only", "TPK2", 0},
      {"short", "TP", 0},
      {"data cut", longer.substr(0, longer.size() - 1), 1},
      {"name cut", good + std::string(100, 'x'), 1},
      {"size cut", good + Bytes(255, 'n') + '\0' + "ab", 1},
      {"size beyond the end", [&] { Bytes s = longer; PutU32(s, good.size() + 256, 0x7FFFFFF0); return s; }(), 1},
      {"negative size", [&] { Bytes s = longer; PutU32(s, good.size() + 256, 0xFFFFFFF0); return s; }(), 1},
      {"packed beyond the end",
       [&] { Bytes s = MakePackage({{"one", Bgra(1, 1)}, {"z", Bgra(2, 2), true}}); PutU32(s, good.size() + 260, 0x7FFFFFFF); return s; }(), 1},
      {"inflates too far",
       [&] { Bytes s = MakePackage({{"one", Bgra(1, 1)}, {"z", Bgra(2, 2), true}}); PutU32(s, good.size() + 256, 0x7FFFFFFF); return s; }(), 2},
  };
  // The table is emptied before each case, so each count covers one file only.
  for (const auto& c : cases) {
    FreePackageTextures();
    Decode(c.file);
    EXPECT_EQ(PackageTextureCount, c.count) << c.what;
  }
  FreePackageTextures();
  // Null data with a non-zero size loads nothing.
  DecodeTexturePackage(nullptr, 10);
  EXPECT_EQ(PackageTextureCount, 0);
}

// The table holds 128 entries: img0 to img127 load, img128 is refused with a trace line, and
// img129 is not loaded either.
TEST_F(Packages, MoreThan128NamesAreRefusedWithATrace) {
  std::vector<PackageItem> items;
  for (int i = 0; i < 130; ++i) items.push_back({"img" + std::to_string(i), Bgra(1, 1)});
  TraceCapture trace;
  Decode(MakePackage(items));
  const std::string text = trace.Stop();
  EXPECT_EQ(PackageTextureCount, 128);
  EXPECT_NE(text.find("Texture package table full - \"img128\" not loaded"), std::string::npos) << text;
  EXPECT_NE(Find("img127"), nullptr);
  EXPECT_EQ(Find("img129"), nullptr);
}

// Each row is an id, a draw x, a draw y and a source path; the row with id 0 and no path ends the
// list. Sprite 10 gets its drawX 100 and drawY 200 from here.
const SpriteSource kSources[] = {
    {10, 100, 200, "Graphics\\MainScreens\\basescreen.png"},
    {11, 5, 6, "Graphics\\Buttons\\Start.png"},
    {12, 0, 0, "Graphics\\Buttons\\Stop.png"},
    {0, 0, 0, nullptr},
};

TEST_F(Packages, SheetCutsSpritesFromThePackage) {
  ASSERT_FALSE(LoadSpriteList(nullptr, 0, 20));
  Decode(MakePackage({{"atlas.dds", Dxt1(1024, 512)}}));
  ASSERT_EQ(PackageTextureCount, 1);
  ASSERT_TRUE(CreateSprite(11, 1, 1, 1, 0, 0, 0, 0, 1, 1));  // replaced by the sheet
  // Rows are matched to sources regardless of letter case, and element and attribute names are
  // ignored: the "sprite" row with attributes a to f is read by position. Text between rows is
  // skipped. "Nowhere.png" has no source. "Atlas.dds" misses the package because image names are
  // case sensitive. The last row lacks its bottom, so it gives no placement.
  const char* sheet =
      "<?xml version=\"1.0\"?>\n<bitmaps>\n"
      "  <bitmap file=\"GRAPHICS\\MainScreens\\BaseScreen.PNG\" image=\"atlas.dds\" l=\"10\" t=\"20\" r=\"110\" b=\"70\"/>\n"
      "  text between rows\n"
      "  <sprite a=\"graphics\\buttons\\start.png\" b=\"atlas.dds\" c=\"0\" d=\"0\" e=\"64\" f=\"32x\"/>\n"
      "  <bitmap file=\"Graphics\\Nowhere.png\" image=\"atlas.dds\" l=\"0\" t=\"0\" r=\"1\" b=\"1\"/>\n"
      "  <bitmap file=\"Graphics\\Buttons\\Stop.png\" image=\"Atlas.dds\" l=\"0\" t=\"0\" r=\"1\" b=\"1\"/>\n"
      "  <bitmap file=\"Graphics\\Buttons\\Stop.png\" image=\"atlas.dds\" l=\"0\" t=\"0\" r=\"1\"/>\n"
      "</bitmaps>\n";
  WriteFileBytes(dir.File("sheet.xml"), sheet);
  TraceCapture trace;
  const int before = GetSpritesCreated();
  std::vector<SheetPlacement> placements;
  LoadSpriteSheet("sheet.xml", kSources, &placements);
  const std::string text = trace.Stop();
  // Only sprites 10 and 11 are made. Sprite 12's two rows fail for two reasons: one names an image
  // that is not found, and the other lacks an attribute.
  EXPECT_EQ(GetSpritesCreated() - before, 2);
  // Every entry that matched a source, with what it asked of the package.
  ASSERT_EQ(placements.size(), 3u);
  const struct {
    uint16_t id;
    const char* image;
    bool found;
  } asked[] = {{10, "atlas.dds", true}, {11, "atlas.dds", true}, {12, "Atlas.dds", false}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(placements[i].id, asked[i].id) << i;
    EXPECT_EQ(placements[i].image, asked[i].image) << i;
    EXPECT_EQ(placements[i].imageFound, asked[i].found) << i;
  }

  const Sprite* s = GetSprite(10);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->width, 100);
  EXPECT_EQ(s->height, 50);
  EXPECT_EQ(s->drawX, 100);
  EXPECT_EQ(s->drawY, 200);
  // Coordinates are divided by the 1024x512 texture size: 10/1024 = 0.009765625, 110/1024 =
  // 0.107421875, 20/512 = 0.0390625 and 70/512 = 0.13671875.
  EXPECT_FLOAT_EQ(s->leftU, 0.009765625f);
  EXPECT_FLOAT_EQ(s->rightU, 0.107421875f);
  EXPECT_FLOAT_EQ(s->topV, 0.0390625f);
  EXPECT_FLOAT_EQ(s->bottomV, 0.13671875f);
  EXPECT_EQ(s->loaded, 1);
  EXPECT_EQ(s->ownsTextures, 0);
  EXPECT_EQ(s->unloadable, 0);
  EXPECT_EQ(s->textures[0], PackageTextureAt(0)->texture);
  ASSERT_NE(GetSprite(11), nullptr);
  EXPECT_EQ(GetSprite(11)->width, 64);
  EXPECT_EQ(GetSprite(11)->height, 32);  // leading digits of "32x"
  EXPECT_EQ(GetSprite(12), nullptr);

  // The trace still reports the clash, even though sprite 11 ends up with the sheet's size.
  EXPECT_NE(text.find("ERROR - Sprite 11 already used"), std::string::npos) << text;
  EXPECT_NE(text.find("Source \"graphics\\nowhere.png\" not found"), std::string::npos) << text;
  EXPECT_NE(text.find("Resource \"graphics\\buttons\\stop.png\" not found"), std::string::npos) << text;
  EXPECT_NE(text.find("lacks attributes"), std::string::npos) << text;

  // Enabling a sheet sprite off keeps the package's texture.
  EnableSprite(10, true);
  EnableSprite(10, false);
  EXPECT_EQ(GetSprite(10)->loaded, 1);
  EXPECT_TRUE(glIsTexture(PackageTextureAt(0)->texture));
}

// Only a top-level element named exactly "bitmaps" in well-formed XML is read. Every case here
// leaves sprite 12 absent.
TEST_F(Packages, SheetsThatCannotBeUsedCreateNothing) {
  ASSERT_FALSE(LoadSpriteList(nullptr, 0, 20));
  Decode(MakePackage({{"atlas.dds", Dxt1(64, 64)}}));
  const std::string row = "<b s=\"Graphics\\Buttons\\Stop.png\" i=\"atlas.dds\" l=\"0\" t=\"0\" r=\"8\" b=\"8\"/>";
  const struct {
    const char* what;
    std::string xml;
  } cases[] = {
      {"other letter case", "<Bitmaps>" + row + "</Bitmaps>"},
      {"no bitmaps", "<sprites>" + row + "</sprites>"},
      {"nested deeper", "<root><bitmaps>" + row + "</bitmaps></root>"},
      {"not well-formed", "<bitmaps>" + row + "<b s=\"x></bitmaps>"},
      {"unclosed", "<bitmaps" + row},
      {"empty", ""},
      {"very deep", std::string(20000, '<') + "a>"},
      {"deep elements", [] { std::string s; for (int i = 0; i < 5000; ++i) s += "<a>"; return s; }()},
  };
  for (const auto& c : cases) {
    WriteFileBytes(dir.File("sheet.xml"), c.xml);
    LoadSpriteSheet("sheet.xml", kSources);
    EXPECT_EQ(GetSprite(12), nullptr) << c.what;
  }
  LoadSpriteSheet("missing.xml", kSources);
  // The same row inside a proper "bitmaps" element does make sprite 12, so the failures above come
  // from the wrappers and not from the row.
  WriteFileBytes(dir.File("sheet.xml"), "<bitmaps>" + row + "</bitmaps>");
  LoadSpriteSheet("sheet.xml", kSources);
  EXPECT_NE(GetSprite(12), nullptr);
  std::vector<SheetRow> rows;
  // The malformed sheet from case 3 is reported as a parse failure as well.
  EXPECT_FALSE(ParseSpriteSheet(cases[3].xml.data(), cases[3].xml.size(), rows));
}

// A rectangle that is empty, inverted, not numbers or reaches outside its
// texture gives no picture; one that fills the texture to its edges does.
TEST_F(Packages, OnlyARectangleInsideItsTextureGivesAPicture) {
  ASSERT_FALSE(LoadSpriteList(nullptr, 0, 20));
  Decode(MakePackage({{"atlas.dds", Dxt1(1024, 512)}}));
  const struct {
    const char* rectangle;  // left, top, right, bottom
    bool usable;
  } cases[] = {
      {"l=\"0\" t=\"0\" r=\"1024\" b=\"512\"", true},
      {"l=\"1023\" t=\"511\" r=\"1024\" b=\"512\"", true},
      {"l=\"0\" t=\"0\" r=\"0\" b=\"0\"", false},
      {"l=\"10\" t=\"10\" r=\"10\" b=\"40\"", false},
      {"l=\"100\" t=\"0\" r=\"10\" b=\"40\"", false},
      {"l=\"0\" t=\"40\" r=\"10\" b=\"0\"", false},
      {"l=\"-1\" t=\"0\" r=\"10\" b=\"40\"", false},
      {"l=\"0\" t=\"-8\" r=\"10\" b=\"40\"", false},
      {"l=\"0\" t=\"0\" r=\"1025\" b=\"512\"", false},
      {"l=\"0\" t=\"0\" r=\"1024\" b=\"513\"", false},
      {"l=\"0\" t=\"0\" r=\"99999999999\" b=\"99999999999\"", false},
      {"l=\"0\" t=\"0\" r=\"wide\" b=\"40\"", false},
      {"l=\"x\" t=\"0\" r=\"10\" b=\"40\"", false},
  };
  for (const auto& c : cases) {
    // Sprites are freed for each case, so that sprite 12 can only come from the current row.
    FreeAllSprites();
    ASSERT_FALSE(LoadSpriteList(nullptr, 0, 20));
    WriteFileBytes(dir.File("sheet.xml"), std::string("<bitmaps><b s=\"Graphics\\Buttons\\Stop.png\" i=\"atlas.dds\" ") +
                                              c.rectangle + "/></bitmaps>");
    TraceCapture trace;
    std::vector<SheetPlacement> placements;
    LoadSpriteSheet("sheet.xml", kSources, &placements);
    const std::string text = trace.Stop();
    // A placement is recorded even when its rectangle is refused, and the image is still found.
    ASSERT_EQ(placements.size(), 1u) << c.rectangle;
    EXPECT_TRUE(placements[0].imageFound) << c.rectangle;
    EXPECT_EQ(placements[0].rectangleUsable, c.usable) << c.rectangle;
    EXPECT_EQ(GetSprite(12) != nullptr, c.usable) << c.rectangle;
    // The trace line appears exactly when the rectangle is refused.
    EXPECT_EQ(text.find("has an unusable rectangle") == std::string::npos, c.usable) << c.rectangle << text;
  }
}

}  // namespace
