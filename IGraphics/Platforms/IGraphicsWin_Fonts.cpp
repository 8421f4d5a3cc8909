// Fonts and resources of the Windows window: system fonts and private memory fonts through GDI, the
// process-wide tables they are kept in, and the module's own resources.
#include <climits>
#include <map>
#include <string>
#include <vector>

#include "IGraphicsWin.h"
#include "IGraphicsWin_FontFile.h"
#include "IGraphicsWin_FontTables.h"
#include "IGraphicsWin_Services.h"
#include "ModuleResources.h"

namespace iplug::igraphics {

namespace {

// The memory-font lock is recursive: LoadFontFromFile holds it around LoadFontFromMemory, which a
// caller may also call on its own.
struct FontTables
{
  // Memory fonts are keyed by font ID, and each value is the GDI registration to remove when the
  // last share goes.
  std::recursive_mutex memoryLock;
  std::mutex handleLock;
  std::map<std::string, HANDLE> memoryFonts; // under memoryLock
  std::map<std::string, HFONT> handles;      // under handleLock
  // shares counts the editor instances holding the tables; the tables are freed when it returns to
  // 0.
  int shares = 0;                            // under both
};

FontTables& Tables()
{
  // A function-local static is built on first use and gives one set of tables per process, shared
  // by every editor.
  static FontTables tables;
  return tables;
}

constexpr DWORD kCollectionTag = 0x66637474; // "ttcf" in GDI's byte order
constexpr int kBoldWeight = 700;
constexpr int kRegularWeight = 400;
constexpr int kStyleBold = 1;
constexpr int kStyleItalic = 2;

int CALLBACK NoteFamilyFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool FamilyInstalled(const LOGFONTW& font)
{
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(query.lfFaceName, font.lfFaceName, LF_FACESIZE);
  bool found = false;
  HDC dc = GetDC(nullptr);
  // Only the family name and charset are set, so any style of the family counts as installed.
  EnumFontFamiliesExW(dc, &query, reinterpret_cast<FONTENUMPROCW>(&NoteFamilyFound), reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, dc);
  return found;
}

// A font handle for family, or null when the name is too long for GDI, the family must exist and is not
// installed, or GDI would substitute another face.
HFONT CreateFontHandle(const std::wstring& family, int weight, bool italic, bool underline, bool mustExist)
{
  // a longer name would be cut into another family's
  if (family.empty() || family.size() >= LF_FACESIZE)
    return nullptr;
  LOGFONTW request{};
  request.lfWeight = weight;
  request.lfItalic = italic;
  request.lfUnderline = underline;
  request.lfCharSet = DEFAULT_CHARSET;
  request.lfOutPrecision = OUT_TT_PRECIS;
  lstrcpynW(request.lfFaceName, family.c_str(), LF_FACESIZE);
  // System fonts pass mustExist, so a missing family fails here instead of being replaced. Memory
  // fonts skip this step and depend on the face comparison below.
  if (mustExist && !FamilyInstalled(request))
    return nullptr;
  HFONT font = CreateFontIndirectW(&request);
  if (!font)
    return nullptr;
  wchar_t face[LF_FACESIZE] = {};
  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  // Selecting the font into a screen DC shows which face GDI actually mapped the request to.
  GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  // family names are not case-sensitive on Windows
  if (lstrcmpiW(face, family.c_str()) != 0)
  {
    DeleteObject(font);
    return nullptr;
  }
  return font;
}

// the face of a collection whose family GDI selected, 0 when none is named so
int MatchingFace(HDC dc, const std::vector<uint8_t>& collection)
{
  wchar_t selected[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, selected);
  // FontFileFaceCount is 0 for bytes that are no font, so the loop is skipped and face 0 is
  // returned.
  const int faces = win::FontFileFaceCount(collection.data(), collection.size());
  for (int i = 0; i < faces; ++i)
  {
    win::FontFileFace face;
    if (win::ReadFontFileFace(collection.data(), collection.size(), i, face) &&
        lstrcmpiW(std::wstring(face.family.begin(), face.family.end()).c_str(), selected) == 0)
      return i;
  }
  return 0;
}

// A file's bytes mapped read-only while it lives.
class MappedFile
{
public:
  explicit MappedFile(const std::string& path)
  {
    HANDLE file = CreateFileW(win::UTF8ToUTF16(path.c_str()).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
      return;
    LARGE_INTEGER size{};
    // Empty files and files over INT_MAX bytes are not mapped, because Size() is an int.
    if (GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= INT_MAX)
    {
      if (HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr))
      {
        mData = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
        mSize = mData ? static_cast<int>(size.QuadPart) : 0;
        // The mapping handle can be closed once the view exists, because the view keeps the
        // mapping alive until UnmapViewOfFile.
        CloseHandle(mapping);
      }
    }
    CloseHandle(file);
  }
  ~MappedFile()
  {
    if (mData)
      UnmapViewOfFile(mData);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  const void* Data() const { return mData; }
  int Size() const { return mSize; }

private:
  void* mData = nullptr;
  int mSize = 0;
};

} // namespace

// --- the process-wide tables ---

win::FontTablesLock::FontTablesLock()
{
  // Memory fonts are locked first and font handles second, in the order the header requires; the
  // destructor unlocks in reverse.
  Tables().memoryLock.lock();
  Tables().handleLock.lock();
}

win::FontTablesLock::~FontTablesLock()
{
  Tables().handleLock.unlock();
  Tables().memoryLock.unlock();
}

void win::AcquireFontTablesShare()
{
  ++Tables().shares;
}

void win::ReleaseFontTablesShare()
{
  FontTables& tables = Tables();
  // A release with no shares held does nothing, and only the release that takes the count to 0
  // frees anything. With shares at 2, a release leaves 1 and returns; the next release frees every
  // registration and every cached handle. The caller holds FontTablesLock.
  if (tables.shares == 0 || --tables.shares > 0)
    return;
  for (const auto& [id, registration] : tables.memoryFonts)
    RemoveFontMemResourceEx(registration);
  tables.memoryFonts.clear();
  for (const auto& [id, handle] : tables.handles)
    DeleteObject(handle);
  tables.handles.clear();
}

int IGraphicsWin::MemoryFontCount()
{
  const std::lock_guard lock(Tables().memoryLock);
  return static_cast<int>(Tables().memoryFonts.size());
}

int IGraphicsWin::CachedFontCount()
{
  const std::lock_guard lock(Tables().handleLock);
  return static_cast<int>(Tables().handles.size());
}

int IGraphicsWin::FontTableShares()
{
  // Both locks are taken because shares is guarded by both.
  const win::FontTablesLock lock;
  return Tables().shares;
}

// --- fonts ---

IGraphicsWin::Font::Font(HFONT font, bool system, const char* style) : PlatformFont(system), mFont(font), mStyle(style)
{
}

IGraphicsWin::Font::~Font()
{
  // Each Font owns its HFONT and deletes it here; cached copies in the tables are separate
  // handles.
  DeleteObject(mFont);
}

IFontDataPtr IGraphicsWin::Font::GetFontData()
{
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc)
    return std::make_unique<IFontData>();
  HGDIOBJ previous = SelectObject(dc, mFont);
  // The whole collection is tried first. If that query fails or returns empty, table 0 asks for
  // the whole single-font file instead.
  DWORD table = kCollectionTag;
  DWORD size = ::GetFontData(dc, table, 0, nullptr, 0);
  if (size == GDI_ERROR || size == 0)
  {
    table = 0;
    size = ::GetFontData(dc, table, 0, nullptr, 0);
  }
  std::vector<uint8_t> bytes;
  int faceIdx = -1;
  if (size != GDI_ERROR && size > 0 && size <= INT_MAX)
  {
    bytes.resize(size);
    // faceIdx stays -1 unless the second read returns every byte, so a short read produces empty
    // font data.
    if (::GetFontData(dc, table, 0, bytes.data(), size) == size)
      faceIdx = table == kCollectionTag ? MatchingFace(dc, bytes) : 0;
  }
  SelectObject(dc, previous);
  DeleteDC(dc);
  if (faceIdx < 0)
    return std::make_unique<IFontData>();
  return std::make_unique<IFontData>(bytes.data(), static_cast<int>(bytes.size()), faceIdx);
}

PlatformFontPtr IGraphicsWin::LoadSystemFont(const char*, const char* familyName, int style)
{
  // Only exactly kStyleBold or kStyleItalic picks a style; any other value, including both bits
  // together (3), loads the regular face.
  const int weight = style == kStyleBold ? kBoldWeight : kRegularWeight;
  const bool italic = style == kStyleItalic;
  HFONT handle = CreateFontHandle(win::UTF8ToUTF16(familyName), weight, italic, false, true);
  if (!handle)
    return nullptr;
  return std::make_unique<Font>(handle, true, style == kStyleBold ? "Bold" : italic ? "Italic" : "Regular");
}

PlatformFontPtr IGraphicsWin::LoadFontFromMemory(const char* fontID, const void* data, int dataSize)
{
  win::FontFileFace face;
  // The face is read from the bytes before GDI sees them, because GDI gives no name for a private
  // memory font. Only face 0 is used.
  if (!fontID || !data || dataSize <= 0 ||
      !win::ReadFontFileFace(static_cast<const uint8_t*>(data), static_cast<size_t>(dataSize), 0, face))
    return nullptr;
  FontTables& tables = Tables();
  const std::lock_guard lock(tables.memoryLock);
  // an ID registered before (by this or another editor) keeps its one registration
  HANDLE registration = nullptr;
  // An ID that is already registered is not registered again, but a new handle is still created
  // for this call.
  if (tables.memoryFonts.find(fontID) == tables.memoryFonts.end())
  {
    DWORD installed = 0;
    registration = AddFontMemResourceEx(const_cast<void*>(data), static_cast<DWORD>(dataSize), nullptr, &installed);
    if (!registration)
      return nullptr;
  }
  const std::wstring family(face.family.begin(), face.family.end());
  HFONT handle = CreateFontHandle(family, face.bold ? kBoldWeight : kRegularWeight, face.italic, face.underline,
                                  false);
  if (!handle)
  {
    // A registration made by this call is removed again if no handle results, so the table never
    // keeps an ID whose font failed.
    if (registration)
      RemoveFontMemResourceEx(registration);
    return nullptr;
  }
  // The registration is recorded only after the handle succeeded.
  if (registration)
    tables.memoryFonts.emplace(fontID, registration);
  return std::make_unique<Font>(handle, false, "");
}

PlatformFontPtr IGraphicsWin::LoadFontFromFile(const char* fontID, const char* fileNameOrResID)
{
  // Holding the recursive lock keeps the resource lookup and the registration in one critical
  // section; LoadFontFromMemory locks it again on the same thread.
  const std::lock_guard lock(Tables().memoryLock);
  std::string path;
  const EResourceLocation location = LocateResource(fileNameOrResID, "ttf", path, mResourceModule);
  if (location == eModuleResource)
  {
    int size = 0;
    const void* data = LoadModuleResource(path.c_str(), "ttf", size, mResourceModule);
    return LoadFontFromMemory(fontID, data, size);
  }
  if (location != eFilePath)
    return nullptr;
  // The file's view is unmapped when file leaves scope after LoadFontFromMemory returns.
  const MappedFile file(path);
  return LoadFontFromMemory(fontID, file.Data(), file.Size());
}

void IGraphicsWin::CacheFontHandle(const char* fontID, const PlatformFontPtr& font)
{
  // Fonts that are not this class's Font, and calls with a null ID, are ignored.
  const auto* winFont = dynamic_cast<const Font*>(font.get());
  if (!fontID || !winFont)
    return;
  FontTables& tables = Tables();
  const std::lock_guard lock(tables.handleLock);
  // The first font cached under an ID is kept, and later ones are ignored.
  if (tables.handles.find(fontID) != tables.handles.end())
    return;
  LOGFONTW logical{};
  // The copy is built from the font's LOGFONT, so the table's handle is separate from the one the
  // Font deletes.
  if (GetObjectW(winFont->GetFont(), sizeof logical, &logical) != sizeof logical)
    return;
  if (HFONT copy = CreateFontIndirectW(&logical))
    tables.handles.emplace(fontID, copy);
}

HFONT IGraphicsWin::CopyCachedFont(const char* fontID, int height)
{
  FontTables& tables = Tables();
  const std::lock_guard lock(tables.handleLock);
  const auto cached = fontID ? tables.handles.find(fontID) : tables.handles.end();
  LOGFONTW logical{};
  if (cached == tables.handles.end() || GetObjectW(cached->second, sizeof logical, &logical) != sizeof logical)
    return nullptr;
  // Only the height changes: a cached font requested at -20 gives a new handle with lfHeight -20.
  // Every call creates a handle that is not kept in the table.
  logical.lfHeight = height;
  return CreateFontIndirectW(&logical);
}

// --- resources ---

EResourceLocation IGraphicsWin::FindResourcePath(const char* name, const char* type, std::string& path, const char*)
{
  return LocateResource(name, type, path, mResourceModule);
}

const void* IGraphicsWin::LoadResourceData(const char* path, const char* ext, int& size)
{
  return LoadModuleResource(path, ext, size, mResourceModule);
}

} // namespace iplug::igraphics
