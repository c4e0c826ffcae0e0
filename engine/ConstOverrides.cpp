// Constant-override files: the "System\\*.h" declarations are read and
// matched against the game's name table.
#include "engine/ConstOverrides.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "platform/HostPath.h"

namespace {

// Links a declaration keyword with its byte size and kind number. The kind decides the cell width
// and how WriteCell stores a value.
struct ConstType {
  const char* keyword;
  int size;
  int kind;
};

// Token searches this list in order, and the null keyword ends it. The two structure kinds, 6 and
// 7, write into an owned copy instead of into the constant itself.
const ConstType kTypes[] = {
    {"int", 4, 1},
    {"UINT64", 8, 2},
    {"INT64", 8, 3},
    {"char", 1, 4},
    {"bool", 1, 5},
    {"PICK_RESULT_STRUCT", 12, 6},
    {"RAND_RESULT_STRUCT", 8, 7},
    {nullptr, 0, 0},
};

// Bytes of one value cell written for a kind.
int CellBytes(int kind) {
  // Kinds 2 and 3 use 64-bit cells and kinds 4 and 5 single bytes. Every other kind, the structure
  // kinds included, uses 4-byte cells.
  switch (kind) {
    case 2:
    case 3:
      return 8;
    case 4:
    case 5:
      return 1;
    default:
      return 4;
  }
}

// Line and name buffers hold 259 characters plus the terminator. A value keeps at most 31
// characters.
constexpr int kMaxLine = 259;
constexpr int kMaxName = 259;
constexpr int kMaxValue = 31;

// One node of a doubly linked list that owns a byte copy of a constant, together with the copied
// address and name.
struct OverrideRecord {
  OverrideRecord* next = nullptr;
  OverrideRecord* previous = nullptr;
  char name[kMaxName + 1] = {};
  void* address = nullptr;
  std::vector<uint8_t> copy;
  int id = 0;
};

// The records own their copies; FreeConstOverrides deletes them.
struct OverridesState {
  OverrideRecord* records = nullptr;  // newest first
  // Ids start at 1 so that 0 can signal failure from AddConstOverride.
  int nextId = 1;
};
OverridesState state;

// A declaration moves from its type keyword to its name and then to its values.
enum class Expect { Type, Name, Values };

// Parses one declaration at a time. Its state outlives single lines and tokens, so a brace list or
// a block comment can span several lines.
struct Parser {
  const ConstOverride* table = nullptr;
  Expect expect = Expect::Type;
  int kind = 0;
  int typeSize = 0;
  char name[kMaxName + 1] = {};
  int nameLength = 0;
  const ConstOverride* entry = nullptr;
  // Points at the constant's own memory, or at the owned copy for structure kinds.
  uint8_t* target = nullptr;
  size_t targetBytes = 0;
  // count is the index of the next cell to fill, and it also advances over skipped values.
  int count = 0;
  // depth counts the open braces. Values are collected only inside braces, unless the constant has
  // a single row.
  int depth = 0;
  bool inBrackets = false;
  bool equals = false;
  bool inComment = false;
  char value[kMaxValue + 1] = {};
  int valueLength = 0;
  bool valueTooLong = false;

  // table and inComment survive a reset, so an unclosed block comment still hides the following
  // lines.
  void Reset() {
    expect = Expect::Type;
    kind = typeSize = 0;
    name[0] = '\0';
    nameLength = 0;
    entry = nullptr;
    target = nullptr;
    targetBytes = 0;
    count = 0;
    depth = 0;
    inBrackets = false;
    equals = false;
    ClearValue();
  }
  void ClearValue() {
    value[0] = '\0';
    valueLength = 0;
    valueTooLong = false;
  }
  // Total cells in the constant: 4 rows of 3 values give 12. With no entry the limit is 0, so
  // Store writes nothing.
  int Limit() const { return entry ? entry->valuesPerRow * entry->rows : 0; }

  void Line(char* text);
  // Returns false when the rest of the line is to be ignored.
  bool Token(const char* token);
  bool NameChar(char c, const char* rest);
  bool ValueChar(char c);
  bool FinishName();
  // Stores the collected value; true when the declaration is now complete.
  bool Store(bool atTokenEnd);
  void WriteCell(int64_t v);
  int64_t ReadCell() const;
};

// Both checks reject an empty string, so "0x" alone is neither hex nor decimal.
bool AllHex(const char* s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (!std::isxdigit(static_cast<unsigned char>(*s))) return false;
  return true;
}

bool AllDigits(const char* s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (!std::isdigit(static_cast<unsigned char>(*s))) return false;
  return true;
}

// The 32-bit value that scanf's %d / %x leaves for a digit string: the low
// 32 bits of the number (saturated first, like the library's conversion).
int32_t ScanValue(const char* digits, int base) {
  uint64_t v = 0;
  for (const char* p = digits; *p; ++p) {
    int d = std::isdigit(static_cast<unsigned char>(*p))
                ? *p - '0'
                : std::tolower(static_cast<unsigned char>(*p)) - 'a' + 10;
    // v * base + d fits only while v <= (max - d) / base. Testing before the multiply keeps the
    // check itself from overflowing.
    if (v > (UINT64_MAX - d) / base) {
      v = UINT64_MAX;
      break;
    }
    v = v * base + d;
  }
  return static_cast<int32_t>(static_cast<uint32_t>(v));
}

// Reads the cell that count points at, only for the skip log. Without a target, or past the
// target's end, it gives 0.
int64_t Parser::ReadCell() const {
  size_t bytes = CellBytes(kind);
  size_t offset = static_cast<size_t>(count) * bytes;
  if (!target || offset + bytes > targetBytes) return 0;
  switch (bytes) {
    case 8: {
      int64_t v;
      std::memcpy(&v, target + offset, 8);
      return v;
    }
    case 1:
      return static_cast<int8_t>(target[offset]);
    default: {
      int32_t v;
      std::memcpy(&v, target + offset, 4);
      return v;
    }
  }
}

void Parser::WriteCell(int64_t v) {
  size_t bytes = CellBytes(kind);
  size_t offset = static_cast<size_t>(count) * bytes;
  // The declaration was checked against the constant's size; this only
  // guards a table row that lies about its own size.
  if (!target || offset + bytes > targetBytes) return;
  uint8_t* cell = target + offset;
  // Kinds 2 and 3 store all 8 bytes, char keeps the low byte and bool stores 0 or 1. Every other
  // kind stores the low 32 bits.
  switch (kind) {
    case 2:
    case 3:
      std::memcpy(cell, &v, 8);
      TracePrintf("%p >[ %d ] ", static_cast<void*>(cell), static_cast<int>(v));
      break;
    case 4:
      *cell = static_cast<uint8_t>(v);
      TracePrintf("%p >[ %d ] ", static_cast<void*>(cell), static_cast<int>(v));
      break;
    case 5:
      *cell = v != 0 ? 1 : 0;
      TracePrintf("%p >[ %s ] ", static_cast<void*>(cell), v != 0 ? "true" : "false");
      break;
    default: {
      int32_t i = static_cast<int32_t>(v);
      std::memcpy(cell, &i, 4);
      TracePrintf("%p >[ %d ]\n", static_cast<void*>(cell), i);
      break;
    }
  }
}

// Accepts 0x hex, true, false or plain digits. Anything else, a minus sign included, is logged as
// skipped and the cell keeps its old value. count advances either way, so in "{1, x, 3}" cells 0
// and 2 are written and cell 1 is left alone.
bool Parser::Store(bool atTokenEnd) {
  if (valueLength > 0 || valueTooLong) {
    // Values beyond the limit are dropped without a log, but the buffer is still cleared.
    if (count < Limit()) {
      const char* t = value;
      bool ok = !valueTooLong;
      int64_t v = 0;
      if (ok && (t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) && AllHex(t + 2)) {
        v = ScanValue(t + 2, 16);
      } else if (ok && std::strcmp(t, "true") == 0) {
        v = 1;
      } else if (ok && std::strcmp(t, "false") == 0) {
        v = 0;
      } else if (ok && AllDigits(t)) {
        v = ScanValue(t, 10);
      } else {
        ok = false;
      }
      if (ok) {
        WriteCell(v);
      } else {
        // Texts too long for a value are reported (cut short) like any
        // other value that is not a number.
        TracePrintf("%p >[ %s ] (Skipped %d)",
                    static_cast<void*>(target ? target + static_cast<size_t>(count) * CellBytes(kind)
                                              : nullptr),
                    value, static_cast<int>(ReadCell()));
      }
      ++count;
    }
    ClearValue();
    // "int a = 5" against a one-value constant completes at the end of the token "5", because one
    // stored value fills the limit of 1.
    if (atTokenEnd && count >= Limit()) return true;
  }
  return false;
}

// Finds the name by exact, case-sensitive match and checks that the declared type fits the
// constant's cells. It then points target at the constant, or at a fresh copy for structure kinds.
bool Parser::FinishName() {
  name[nameLength] = '\0';
  entry = nullptr;
  for (const ConstOverride* e = table; e && e->name; ++e) {
    if (std::strcmp(e->name, name) == 0) {
      entry = e;
      break;
    }
  }
  if (!entry) return false;
  TracePrintf("Valid Name <%s>\n", name);
  int cell = CellBytes(kind);
  bool sane = entry->data && entry->rowSize > 0 && entry->valuesPerRow > 0 && entry->rows > 0;
  // A declared type wider than the constant's cells would write past it.
  if (!sane || cell > entry->rowSize / entry->valuesPerRow ||
      ((kind == 6 || kind == 7) && typeSize > entry->rowSize)) {
    TracePrintf("Type too wide for <%s> - Skipped\n", name);
    entry = nullptr;
    return false;
  }
  size_t bytes = static_cast<size_t>(entry->rowSize) * static_cast<size_t>(entry->rows);
  // Each structure declaration adds a new record, even when the same name has been declared
  // before, and its values go into that record's copy.
  if (kind == 6 || kind == 7) {
    int id = AddConstOverride(entry->data, static_cast<int>(bytes), name);
    if (id == 0) {
      entry = nullptr;
      return false;
    }
    target = static_cast<uint8_t*>(GetConstOverrideCopy(id));
  } else {
    target = static_cast<uint8_t*>(entry->data);
  }
  targetBytes = bytes;
  count = 0;
  expect = Expect::Values;
  return true;
}

// Everything before '=' is ignored except brackets. After it, braces nest, ';' and '}' store the
// collected value, and other characters are collected only inside braces or for a one-row
// constant.
bool Parser::ValueChar(char c) {
  if (c == '[' || c == ']') {
    inBrackets = c == '[';
    return true;
  }
  if (!equals) {
    if (c == '=') equals = true;
    return true;
  }
  if (c == '{') {
    ++depth;
    return true;
  }
  if (c == '}') {
    Store(false);
    if (depth > 0) --depth;
    // Closing the outermost brace returns false, which makes Token reset the parser and ignore the
    // rest of the line.
    return depth != 0;
  }
  // A ';' that completes the declaration returns false, so the parser resets.
  if (c == ';') return !Store(true);
  if (depth > 0 || entry->rows == 1) {
    if (valueLength < kMaxValue) {
      value[valueLength++] = c;
      value[valueLength] = '\0';
    } else {
      valueTooLong = true;
    }
  }
  return true;
}

// Handles one token; false ends the handling of the line.
bool Parser::Token(const char* token) {
  const char* p = token;
  // A first word that is no type keyword, such as "#define", leaves the parser expecting a type
  // and skips the rest of the line.
  if (expect == Expect::Type) {
    for (const ConstType* t = kTypes; t->keyword; ++t) {
      if (std::strcmp(t->keyword, token) == 0) {
        Reset();
        kind = t->kind;
        typeSize = t->size;
        expect = Expect::Name;
        return true;
      }
    }
    return false;
  }
  if (expect == Expect::Name) {
    // A name token may carry its '=' or '[' and even its values, as in "a=5;". The scan stops at
    // the first '=' or '[' and hands the remainder to ValueChar.
    for (; *p; ++p) {
      if (*p == '=' || *p == '[') {
        if (*p == '=') equals = true;
        if (!FinishName()) {
          Reset();
          return false;
        }
        break;  // the values start at this character
      }
      // A name longer than the buffer abandons the declaration.
      if (nameLength >= kMaxName) {
        Reset();
        return false;
      }
      name[nameLength++] = *p;
    }
    // Here the name has not ended yet. For "int a = 5", the name is "a", and '=' and '5' arrive as
    // later tokens.
    if (expect == Expect::Name) return true;
    // A '[' is left in place for ValueChar. The '=' is skipped because equals is already set.
    if (*p == '=') ++p;  // already counted
  }
  for (; *p; ++p) {
    if (!ValueChar(*p)) {
      Reset();
      return false;
    }
  }
  // Commas and spaces are removed by the tokenizer, so every token end stores what was collected.
  // "{1,2,3};" splits into "{1", "2" and "3};", which stores 1, 2 and then 3.
  if (Store(true)) {
    Reset();
    return false;
  }
  return true;
}

void Parser::Line(char* text) {
  char* s = text;
  for (;;) {
    if (inComment) {
      char* end = std::strstr(s, "*/");
      if (!end) return;
      TracePrintf("End of Comment Found\n");
      inComment = false;
      s = end + 2;
    }
    if (char* slash = std::strstr(s, "//")) *slash = '\0';
    char* open = std::strstr(s, "/*");
    if (!open) break;
    TracePrintf("Comment Found\n");
    inComment = true;
    s = open + 2;
  }
  char* save = nullptr;
  // Spaces, commas, tabs, CR and LF all separate tokens. strtok_r keeps its position in save
  // rather than in hidden global state.
  for (char* tok = strtok_r(s, " ,\t\n\r", &save); tok; tok = strtok_r(nullptr, " ,\t\n\r", &save)) {
    if (!Token(tok)) return;
  }
  // A line end stores a collected value too.
  if (expect == Expect::Values && Store(true)) Reset();
}

}  // namespace

// Copies size bytes from address and keeps the name, cut to 259 characters, a null name becoming
// empty. The record is pushed at the head of the list.
int AddConstOverride(void* address, int size, const char* name) {
  if (!address || size <= 0) return 0;
  // Allocation failure of either the node or the copy returns 0 instead of throwing.
  auto* r = new (std::nothrow) OverrideRecord;
  if (!r) return 0;
  try {
    r->copy.assign(static_cast<uint8_t*>(address), static_cast<uint8_t*>(address) + size);
  } catch (...) {
    delete r;
    return 0;
  }
  std::snprintf(r->name, sizeof r->name, "%s", name ? name : "");
  r->address = address;
  r->id = state.nextId++;
  r->next = state.records;
  if (state.records) state.records->previous = r;
  state.records = r;
  return r->id;
}

// Searches from the newest record to the oldest.
void* GetConstOverrideCopy(int id) {
  for (OverrideRecord* r = state.records; r; r = r->next)
    if (r->id == id) return r->copy.data();
  return nullptr;
}

int GetConstOverrideCount() {
  int n = 0;
  for (OverrideRecord* r = state.records; r; r = r->next) ++n;
  return n;
}

// nextId is not reset here, so ids keep rising after a free.
void FreeConstOverrides() {
  while (state.records) {
    OverrideRecord* next = state.records->next;
    delete state.records;
    state.records = next;
  }
}

void ResetConstOverridesForTest() {
  FreeConstOverrides();
  // Assigning a fresh state restarts ids at 1.
  state = {};
}

// Each file gets a fresh Parser, so an unfinished declaration or an open comment never carries
// into the next file.
void ParseConstOverrideText(const char* text, size_t size, const ConstOverride* table) {
  Parser parser;
  parser.table = table;
  char line[kMaxLine + 1];
  size_t i = 0;
  // Lines are read as a text file would be, at most 259 characters at a time.
  while (i < size) {
    int n = 0;
    // A line longer than 259 characters is split, and its remainder is parsed as the next line.
    while (i < size && n < kMaxLine) {
      char c = text[i++];
      // NUL bytes become spaces, so the string searches and the tokenizer do not stop early.
      if (c == '\0') c = ' ';
      line[n++] = c;
      if (c == '\n') break;
    }
    line[n] = '\0';
    parser.Line(line);
  }
}

void LoadConstOverrides(const ConstOverride* table) {
  // The folder is read by path rather than made current: the shell link's
  // thread writes the game log by a relative path at any time.
  std::string folder = platform::HostPath("System");
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(dir)) {
    std::string n = e->d_name;
    // Keeps names ending in ".h" in any letter case, and skips directories.
    if (n.size() < 2 || strcasecmp(n.c_str() + n.size() - 2, ".h") != 0) continue;
    struct stat st;
    if (::stat((folder + "/" + n).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
    names.push_back(n);
  }
  ::closedir(dir);
  // Files apply in sorted byte order, so a later file's value for the same constant overwrites an
  // earlier file's.
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) {
    TracePrintf("Processing \"%s\"\n", n.c_str());
    std::string content;
    if (!ReadDataFile(folder + "/" + n, content, kTextFileLimit)) continue;
    ParseConstOverrideText(content.data(), content.size(), table);
  }
  TracePrintf("\nOverloaded Const data\n");
  int number = 1;
  // Lists the records from newest to oldest, numbered from 1.
  for (OverrideRecord* r = state.records; r; r = r->next, ++number)
    TracePrintf("%d) Original %p\tNew %p\t-%s\n", number, r->address,
                static_cast<void*>(r->copy.data()), r->name);
}
