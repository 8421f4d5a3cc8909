#pragma once
// The process-wide font tables of the Windows window (memory-font registrations and the font handles
// that native text entries copy), shared by every editor instance of the module.
// [ui thread] of any instance; the two locks are always taken memory fonts first, then font handles.
#include <mutex>

namespace iplug::igraphics::win {

// Holds both locks, in their order, for its lifetime.
class FontTablesLock
{
public:
  FontTablesLock();
  ~FontTablesLock();
  FontTablesLock(const FontTablesLock&) = delete;
  FontTablesLock& operator=(const FontTablesLock&) = delete;
};

// One instance's share of the tables; the last share released frees them. Call under FontTablesLock.
void AcquireFontTablesShare();
void ReleaseFontTablesShare();

} // namespace iplug::igraphics::win
