#pragma once
// talven-snapshot --card: the test card at the chosen scale, written as PNG.
#include "SnapshotOptions.h"

namespace snapshot {

// the process exit status: 0, or 1 when drawing or writing failed
int RunCardMode(const SnapshotOptions& options);

} // namespace snapshot
