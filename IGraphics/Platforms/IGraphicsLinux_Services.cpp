// The window's services: the CLIPBOARD selection, dialogs and the desktop through helper
// programs, fonts and resources through the module's provider or from files.
#include <poll.h>
#include <sys/stat.h>

#include <chrono>

#include "IGraphicsLinux.h"
#include "IGraphicsLinux_X11.h"

namespace iplug::igraphics {

namespace {

// a clipboard owner that does not answer within this time has nothing to give
constexpr int kClipboardWaitMs = 500;

// Helpers end their output with a newline, which would otherwise become part of the path.
std::string TrimmedLine(std::string text)
{
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return text;
}

// Keeps the trailing slash: "/a/b.txt" gives "/a/". A path without a slash gives an empty string.
std::string DirectoryOf(const std::string& path)
{
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

// --- clipboard ---

bool IGraphicsLinux::WriteClipboardText(const char* text)
{
  // Empty text is refused, because an empty clipboardText means "not owner" in
  // HandleSelectionRequest and ReadClipboardText.
  if (!mX || !text || !*text)
    return false;
  // Stored before ownership is claimed, because other clients' requests are answered from this
  // copy.
  mX->clipboardText = text;
  XSetSelectionOwner(mX->display, mX->clipboard, mX->window, CurrentTime);
  XFlush(mX->display);
  // Succeeds only if the server confirms the ownership change.
  return XGetSelectionOwner(mX->display, mX->clipboard) == mX->window;
}

// Asks the owner for UTF8_STRING and waits up to kClipboardWaitMs for the answer, blocking the
// caller's thread meanwhile.
bool IGraphicsLinux::ReadClipboardText(std::string& text)
{
  text.clear();
  if (!mX)
    return false;
  const Window owner = XGetSelectionOwner(mX->display, mX->clipboard);
  if (owner == None)
    return false;
  // Our own text is returned directly. The wait below only takes SelectionNotify, so a request to
  // ourselves would go unanswered.
  if (owner == mX->window)
  {
    text = mX->clipboardText;
    return !text.empty();
  }
  // Clears any earlier transfer, so old data cannot be read as the answer.
  XDeleteProperty(mX->display, mX->window, mX->transferProperty);
  XConvertSelection(mX->display, mX->clipboard, mX->utf8String, mX->transferProperty, mX->window, CurrentTime);
  XFlush(mX->display);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kClipboardWaitMs);
  XEvent event;
  // Takes only the SelectionNotify for this window and leaves other events queued for
  // ProcessEvents.
  while (!XCheckTypedWindowEvent(mX->display, mX->window, SelectionNotify, &event))
  {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return false;
    // Sleeps on the connection for the time left until data arrives, then has Xlib read it into
    // the queue for the next check.
    pollfd fd{ConnectionNumber(mX->display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
    XPending(mX->display); // reads what arrived into the queue
  }
  // The owner refused to convert to the requested type.
  if (event.xselection.property == None)
    return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  // Reads up to 1<<20 32-bit units and deletes the property (True), which ends the transfer.
  if (XGetWindowProperty(mX->display, mX->window, mX->transferProperty, 0, 1 << 20, True, AnyPropertyType, &type,
                         &format, &count, &remaining, &data) == Success &&
      data)
  {
    // Only 8-bit text in UTF8_STRING or STRING is accepted; any other type leaves text empty.
    if (format == 8 && (type == mX->utf8String || type == XA_STRING))
      text.assign(reinterpret_cast<const char*>(data), count);
    XFree(data);
  }
  return !text.empty();
}

// Always replies to the requestor; property None in the reply tells it the request was refused.
void IGraphicsLinux::HandleSelectionRequest(void* xevent)
{
  const XSelectionRequestEvent& r = static_cast<XEvent*>(xevent)->xselectionrequest;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  reply.property = None;
  // Clients that name no property get the answer in a property named after the target.
  const Atom property = r.property != None ? r.property : r.target;
  // Requests for other selections, or arriving after SelectionClear emptied the text, are refused.
  if (r.selection == mX->clipboard && !mX->clipboardText.empty())
  {
    if (r.target == mX->targets)
    {
      // Answers a TARGETS query with the three types this window can give, as 32-bit atoms.
      const Atom offered[] = {mX->targets, mX->utf8String, XA_STRING};
      XChangeProperty(mX->display, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 3);
      reply.property = property;
    }
    else if (r.target == mX->utf8String || r.target == XA_STRING)
    {
      XChangeProperty(mX->display, r.requestor, property, r.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(mX->clipboardText.data()),
                      static_cast<int>(mX->clipboardText.size()));
      reply.property = property;
    }
  }
  XSendEvent(mX->display, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
  XFlush(mX->display);
}

// --- dialogs and the desktop ---

int IGraphicsLinux::ShowMessageDialog(const char* text, const char* caption, int type,
                                      IMsgBoxCompletionHandlerFunc completion)
{
  // Frees any mouse capture, because the helper blocks this thread until it exits.
  ReleaseMouseCapture();
  const auto args = linuxsvc::MessageDialogArgs(linuxsvc::FindDialogTool(), text, caption, type);
  int status = -1;
  std::string ignored;
  // A missing tool, a failed start or a helper killed by a signal all give eResultNone without
  // calling completion.
  if (!linuxsvc::RunProgram(args, &ignored, status) || status < 0)
    return linuxsvc::eResultNone;
  const int result = linuxsvc::MessageDialogResult(type, status);
  // completion runs before the return, on this thread.
  if (completion)
    completion(result);
  return result;
}

void IGraphicsLinux::ChooseFile(std::string& fileName, std::string& directory, EFileAction action,
                                const char* extensions, IFileDialogCompletionHandlerFunc completion)
{
  // Arguments are built before fileName is cleared, since the start path uses it.
  const auto args = linuxsvc::FileDialogArgs(linuxsvc::FindDialogTool(), action, fileName, directory, extensions);
  fileName.clear();
  // Without a window no dialog runs and fileName stays empty.
  if (!mX)
    return;
  std::string chosen;
  int status = -1;
  // A nonzero exit means cancelled: fileName stays empty and directory is unchanged. Example:
  // "/home/u/a.wav\n" gives fileName "/home/u/a.wav" and directory "/home/u/".
  if (linuxsvc::RunProgram(args, &chosen, status) && status == 0)
  {
    fileName = TrimmedLine(chosen);
    if (!fileName.empty())
      directory = DirectoryOf(fileName);
  }
  // completion is skipped only when no dialog tool exists.
  if (!args.empty() && completion)
    completion(fileName, directory);
  ReleaseMouseCapture();
}

void IGraphicsLinux::ChooseDirectory(std::string& directory, IFileDialogCompletionHandlerFunc completion)
{
  const auto args = linuxsvc::DirectoryDialogArgs(linuxsvc::FindDialogTool(), directory);
  directory.clear();
  std::string chosen;
  int status = -1;
  if (linuxsvc::RunProgram(args, &chosen, status) && status == 0)
  {
    directory = TrimmedLine(chosen);
    if (!directory.empty() && directory.back() != '/')
      directory += '/';
  }
  if (!args.empty() && completion)
    completion(std::string(), directory);
  ReleaseMouseCapture();
}

bool IGraphicsLinux::OpenWebAddress(const char* url, const char* title, const char* confirmText,
                                    const char* failureText)
{
  // Any answer but Yes, including eResultNone when no tool exists, stops the opening.
  if (confirmText &&
      ShowMessageDialog(confirmText, title ? title : "", linuxsvc::eMsgBoxYesNo) != linuxsvc::eResultYes)
    return false;
  int status = -1;
  // An address the check refuses is never passed to xdg-open and leads to the failure message.
  if (linuxsvc::IsOpenableAddress(url) && linuxsvc::RunProgram({"xdg-open", url}, nullptr, status) && status == 0)
    return true;
  if (failureText)
    ShowMessageDialog(failureText, title ? title : "", linuxsvc::eMsgBoxOK);
  return false;
}

// Opens a folder with xdg-open and does not wait for a selection.
bool IGraphicsLinux::RevealPath(const char* path, bool select)
{
  if (!path || !*path)
    return false;
  // file managers differ in how they select; the folder holding the file is what all can show
  std::string target = path;
  struct stat st = {};
  // With select, or for an existing non-directory, the containing folder is opened, "." when the
  // path has no slash. Otherwise the path itself is opened.
  if (select || (stat(path, &st) == 0 && !S_ISDIR(st.st_mode)))
    target = DirectoryOf(target).empty() ? "." : DirectoryOf(target);
  int status = -1;
  return linuxsvc::RunProgram({"xdg-open", target}, nullptr, status) && status == 0;
}

// --- fonts and resources ---

PlatformFontPtr IGraphicsLinux::LoadFontFromMemory(const char*, const void* data, int dataSize)
{
  return MakeMemoryFont(data, dataSize);
}

PlatformFontPtr IGraphicsLinux::LoadFontFromFile(const char*, const char* fileNameOrResID)
{
  std::string path;
  // Looks up the font as a "ttf" resource, first in the module's provider; the font ID is not
  // used.
  const EResourceLocation location = FindResourcePath(fileNameOrResID, "ttf", path, GetBundleID());
  return LoadFontAt(mProvider, location, path);
}

EResourceLocation IGraphicsLinux::FindResourcePath(const char* name, const char* type, std::string& path,
                                                   const char*)
{
  // The bundle ID is ignored; lookup goes only through the module's provider and files.
  return FindProvidedResource(mProvider, name, type, {}, path);
}

const void* IGraphicsLinux::LoadResourceData(const char* path, const char* ext, int& size)
{
  return LoadProvidedResource(mProvider, path, ext, size);
}

} // namespace iplug::igraphics
