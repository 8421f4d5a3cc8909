/*
 * Free functions that convert X key symbols into Windows-numbered virtual keys and UTF-8
 * characters, and that drive the desktop's zenity or kdialog helpers and xdg-open. A dialog takes
 * four steps: FindDialogTool picks a tool, one of the argument builders makes its command line,
 * RunProgram starts it without a shell and waits, and MessageDialogResult turns the exit status
 * into an answer. The functions share no state; each call checks PATH again. IsOpenableAddress
 * screens an address before it is passed to xdg-open.
 */
#include "IGraphicsLinuxServices.h"

#include <X11/keysym.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// The host's environment, passed to posix_spawnp so that helpers see the same PATH, display and
// session variables as the host.
extern char** environ;

namespace iplug::igraphics {


namespace linuxsvc {

namespace {

// One row of the table that VirtualKeyFromKeySym searches in order when no range rule matches.
struct KeyMapping
{
  unsigned long keysym;
  int32_t vk;
};

// X key symbols without a letter or digit of their own, to Windows virtual keys
constexpr KeyMapping kKeyTable[] = {
  {XK_BackSpace, 0x08}, {XK_Tab, 0x09}, {XK_ISO_Left_Tab, 0x09}, {XK_Return, 0x0D}, {XK_KP_Enter, 0x0D},
  {XK_Shift_L, 0x10}, {XK_Shift_R, 0x10}, {XK_Control_L, 0x11}, {XK_Control_R, 0x11}, {XK_Alt_L, 0x12},
  {XK_Alt_R, 0x12}, {XK_Pause, 0x13}, {XK_Caps_Lock, 0x14}, {XK_Escape, 0x1B}, {XK_space, 0x20},
  {XK_Page_Up, 0x21}, {XK_Page_Down, 0x22}, {XK_End, 0x23}, {XK_Home, 0x24}, {XK_Left, 0x25},
  {XK_Up, 0x26}, {XK_Right, 0x27}, {XK_Down, 0x28}, {XK_Print, 0x2C}, {XK_Insert, 0x2D},
  {XK_Delete, 0x2E}, {XK_Help, 0x2F}, {XK_Super_L, 0x5B}, {XK_Super_R, 0x5C}, {XK_Menu, 0x5D},
  {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B}, {XK_KP_Separator, 0x6C}, {XK_KP_Subtract, 0x6D},
  {XK_KP_Decimal, 0x6E}, {XK_KP_Divide, 0x6F}, {XK_Num_Lock, 0x90}, {XK_Scroll_Lock, 0x91},
  {XK_KP_Home, 0x24}, {XK_KP_End, 0x23}, {XK_KP_Left, 0x25}, {XK_KP_Up, 0x26}, {XK_KP_Right, 0x27},
  {XK_KP_Down, 0x28}, {XK_KP_Page_Up, 0x21}, {XK_KP_Page_Down, 0x22}, {XK_KP_Insert, 0x2D},
  {XK_KP_Delete, 0x2E}, {XK_semicolon, 0xBA}, {XK_equal, 0xBB}, {XK_comma, 0xBC}, {XK_minus, 0xBD},
  {XK_period, 0xBE}, {XK_slash, 0xBF}, {XK_grave, 0xC0}, {XK_bracketleft, 0xDB}, {XK_backslash, 0xDC},
  {XK_bracketright, 0xDD}, {XK_apostrophe, 0xDE},
};

// Writes 1 to 4 bytes and a terminator, so out needs 5 bytes. For example, 0xE9 gives 0xC3 0xA9. A
// code point of 0x110000 or more writes nothing and returns 0.
int EncodeUTF8(uint32_t cp, char out[5])
{
  int n = 0;
  if (cp < 0x80)
    out[n++] = static_cast<char>(cp);
  else if (cp < 0x800)
  {
    out[n++] = static_cast<char>(0xC0 | (cp >> 6));
    out[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  }
  else if (cp < 0x10000)
  {
    out[n++] = static_cast<char>(0xE0 | (cp >> 12));
    out[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  }
  else if (cp < 0x110000)
  {
    out[n++] = static_cast<char>(0xF0 | (cp >> 18));
    out[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  }
  // Terminates the output even in the no-bytes case, so callers can always treat out as a C
  // string.
  out[n] = '\0';
  return n;
}

// Turns a space-separated extension list into glob patterns: "wav aif" becomes "*.wav *.aif". Runs
// of spaces yield no empty pattern, and null or empty input gives an empty string.
std::string JoinedPatterns(const char* extensions)
{
  std::string patterns;
  const std::string list = extensions ? extensions : "";
  size_t pos = 0;
  while (pos < list.size())
  {
    // find returns npos for the last word; min clamps it to the end so that substr takes the rest
    // of the list.
    const size_t end = std::min(list.find(' ', pos), list.size());
    if (end > pos)
      patterns += (patterns.empty() ? "*." : " *.") + list.substr(pos, end - pos);
    pos = end + 1;
  }
  return patterns;
}

} // namespace

// Range rules come first and the table is a fallback. Lowercase letters map to the uppercase
// codes, because Windows gives letter keys the uppercase ASCII values.
int32_t VirtualKeyFromKeySym(unsigned long keysym)
{
  if (keysym >= XK_a && keysym <= XK_z)
    return static_cast<int32_t>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z)
    return static_cast<int32_t>(keysym);
  if (keysym >= XK_0 && keysym <= XK_9)
    return static_cast<int32_t>(keysym);
  // Keypad digits map to 0x60 upward, so XK_KP_3 gives 0x63.
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    return static_cast<int32_t>(0x60 + (keysym - XK_KP_0));
  // F keys map to 0x70 upward, so XK_F5 gives 0x74.
  if (keysym >= XK_F1 && keysym <= XK_F24)
    return static_cast<int32_t>(0x70 + (keysym - XK_F1));
  // A linear scan; the table lists several X symbols for the same key, such as both Shift keys.
  for (const KeyMapping& m : kKeyTable)
    if (m.keysym == keysym)
      return m.vk;
  return 0;
}

// Key symbols that type nothing, such as arrows or F keys, leave out empty, so the caller can tell
// a character from a bare key.
void KeySymToUTF8(unsigned long keysym, char out[5])
{
  out[0] = '\0';
  uint32_t cp = 0;
  // 0x20 to 0x7E and 0xA0 to 0xFF are Latin-1 printable characters. Symbols with 0x01 in the top
  // byte carry a Unicode code point in their lower 24 bits.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
    cp = static_cast<uint32_t>(keysym); // Latin-1 key symbols are their code points
  else if ((keysym & 0xFF000000ul) == 0x01000000ul)
    cp = static_cast<uint32_t>(keysym & 0x00FFFFFFul);
  else if (keysym >= XK_KP_0 && keysym <= XK_KP_9)
    cp = static_cast<uint32_t>('0' + (keysym - XK_KP_0));
  else if (keysym == XK_KP_Decimal)
    cp = '.';
  else if (keysym == XK_KP_Add)
    cp = '+';
  else if (keysym == XK_KP_Subtract)
    cp = '-';
  // Surrogate halves are not characters on their own and cannot be encoded as UTF-8, so they
  // produce no text.
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
    return;
  EncodeUTF8(cp, out);
}

// Searches each PATH entry for an executable file with this name, without running anything.
bool ProgramOnPath(const char* name)
{
  const char* path = std::getenv("PATH");
  if (!path || !name || !*name)
    return false;
  std::string dirs(path);
  size_t pos = 0;
  // The test uses <= so that the entry after the last colon is still checked.
  while (pos <= dirs.size())
  {
    const size_t end = std::min(dirs.find(':', pos), dirs.size());
    const std::string candidate = dirs.substr(pos, end - pos) + "/" + name;
    // An empty entry, from "::" or a leading colon, is skipped rather than read as the current
    // directory.
    if (end > pos && access(candidate.c_str(), X_OK) == 0)
      return true;
    pos = end + 1;
  }
  return false;
}

// zenity is preferred when both tools are installed; the result is not cached.
EDialogTool FindDialogTool()
{
  if (ProgramOnPath("zenity"))
    return EDialogTool::eZenity;
  if (ProgramOnPath("kdialog"))
    return EDialogTool::eKDialog;
  return EDialogTool::eNone;
}

// Every text goes in as a separate argument with no shell, and zenity gets --no-markup so that
// angle brackets in the text show as written.
std::vector<std::string> MessageDialogArgs(EDialogTool tool, const char* text, const char* caption, int type)
{
  const std::string body = text ? text : "";
  const std::string title = caption ? caption : "";
  // OK-only boxes, and any type not listed here, get an information box.
  const bool question = type == eMsgBoxYesNo || type == eMsgBoxYesNoCancel || type == eMsgBoxOKCancel;
  switch (tool)
  {
    case EDialogTool::eZenity:
      if (!question)
        return {"zenity", "--info", "--no-markup", "--title", title, "--text", body};
      if (type == eMsgBoxOKCancel)
        return {"zenity", "--question", "--no-markup", "--title", title, "--text", body, "--ok-label", "OK",
                "--cancel-label", "Cancel"};
      return {"zenity", "--question", "--no-markup", "--title", title, "--text", body};
    case EDialogTool::eKDialog:
      if (!question)
        return {"kdialog", "--title", title, "--msgbox", body};
      if (type == eMsgBoxYesNoCancel)
        return {"kdialog", "--title", title, "--yesnocancel", body};
      if (type == eMsgBoxOKCancel)
        return {"kdialog", "--title", title, "--yesno", body, "--yes-label", "OK", "--no-label", "Cancel"};
      return {"kdialog", "--title", title, "--yesno", body};
    case EDialogTool::eNone:
      break;
  }
  return {};
}

// zenity and kdialog exit 0 for the accepting button. For YesNo, every other status is No, closing
// included. For YesNoCancel, status 2 or any other status is Cancel.
int MessageDialogResult(int type, int exitStatus)
{
  switch (type)
  {
    case eMsgBoxOKCancel:
      return exitStatus == 0 ? eResultOK : eResultCancel;
    case eMsgBoxYesNo:
      return exitStatus == 0 ? eResultYes : eResultNo;
    case eMsgBoxYesNoCancel:
      return exitStatus == 0 ? eResultYes : exitStatus == 1 ? eResultNo : eResultCancel;
    default:
      return eResultOK;
  }
}

// The start path is the directory plus the file name: "/tmp" and "a.wav" give "/tmp/a.wav". An
// empty directory gives just the file name.
std::vector<std::string> FileDialogArgs(EDialogTool tool, EFileAction action, const std::string& fileName,
                                        const std::string& directory, const char* extensions)
{
  const std::string patterns = JoinedPatterns(extensions);
  std::string start = directory;
  if (!start.empty() && start.back() != '/')
    start += '/';
  start += fileName;
  const bool save = action == eFileSave;
  switch (tool)
  {
    case EDialogTool::eZenity:
    {
      std::vector<std::string> args{"zenity", "--file-selection"};
      if (save)
        args.insert(args.end(), {"--save", "--confirm-overwrite"});
      if (!start.empty())
        args.insert(args.end(), {"--filename", start});
      if (!patterns.empty())
        args.insert(args.end(), {"--file-filter", patterns});
      return args;
    }
    case EDialogTool::eKDialog:
    {
      // kdialog takes the start path and the filter as positional arguments and needs a start, so
      // "." stands in for an empty one.
      std::vector<std::string> args{"kdialog", save ? "--getsavefilename" : "--getopenfilename",
                                    start.empty() ? "." : start};
      if (!patterns.empty())
        args.push_back(patterns);
      return args;
    }
    case EDialogTool::eNone:
      break;
  }
  return {};
}

// Both tools need a starting point, so an empty directory becomes the working directory.
std::vector<std::string> DirectoryDialogArgs(EDialogTool tool, const std::string& directory)
{
  switch (tool)
  {
    case EDialogTool::eZenity:
      return {"zenity", "--file-selection", "--directory", "--title", "Choose a Directory", "--filename",
              directory.empty() ? "./" : directory};
    case EDialogTool::eKDialog:
      return {"kdialog", "--title", "Choose a Directory", "--getexistingdirectory",
              directory.empty() ? "." : directory};
    case EDialogTool::eNone:
      break;
  }
  return {};
}

// The strings in args must outlive argv, because argv only points into them.
bool RunProgram(const std::vector<std::string>& args, std::string* output, int& exitStatus)
{
  // Stays -1 when the program cannot start or ends from a signal.
  exitStatus = -1;
  if (args.empty())
    return false;
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  // exec-style argument arrays must end with a null pointer.
  argv.push_back(nullptr);

  int pipeFds[2] = {-1, -1};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output)
  {
    // O_CLOEXEC stops other spawned programs from inheriting the pipe. The dup2 onto stdout
    // produces a descriptor without that flag, so the child still writes to it.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
    {
      posix_spawn_file_actions_destroy(&actions);
      return false;
    }
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  }
  // a helper must not read the host's input
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // posix_spawnp searches PATH for argv[0], as ProgramOnPath does.
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write end; otherwise read below would never see end-of-file after
  // the child exits.
  if (output)
    close(pipeFds[1]);
  if (spawned != 0)
  {
    if (output)
      close(pipeFds[0]);
    return false;
  }
  if (output)
  {
    char buffer[4096];
    ssize_t n = 0;
    // Reads until end-of-file and retries on interruption by a signal, so output holds everything
    // the child printed before exiting.
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
      if (n > 0)
        output->append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
  }
  int status = 0;
  // Waits for the child in both modes, so the caller's thread blocks until the helper exits. The
  // empty body retries only on EINTR.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
  {
  }
  // A child killed by a signal leaves exitStatus at -1.
  if (WIFEXITED(status))
    exitStatus = WEXITSTATUS(status);
  return true;
}

// Null or empty addresses are refused.
bool IsOpenableAddress(const char* url)
{
  if (!url || !*url)
    return false;
  // Rejects control bytes such as newlines or tabs anywhere in the address.
  for (const char* p = url; *p; ++p)
    if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F)
      return false;
  static constexpr const char* kSchemes[] = {"http://", "https://", "mailto:", "file://"};
  for (const char* scheme : kSchemes)
    if (strncasecmp(url, scheme, std::strlen(scheme)) == 0)
      return true;
  return false;
}

} // namespace linuxsvc
} // namespace iplug::igraphics
