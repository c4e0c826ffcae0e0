// The sprite table: loading pictures into ids, and drawing them as textured
// quads in window pixels.
#include "engine/Sprites.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <new>

#include "engine/Engine.h"
#include "engine/Images.h"
#include "engine/LoadingScreen.h"
#include "engine/Log.h"
#include "engine/Screens.h"

namespace {

// The loaded sprite table lives from LoadSpriteList to FreeAllSprites, outside
// what the test reset clears; the screen mask follows the table.
Sprite** Slots = nullptr;
// Number of entries in Slots; valid ids run from 0 to SlotCount - 1.
int SlotCount = 0;
// The caller's entry array, kept by pointer and not copied; it is read again whenever a sprite is
// loaded later.
const SpriteFileEntry* FileList = nullptr;
int FileListCount = 0;
// One bit per screen that has at least one active sprite; see RecomputeScreenMask.
uint16_t ScreenMask = 0;

struct SpritesState {
  int createdCount = 0;  // sprites created since program start
};
SpritesState state;

// The bounds check behind every call that takes an id: an id outside the table, or no table at
// all, gives null.
Sprite* SpriteAt(int id) {
  if (id < 0 || id >= SlotCount || !Slots) return nullptr;
  return Slots[id];
}

// Design pixels to window pixels: the values are taken as unsigned 32-bit
// numbers, and one equal to the window's own size stays as it is.
int32_t ScaleDesign(int value, int windowSize, float factor) {
  // For example value 400, window 800 and factor 1.5 give 600; value 800 with window 800 stays 800
  // whatever the factor.
  const uint32_t u = static_cast<uint32_t>(value);
  if (static_cast<int64_t>(u) == windowSize) return value;
  // trunc drops the fraction, so 333 * 1.5 = 499.5 becomes 499.
  const double scaled = std::trunc(static_cast<double>(u) * factor);
  return static_cast<int32_t>(static_cast<int64_t>(scaled));
}

// The same scaling without the window-size exception.
int32_t ScalePosition(int value, float factor) {
  const double scaled = std::trunc(static_cast<double>(static_cast<uint32_t>(value)) * factor);
  return static_cast<int32_t>(static_cast<int64_t>(scaled));
}

// Stores the scaled size and the quad's corner offsets in GL units around its origin: with width
// 100, pivotB 0 and an 800-pixel window, left is -0.125 and right 0.125, a span of 0.25 out of the
// window's 2, which is 100 pixels; the vertical offsets are also multiplied by WindowAspect.
void ApplySize(Sprite* s, int w, int h) {
  const float W = static_cast<float>(WindowWidth);
  const float H = static_cast<float>(WindowHeight);
  const float A = WindowAspect;
  s->width = ScaleDesign(w, WindowWidth, WindowScaleX);
  s->height = ScaleDesign(h, WindowHeight, WindowScaleY);
  s->left = -static_cast<float>(s->width - s->pivotB) / W;
  s->right = static_cast<float>(s->width + s->pivotB) / W;
  s->bottom = -static_cast<float>(s->height - s->pivotA) / H * A;
  s->top = static_cast<float>(s->height + s->pivotA) / H * A;
}

void DeleteTextures(Sprite* s) {
  // The texture count is clamped to 1..kMaxSpriteTextures, so slot 0 is always cleared, even for a
  // count of 0.
  const uint32_t count = s->textureCount < 1 ? 1 : (s->textureCount > kMaxSpriteTextures ? kMaxSpriteTextures : s->textureCount);
  for (uint32_t i = 0; i < count; ++i) {
    // Names are zeroed after deletion, so a second call deletes nothing.
    if (s->textures[i]) glDeleteTextures(1, &s->textures[i]);
    s->textures[i] = 0;
  }
}

void FreeSlot(int id) {
  Sprite* s = Slots[id];
  if (!s) return;
  // Textures are deleted only for sprites that own them; for others only the record goes.
  if (s->ownsTextures) DeleteTextures(s);
  delete s;
  Slots[id] = nullptr;
}

// Linear search; the first entry with the id wins.
const SpriteFileEntry* FindEntry(int id) {
  for (int i = 0; i < FileListCount; ++i)
    if (FileList[i].id == id) return &FileList[i];
  return nullptr;
}

void LoadTexture(Sprite* s, const SpriteFileEntry& entry) {
  if (!entry.path) return;
  // A name left by an earlier failed read belongs to this sprite alone.
  if (s->ownsTextures && !s->loaded) DeleteTextures(s);
  if (std::strstr(entry.path, ".bmp")) {
    LoadBmpSprite(entry.path, s);
    return;
  }
  int w = 0, h = 0;
  // The last argument is true unless the entry carries kSpriteNearest.
  s->textures[0] = LoadTextureFile(entry.path, &w, &h, (entry.flags & kSpriteNearest) == 0);
  // Success is judged by the height the loader reports; 0 leaves the sprite unloaded.
  if (h != 0) s->loaded = 1;
}

// Reads the picture of a sprite not yet loaded; an id missing from the list
// takes the list's first entry.
void LoadFromList(Sprite* s, int id) {
  if (s->loaded) return;
  const SpriteFileEntry* entry = FindEntry(id);
  if (!entry && FileListCount > 0) entry = &FileList[0];
  if (entry) LoadTexture(s, *entry);
}

void RecomputeScreenMask() {
  // Example with 2 screens: the limit is 0b11, so a sprite on screen 3 adds no bit; with no
  // screens the mask is 0.
  uint32_t mask = 0;
  for (int id = 0; id < SlotCount; ++id) {
    const Sprite* s = Slots[id];
    if (s && s->active && s->screen >= 0 && s->screen < 16) mask |= 1u << s->screen;
  }
  const int screens = GetScreenCount();
  const uint32_t limit = screens >= 16 ? 0xFFFFu : (1u << (screens > 0 ? screens : 0)) - 1;
  ScreenMask = static_cast<uint16_t>(mask & limit);
}

void EnableOne(int id, bool on) {
  Sprite* s = SpriteAt(id);
  if (!s) return;
  // Enabling loads the picture if needed; the sprite is made active even when that load fails, and
  // DrawScreenSprites then skips it as unloaded.
  if (on) {
    LoadFromList(s, id);
  } else if (s->loaded && s->unloadable) {
    DeleteTextures(s);
    s->loaded = 0;
  }
  s->active = on ? 1 : 0;
}

// Builds the transform as translate, optional X and Y rotations, Z rotation, then scale, so
// rotation and scale act about the quad's origin rather than the window's.
void DrawQuadAt(const Sprite* s, float x, float y, float r, float g, float b, float a, bool allAxes) {
  float lu = s->leftU, ru = s->rightU, tv = s->topV, bv = s->bottomV;
  // Flipping swaps texture coordinates instead of vertices.
  if (s->flipX) std::swap(lu, ru);
  if (s->flipY) std::swap(tv, bv);
  const float W = static_cast<float>(WindowWidth);
  const float H = static_cast<float>(WindowHeight);
  const float A = WindowAspect;
  // With both pivots 0, x and y place the quad's top-left corner in window pixels with y growing
  // downward: for W 800 and width 100, x = 0 gives xt = -0.875 and a quad from -1 to -0.75, and y
  // = 0 puts its top edge at WindowAspect, the same top that GlY uses.
  const float xt = (x - static_cast<float>(s->pivotA)) * 2.0f / W + s->right - 1.0f;
  const float yt = (H + static_cast<float>(s->pivotA) - static_cast<float>(s->height) - y) * 2.0f * A / H +
                   (s->top - A);
  glTranslatef(xt, yt, 0.0f);
  glColor4f(r, g, b, a);
  if (allAxes) {
    glRotatef(s->rotX, 1.0f, 0.0f, 0.0f);
    glRotatef(s->rotY, 0.0f, 1.0f, 0.0f);
  }
  glRotatef(s->rotZ, 0.0f, 0.0f, 1.0f);
  glScalef(s->scaleX, s->scaleY, 0.0f);
  // An out-of-range texture index falls back to texture 0.
  const uint32_t current = s->currentTexture < kMaxSpriteTextures ? s->currentTexture : 0;
  glBindTexture(GL_TEXTURE_2D, s->textures[current]);
  glBegin(GL_QUADS);
  glTexCoord2f(lu, bv);
  glVertex2f(s->left, s->bottom);
  glTexCoord2f(lu, tv);
  glVertex2f(s->left, s->top);
  glTexCoord2f(ru, tv);
  glVertex2f(s->right, s->top);
  glTexCoord2f(ru, bv);
  glVertex2f(s->right, s->bottom);
  glEnd();
}

// The common start of every draw: identity model-view, then the sprite when
// it exists and is loaded.
const Sprite* Drawable(int id) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const Sprite* s = SpriteAt(id);
  // An unloaded sprite draws nothing, though the matrix was still reset.
  return (s && s->loaded) ? s : nullptr;
}

// Window pixels to GL x: 0 maps to -1 and WindowWidth to +1.
float GlX(int x) { return 2.0f * static_cast<float>(x) / static_cast<float>(WindowWidth) - 1.0f; }
// Pixel y grows downward: 0 maps to WindowAspect and WindowHeight to -WindowAspect.
float GlY(int y) {
  return WindowAspect - 2.0f * WindowAspect * static_cast<float>(y) / static_cast<float>(WindowHeight);
}

}  // namespace

Sprite* GetSprite(int id) { return SpriteAt(id); }
int GetSpriteSlotCount() { return SlotCount; }
int GetSpritesCreated() { return state.createdCount; }
uint16_t GetSpriteScreenMask() { return ScreenMask; }

// Replaces the whole table with slotCount empty slots and creates a sprite for each id that has an
// entry; true means failure and false success, and a failed create leaves earlier sprites in place
// and later ids empty.
bool LoadSpriteList(const SpriteFileEntry* list, int entryCount, int slotCount) {
  FreeAllSprites();
  const int count = slotCount > 0 ? slotCount : 0;
  // At least one slot is allocated, so the array exists even for a count of 0; the () zero-fills
  // it.
  Slots = new (std::nothrow) Sprite*[count > 0 ? count : 1]();
  if (!Slots) {
    TracePrintf("Error - Unable to allocate space for Images\n\n");
    SlotCount = 0;
    // Reports failure with SlotCount 0, so every later id lookup misses.
    return true;
  }
  SlotCount = count;
  FileList = list;
  FileListCount = list && entryCount > 0 ? entryCount : 0;
  ResetLoadingProgress(count);
  for (int id = 0; id < SlotCount; ++id) {
    const SpriteFileEntry* entry = FindEntry(id);
    if (!entry) continue;
    // Progress advances once per listed id, not once per slot.
    AdvanceLoadingProgress();
    if (Slots[id]) ReplaceUsedSprite(id);
    if (!CreateSprite(id, entry->textureCount, entry->width, entry->height, entry->x, entry->y,
                      entry->pivotA, entry->pivotB, entry->scaleX, entry->scaleY))
      return true;
    Sprite* s = Slots[id];
    s->ownsTextures = 1;
    // Force-loaded entries are read now and are never unloaded by EnableSprite; the rest load on
    // enable and unload on disable.
    if (entry->flags & kSpriteForceLoad) {
      TracePrintf("Force Load - \"%s\"\n", entry->path ? entry->path : "");
      LoadTexture(s, *entry);
    } else {
      s->unloadable = 1;
    }
  }
  return false;
}

// Frees each record with any textures it owns; with no table it only zeroes the counts, and the
// file list pointer is left as it was.
void FreeAllSprites() {
  if (Slots) {
    for (int id = 0; id < SlotCount; ++id) FreeSlot(id);
    delete[] Slots;
  }
  Slots = nullptr;
  SlotCount = 0;
  ScreenMask = 0;
}

void ReplaceUsedSprite(int id) {
  if (!SpriteAt(id)) return;
  TracePrintf("ERROR - Sprite %d already used\n", id);
  FreeSlot(id);
}

bool CreateSprite(int id, int textureCount, int w, int h, int x, int y, int pivotA, int pivotB,
                  float scaleX, float scaleY) {
  // The id must fit the current table, so CreateSprite needs LoadSpriteList to have run first.
  if (id < 0 || id >= SlotCount || !Slots) return false;
  Sprite* s = new (std::nothrow) Sprite;
  if (!s) {
    TracePrintf("Error: Unable to allocate sufficient memory to store data for sprite %d\n", id);
    return false;
  }
  // A record already in the slot is freed, owned textures included, before the new one takes its
  // place.
  if (Slots[id]) FreeSlot(id);
  Slots[id] = s;
  // A new record starts with the defaults of Sprite (no rotation, white,
  // full texture, not flipped, inactive, not loaded, screen 0).
  s->textureCount = static_cast<uint32_t>(textureCount);
  // Home and draw positions start equal, both scaled to the window by ScalePosition.
  s->homeX = s->drawX = ScalePosition(x, WindowScaleX);
  s->homeY = s->drawY = ScalePosition(y, WindowScaleY);
  s->pivotA = pivotA;
  s->pivotB = pivotB;
  s->scaleX = scaleX;
  s->scaleY = scaleY;
  ApplySize(s, w, h);
  ++state.createdCount;
  return true;
}

void LoadSprite(int id) {
  if (Sprite* s = SpriteAt(id)) LoadFromList(s, id);
}

void EnableSprite(int id, bool on) {
  // kAllSprites applies the change to every slot; EnableOne skips the empty ones.
  if (id == kAllSprites) {
    for (int i = 0; i < SlotCount; ++i) EnableOne(i, on);
  } else {
    EnableOne(id, on);
  }
  // The mask is rebuilt after every change, so it keeps matching the active flags.
  RecomputeScreenMask();
}

void DrawSprite(int id, int x, int y) {
  if (const Sprite* s = Drawable(id))
    DrawQuadAt(s, static_cast<float>(x), static_cast<float>(y), s->red, s->green, s->blue, s->alpha, false);
}

void DrawSpriteF(int id, float x, float y) {
  if (const Sprite* s = Drawable(id)) DrawQuadAt(s, x, y, s->red, s->green, s->blue, s->alpha, false);
}

void DrawSpriteColour(int id, int x, int y, float r, float g, float b, float a) {
  if (const Sprite* s = Drawable(id))
    DrawQuadAt(s, static_cast<float>(x), static_cast<float>(y), r, g, b, a, false);
}

void DrawSpriteAtPos(int id) {
  if (const Sprite* s = Drawable(id))
    DrawQuadAt(s, static_cast<float>(s->drawX), static_cast<float>(s->drawY), s->red, s->green, s->blue,
               s->alpha, false);
}

// Draws in id order, so a higher id is painted over a lower one; each sprite uses white with its
// own alpha and all three rotations, unlike DrawSprite, which uses the sprite's colour and only
// the Z rotation.
void DrawScreenSprites() {
  const int screen = GetCurrentScreen();
  for (int id = 0; id < SlotCount; ++id) {
    const Sprite* s = Slots[id];
    if (!s || !s->loaded || !s->active || s->screen != screen) continue;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    DrawQuadAt(s, static_cast<float>(s->drawX), static_cast<float>(s->drawY), 1.0f, 1.0f, 1.0f, s->alpha,
               true);
  }
}

void SetSpriteAlpha(int id, float alpha) {
  if (Sprite* s = SpriteAt(id)) s->alpha = alpha;
}

void SetSpriteColour(int id, float r, float g, float b, float a) {
  if (Sprite* s = SpriteAt(id)) {
    s->red = r;
    s->green = g;
    s->blue = b;
    s->alpha = a;
  }
}

void SetSpriteRotation(int id, float x, float y, float z) {
  if (Sprite* s = SpriteAt(id)) {
    s->rotX = x;
    s->rotY = y;
    s->rotZ = z;
  }
}

void SetSpriteSize(int id, int w, int h) {
  if (Sprite* s = SpriteAt(id)) ApplySize(s, w, h);
}

void SetSpriteSizeF(int id, float w, float h) {
  // The float size is truncated toward zero, so 99.9 becomes 99.
  SetSpriteSize(id, static_cast<int>(static_cast<int64_t>(w)), static_cast<int>(static_cast<int64_t>(h)));
}

void SetSpriteScale(int id, float sx, float sy) {
  if (Sprite* s = SpriteAt(id)) {
    s->scaleX = sx;
    s->scaleY = sy;
  }
}

int GetSpriteWidth(int id) {
  const Sprite* s = SpriteAt(id);
  return s ? s->width : 0;
}

int GetSpriteHeight(int id) {
  const Sprite* s = SpriteAt(id);
  return s ? s->height : 0;
}

void GetSpritePos(int id, int* x, int* y) {
  const Sprite* s = SpriteAt(id);
  if (x) *x = s ? s->drawX : 0;
  if (y) *y = s ? s->drawY : 0;
}

int GetSpriteX(int id) {
  const Sprite* s = SpriteAt(id);
  return s ? s->drawX : 0;
}

int GetSpriteY(int id) {
  const Sprite* s = SpriteAt(id);
  return s ? s->drawY : 0;
}

int ScaleToWindowY(int y, bool always) {
  // As in ScaleDesign, a y equal to the window height is kept as it is unless always is set.
  if (!always && y == WindowHeight) return y;
  return static_cast<int>(static_cast<int64_t>(std::trunc(static_cast<double>(y) * WindowScaleY)));
}

bool PointInRect(const ScreenRect* rect, int x, int y) {
  // Edges are inclusive on all four sides; a null rect contains no point.
  return rect && rect->left <= x && x <= rect->right && rect->top <= y && y <= rect->bottom;
}

void DrawRectOutline(const ScreenRect* rect, float r, float g, float b) {
  if (!rect) return;
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Unbinding the texture makes the outline draw in plain colour.
  glBindTexture(GL_TEXTURE_2D, 0);
  glLineWidth(1.0f);
  glColor3f(r, g, b);
  const float l = GlX(rect->left), rt = GlX(rect->right);
  const float t = GlY(rect->top), bm = GlY(rect->bottom);
  // Four separate line segments, each edge given by its two endpoints.
  glBegin(GL_LINES);
  glVertex2f(l, bm);
  glVertex2f(l, t);
  glVertex2f(l, t);
  glVertex2f(rt, t);
  glVertex2f(rt, t);
  glVertex2f(rt, bm);
  glVertex2f(rt, bm);
  glVertex2f(l, bm);
  glEnd();
}

void FillScreenRect(const ScreenRect* rect, float r, float g, float b, float a) {
  if (!rect) return;
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glBindTexture(GL_TEXTURE_2D, 0);
  glColor4f(r, g, b, a);
  const float l = GlX(rect->left), rt = GlX(rect->right);
  const float t = GlY(rect->top), bm = GlY(rect->bottom);
  glBegin(GL_QUADS);
  glVertex2f(l, bm);
  glVertex2f(l, t);
  glVertex2f(rt, t);
  glVertex2f(rt, bm);
  glEnd();
}

// Only the creation counter returns to 0; the loaded table stays.
void ResetSpritesForTest() { state = {}; }
