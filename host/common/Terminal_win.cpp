/*
 * Reports whether standard error is a terminal through _isatty.
 */
#include <io.h>

#include <cstdio>

#include "ProgressLine.h"

namespace talvenhost {

bool StderrIsTerminal() { return ::_isatty(::_fileno(stderr)) != 0; }

} // namespace talvenhost
