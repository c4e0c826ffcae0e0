// datagen: writes the stand-in data set of the game into a game folder:
// the pictures (the loading screens, the start-screen buttons, the texture
// package with its sprite sheet), the fonts, the sounds and the clips.
//
//   datagen [--fonts FOLDER] OUTPUT_FOLDER
//
// The same program always writes the same bytes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/ArtLayout.h"
#include "game/GameBitmaps.h"
#include "tools/datagen/Art.h"
#include "tools/datagen/Canvas.h"
#include "tools/datagen/DataTables.h"
#include "tools/datagen/Formats.h"
#include "tools/datagen/Sounds.h"
#include "tools/datagen/Video.h"

namespace datagen {
namespace {

constexpr int kPageSize = 4096;  // side of an atlas page
constexpr int kGap = 4;          // pictures start on whole DXT blocks, apart

// Adds 3 and clears the low two bits, so 13 becomes 16 and 16 stays 16. With kGap at 4, every
// shelf offset stays a multiple of 4.
int RoundUp4(int v) { return (v + 3) & ~3; }

// One sprite from the game's source table. page is first a local atlas page while packing, and is
// then rewritten to the index of its package image.
struct SheetPicture {
  int id;
  std::string source;
  Canvas picture;
  int page = -1;  // index into the package's images
  int x = 0, y = 0;
};

// Shelf packing of the smaller pictures into pages of at most 4096 x 4096.
struct Page {
  // height is the bottom of the lowest shelf so far and sets the atlas height. shelfY is the top
  // of the open shelf, and cursorX is its next free x.
  int height = 0;
  int shelfY = 0, shelfHeight = 0, cursorX = 0;
};

void WritePictures(OutputTree& tree) {
  for (const char* path : kFilePictures) tree.Write(path, EncodePng(PaintFilePicture(path)));
}

void WritePackage(OutputTree& tree) {
  std::vector<SheetPicture> pictures;
  for (const SpriteSource* row = GetGameSpriteSources(); row->name != nullptr; ++row) {
    SheetPicture p{row->id, row->name, PaintSprite(row->id, row->name)};
    const ArtPlacement& place = GetArtPlacement(row->id);
    // The sheet coordinates come from the painted size, so a mismatch with the placement table
    // stops the run.
    if (p.picture.width() != place.width || p.picture.height() != place.height) {
      std::fprintf(stderr, "datagen: sprite %d painted %dx%d, placed as %dx%d\n", row->id,
                   p.picture.width(), p.picture.height(), place.width, place.height);
      std::exit(1);
    }
    pictures.push_back(std::move(p));
  }

  std::vector<PackageImage> images;
  auto imageName = [](size_t n) {
    char name[32];
    std::snprintf(name, sizeof name, "globalbitmaps_%02zu", n);
    return std::string(name);
  };
  // Screen-sized pictures are images of their own. The two backgrounds that
  // stay on screen through the base game are kept uncompressed: a software
  // renderer fills a screen from 32-bit texels faster than from DXT blocks,
  // and the others stay compressed to keep the memory down.
  auto uncompressed = [](const std::string& source) {
    return source == "Graphics\\MainScreens\\basescreen.png" ||
           source == "Graphics\\MainScreens\\TopScreen\\featurescreen.png";
  };
  for (SheetPicture& p : pictures) {
    // Pictures at least 1024 wide or tall are encoded first, so the shared atlas pages come after
    // them in images.
    if (p.picture.width() >= 1024 || p.picture.height() >= 1024) {
      p.page = static_cast<int>(images.size());
      images.push_back({imageName(images.size()), uncompressed(p.source)
                                                       ? EncodeDdsBgra(p.picture)
                                                       : EncodeDds(p.picture, true)});
    }
  }
  // The rest share pages, tallest first.
  std::vector<SheetPicture*> order;
  for (SheetPicture& p : pictures) {
    if (p.page < 0) order.push_back(&p);
  }
  // The stable sort keeps source-table order among equal heights, which keeps the output the same
  // on every run.
  std::stable_sort(order.begin(), order.end(), [](const SheetPicture* a, const SheetPicture* b) {
    return a->picture.height() > b->picture.height();
  });
  std::vector<Page> pages;
  std::vector<std::vector<SheetPicture*>> pageContents;
  for (SheetPicture* p : order) {
    // The footprint includes the gap: a 30 x 13 picture takes 32 + 4 = 36 by 16 + 4 = 20.
    const int w = RoundUp4(p->picture.width()) + kGap, h = RoundUp4(p->picture.height()) + kGap;
    bool placed = false;
    for (size_t i = 0; i < pages.size() && !placed; ++i) {
      Page& page = pages[i];
      // Pages are tried in creation order, and the first one that fits wins. When the open shelf
      // lacks width, a new shelf starts below its tallest picture.
      if (page.cursorX + w > kPageSize) {  // next shelf
        page.shelfY += page.shelfHeight;
        page.shelfHeight = 0;
        page.cursorX = 0;
      }
      // The new shelf would pass the 4096 bottom, so the next page is tried.
      if (page.shelfY + h > kPageSize) continue;
      p->page = static_cast<int>(i);
      p->x = page.cursorX;
      p->y = page.shelfY;
      page.cursorX += w;
      page.shelfHeight = std::max(page.shelfHeight, h);
      page.height = std::max(page.height, page.shelfY + page.shelfHeight);
      pageContents[i].push_back(p);
      placed = true;
    }
    // No page fits, so a new page starts with this picture at 0,0 (the default x and y).
    if (!placed) {
      pages.push_back(Page{});
      pageContents.emplace_back();
      Page& page = pages.back();
      p->page = static_cast<int>(pages.size() - 1);
      page.cursorX = w;
      page.shelfHeight = h;
      page.height = h;
      pageContents.back().push_back(p);
    }
  }
  // Page i becomes package image firstPage + i. With three large images, page 0 is
  // globalbitmaps_03.
  const int firstPage = static_cast<int>(images.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    // The atlas is only as tall as its used height, rounded to a multiple of 4, not the full 4096.
    Canvas atlas(kPageSize, RoundUp4(pages[i].height));
    for (SheetPicture* p : pageContents[i]) {
      // Copied, not blended: the pictures keep their own alpha.
      for (int y = 0; y < p->picture.height(); ++y) {
        // Each row is copied to byte offset ((top + y) * atlas width + left) * 4, at 4 bytes per
        // pixel.
        std::memcpy(&atlas.pixels()[(static_cast<size_t>(p->y + y) * atlas.width() + p->x) * 4],
                    &p->picture.pixels()[static_cast<size_t>(y) * p->picture.width() * 4],
                    static_cast<size_t>(p->picture.width()) * 4);
      }
      p->page = firstPage + static_cast<int>(i);
    }
    images.push_back({imageName(images.size()), EncodeDds(atlas, false)});
  }
  tree.Write(kPackagePath, EncodeTexturePackage(images));

  // The sheet, in the order of the game's source table.
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<bitmaps>\n";
  // Right and bottom are left plus width and top plus height. A 30-wide picture at left 36 gives
  // right 66.
  for (const SheetPicture& p : pictures) {
    char line[512];
    std::snprintf(line, sizeof line,
                  "  <bitmap source=\"%s\" image=\"%s\" left=\"%d\" top=\"%d\" right=\"%d\" "
                  "bottom=\"%d\"/>\n",
                  p.source.c_str(), images[p.page].name.c_str(), p.x, p.y, p.x + p.picture.width(),
                  p.y + p.picture.height());
    xml += line;
  }
  xml += "</bitmaps>\n";
  tree.Write(kSheetPath, xml);
  std::printf("datagen: %zu sheet pictures in %zu package images\n", pictures.size(), images.size());
}

// Searches from font.height down to 8 for the largest size whose ascent plus descent, plus the
// outline on both sides, fits the height. If no size fits, it stays at 8.
std::vector<uint8_t> StripPicture(const StripFontEntry& font, std::string* fnt) {
  const Face face = ToFace(font.face);
  // For example, a height of 80 gives max(2, 2) = 2, so the text must fit in 76 pixels.
  const int thickness = std::max(2, font.height / 40);
  int size = font.height;
  while (size > 8) {
    const FaceMetrics m = Metrics(face, size);
    if (m.ascent + m.descent + 2 * thickness <= font.height) break;
    --size;
  }
  const FaceMetrics m = Metrics(face, size);
  const std::string chars = kStripCharacters;
  int cell = 1;
  // Each cell is as wide as the widest advance plus the outline on both sides, so character k
  // starts at x = k * cell.
  for (char ch : chars) cell = std::max(cell, Glyph(face, size, static_cast<uint8_t>(ch)).advance);
  cell += 2 * thickness;
  Colour fill = Rgb(255, 205, 40), outline = Rgb(100, 40, 0);
  if (font.style == 1) {
    fill = Rgb(255, 255, 255);
    outline = Rgb(0, 0, 0);
  } else if (font.style == 2) {
    fill = Rgb(255, 240, 70);
    outline = Rgb(120, 0, 0);
  }
  Canvas picture(cell * static_cast<int>(chars.size()), font.height);
  // Centres the ascent-descent band: a height of 80 with ascent 60 and descent 16 gives (80 + 60 -
  // 16) / 2 = 62.
  const float baseline = (font.height + m.ascent - m.descent) / 2.0f;
  *fnt = std::string("file=") + font.picture + "\n";
  for (size_t k = 0; k < chars.size(); ++k) {
    const uint8_t ch = static_cast<uint8_t>(chars[k]);
    const GlyphBitmap& g = Glyph(face, size, ch);
    Canvas glyph(cell, font.height);
    // The text starts after the outline and moves right by any negative left bearing, so a glyph
    // is not cut off at the cell's left edge.
    glyph.OutlinedText(std::string(1, static_cast<char>(ch)),
                       static_cast<float>(thickness + std::max(0, -g.left)), baseline, face, size,
                       fill, outline, thickness);
    picture.Draw(glyph, static_cast<int>(k) * cell, 0);
    char line[32];
    // The recorded width is the glyph's own advance plus the outline, not the cell width.
    std::snprintf(line, sizeof line, "%c=%d\n", static_cast<char>(ch), g.advance + 2 * thickness);
    *fnt += line;
  }
  return EncodePng(picture);
}

void WriteFonts(OutputTree& tree) {
  for (const BffFontEntry& font : kBffFonts) {
    tree.Write(font.path, EncodeBff(BffSpec{ToFace(font.face), font.size, 32, 255}));
  }
  for (const StripFontEntry& font : kStripFonts) {
    std::string fnt;
    const std::vector<uint8_t> png = StripPicture(font, &fnt);
    std::string folder = font.path;
    // Keeps the path up to and including the last backslash. With no backslash, npos + 1 wraps to
    // 0, so the folder is empty.
    folder = folder.substr(0, folder.find_last_of('\\') + 1);
    tree.Write(folder + font.picture, png);
    tree.Write(font.path, fnt);
  }
}

void WriteSounds(OutputTree& tree) {
  for (const char* name : kGameSounds) tree.Write(name, EncodeWav(SynthesizeSound(name, kSampleRate), kSampleRate));
  for (const char* name : kFeatureSounds) {
    tree.Write(name, EncodeWav(SynthesizeSound(name, kSampleRate), kSampleRate));
  }
}

void WriteVideos(OutputTree& tree) {
  for (const char* name : kVideos) {
    // Clips named with "Woman" get 50 frames (2 s at 25 fps), and the others 30 (1.2 s).
    const bool woman = std::strstr(name, "Woman") != nullptr;
    const int frames = woman ? 50 : 30;
    // The scratch file sits beside the target, named after it with ".encoding.mov" added.
    const std::string scratch = tree.Prepare(name) + ".encoding.mov";
    tree.Write(name, EncodeClip(frames, 25, [&](int i) {
                 return woman ? WomanFrame(i, frames) : SpeedBallFrame(i, frames);
               }, scratch));
  }
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace
}  // namespace datagen

int main(int argc, char** argv) {
  using namespace datagen;
  std::string output;
  for (int i = 1; i < argc; ++i) {
    // --fonts takes the next argument. Given last, it falls through to the usage error because it
    // starts with '-'.
    if (std::strcmp(argv[i], "--fonts") == 0 && i + 1 < argc) {
      SetFontFolder(argv[++i]);
    } else if (argv[i][0] == '-' || !output.empty()) {
      std::fprintf(stderr, "usage: datagen [--fonts FOLDER] OUTPUT_FOLDER\n");
      return 2;
    } else {
      output = argv[i];
    }
  }
  if (output.empty()) {
    std::fprintf(stderr, "usage: datagen [--fonts FOLDER] OUTPUT_FOLDER\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  OutputTree tree(output);
  // Runs one writer on the shared tree and prints its time. The stages run in this fixed order.
  auto stage = [&](const char* what, void (*write)(OutputTree&)) {
    const auto t0 = std::chrono::steady_clock::now();
    write(tree);
    std::printf("datagen: %-9s %.2f s\n", what, Seconds(t0));
  };
  stage("pictures", WritePictures);
  stage("package", WritePackage);
  stage("fonts", WriteFonts);
  stage("sounds", WriteSounds);
  stage("videos", WriteVideos);
  // Totals come from the tree's counters. Bytes divided by 1048576 give MB.
  std::printf("datagen: %d files, %.1f MB in %.2f s\n", tree.FilesWritten(),
              tree.BytesWritten() / 1048576.0, Seconds(start));
  return 0;
}
