#pragma once
// The Linux window's services that need no X connection: the key table and the desktop's
// helper programs (xdg-open, zenity, kdialog).
// [ui thread]
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "IGraphicsStructs.h"
#include "IGraphicsTypes.h"

namespace iplug::igraphics {

namespace linuxsvc {

// The virtual key (Windows numbering) of an X key symbol; 0 when it has none.
int32_t VirtualKeyFromKeySym(unsigned long keysym);
// The character an X key symbol types, as UTF-8 into out (5 bytes); empty for none.
void KeySymToUTF8(unsigned long keysym, char out[5]);

// Message box kinds and answers in the numbering the framework's callers use.
enum EMessageBox : int
{
  eMsgBoxOK = 0,
  eMsgBoxOKCancel = 1,
  eMsgBoxYesNoCancel = 3,
  eMsgBoxYesNo = 4
};
enum EMessageResult : int
{
  eResultNone = 0, // no dialog could be shown
  eResultOK = 1,
  eResultCancel = 2,
  eResultYes = 6,
  eResultNo = 7
};

enum class EDialogTool
{
  eNone,
  eZenity,
  eKDialog
};

// the first of zenity and kdialog found on PATH
EDialogTool FindDialogTool();
bool ProgramOnPath(const char* name);

// argument lists (program first) for each tool; empty for eNone
std::vector<std::string> MessageDialogArgs(EDialogTool tool, const char* text, const char* caption, int type);
// the answer from the tool's exit status (0 accepted, 1 refused, other: closed)
int MessageDialogResult(int type, int exitStatus);
std::vector<std::string> FileDialogArgs(EDialogTool tool, EFileAction action, const std::string& fileName,
                                        const std::string& directory, const char* extensions);
std::vector<std::string> DirectoryDialogArgs(EDialogTool tool, const std::string& directory);

// Runs a program without a shell. With output, waits and collects its standard output;
// returns false when it cannot be started. exitStatus is -1 when it did not exit normally.
bool RunProgram(const std::vector<std::string>& args, std::string* output, int& exitStatus);

// the address xdg-open may be given: http, https, mailto or file, no control characters
bool IsOpenableAddress(const char* url);

} // namespace linuxsvc
} // namespace iplug::igraphics
