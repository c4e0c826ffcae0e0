#pragma once
// The sprite table: every picture the game shows is a textured quad known by
// a small id. Positions are window pixels, origin top left, y downwards.
#include <cstdint>

constexpr int kMaxSpriteTextures = 30;
constexpr uint16_t kAllSprites = 0xFFFF;

struct Sprite {
  uint32_t textureCount = 0;
  uint32_t currentTexture = 0;
  uint32_t textures[kMaxSpriteTextures] = {};
  int32_t width = 0, height = 0;
  int32_t homeX = 0, homeY = 0;
  int32_t drawX = 0, drawY = 0;
  int32_t pivotA = 0, pivotB = 0;
  float rotX = 0.0f, rotY = 0.0f, rotZ = 0.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
  // Quad extents in OpenGL units relative to the pivot.
  float bottom = 0.0f, left = 0.0f, top = 0.0f, right = 0.0f;
  uint8_t flipX = 0, flipY = 0;
  float leftU = 0.0f, topV = 1.0f, rightU = 1.0f, bottomV = 0.0f;
  uint8_t active = 0;
  uint8_t loaded = 0;
  uint8_t unloadable = 0;
  uint8_t ownsTextures = 0;
  int screen = 0;
};

// Flags of a file-list entry.
constexpr uint16_t kSpriteForceLoad = 0x1;
constexpr uint16_t kSpriteNearest = 0x2;

struct SpriteFileEntry {
  uint16_t id;
  uint16_t flags;
  int textureCount;
  int width, height;  // design pixels
  int x, y;           // design pixels
  int pivotA, pivotB;
  float scaleX, scaleY;
  const char* path;
};

struct ScreenRect {
  int left, top, right, bottom;  // window pixels, inclusive
};

// The record of an id, or nullptr for an empty slot or an id beyond the table.
// Callers write draw position and colour directly.
Sprite* GetSprite(int id);
int GetSpriteSlotCount();
// Sprites created since program start (drives the loading progress).
int GetSpritesCreated();
// The created count back to 0; the loaded sprite table stays.
void ResetSpritesForTest();
// Bit i set when an active sprite sits on screen i (limited to the screens).
uint16_t GetSpriteScreenMask();

// Returns true when it failed.
bool LoadSpriteList(const SpriteFileEntry* list, int entryCount, int slotCount);
void FreeAllSprites();
bool CreateSprite(int id, int textureCount, int w, int h, int x, int y, int pivotA, int pivotB,
                  float scaleX, float scaleY);
// Frees the record in a used slot (trace "ERROR - Sprite %d already used").
void ReplaceUsedSprite(int id);
void LoadSprite(int id);
void EnableSprite(int id, bool on);

void DrawSprite(int id, int x, int y);
void DrawSpriteF(int id, float x, float y);
void DrawSpriteColour(int id, int x, int y, float r, float g, float b, float a);
void DrawSpriteAtPos(int id);
void DrawScreenSprites();

void SetSpriteAlpha(int id, float alpha);
void SetSpriteColour(int id, float r, float g, float b, float a);
void SetSpriteRotation(int id, float x, float y, float z);
void SetSpriteSize(int id, int w, int h);
void SetSpriteSizeF(int id, float w, float h);
void SetSpriteScale(int id, float sx, float sy);
int GetSpriteWidth(int id);
int GetSpriteHeight(int id);
void GetSpritePos(int id, int* x, int* y);
int GetSpriteX(int id);
int GetSpriteY(int id);

int ScaleToWindowY(int y, bool always);
bool PointInRect(const ScreenRect* rect, int x, int y);
void DrawRectOutline(const ScreenRect* rect, float r, float g, float b);
void FillScreenRect(const ScreenRect* rect, float r, float g, float b, float a);
