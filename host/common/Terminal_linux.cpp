/*
 * Reports whether standard error is a terminal through POSIX isatty.
 */
#include <unistd.h>

#include "ProgressLine.h"

namespace talvenhost {

bool StderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

} // namespace talvenhost
