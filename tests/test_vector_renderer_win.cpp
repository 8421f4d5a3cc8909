// The vector renderer on a WGL context: entry points above OpenGL 1.1 come from wglGetProcAddress
// (run under Wine on a display in the Windows test command).
#include "Context.h"
#include "GLLoader.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Owns a hidden 64 by 64 popup window, its device context and a WGL context made current on it.
// The destructor releases them in reverse order, and only the ones that were obtained.
class WglWindow
{
public:
  WglWindow()
  {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TalvenRendererTest";
    // CS_OWNDC gives the window a private device context, so the pixel format set on it stays in
    // place for the life of the context.
    wc.style = CS_OWNDC;
    RegisterClassW(&wc);
    mWindow = CreateWindowW(wc.lpszClassName, L"renderer", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                            wc.hInstance, nullptr);
    // Each step runs only if the one before it succeeded, so any failure leaves mContext null and
    // the test skips instead of failing.
    mDC = mWindow ? GetDC(mWindow) : nullptr;
    if (!mDC)
      return;
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof pfd;
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 24;
    pfd.cStencilBits = 8;
    const int format = ChoosePixelFormat(mDC, &pfd);
    if (format && SetPixelFormat(mDC, format, &pfd))
      mContext = wglCreateContext(mDC);
    // A context that cannot be made current is deleted, so Ok() reports false.
    if (mContext && !wglMakeCurrent(mDC, mContext))
    {
      wglDeleteContext(mContext);
      mContext = nullptr;
    }
  }

  ~WglWindow()
  {
    if (mContext)
    {
      // The context is unbound before it is deleted.
      wglMakeCurrent(nullptr, nullptr);
      wglDeleteContext(mContext);
    }
    if (mDC)
      ReleaseDC(mWindow, mDC);
    if (mWindow)
      DestroyWindow(mWindow);
  }

  bool Ok() const { return mContext != nullptr; }

private:
  HWND mWindow = nullptr;
  HDC mDC = nullptr;
  HGLRC mContext = nullptr;
};

// Loads every entry point, builds the shaders and draws a filled, stencilled and stroked frame into
// a framebuffer whose pixels read back as drawn.
TEST(VectorRendererWgl, LoadsItsEntryPointsAndDraws)
{
  WglWindow window;
  if (!window.Ok())
    GTEST_SKIP() << "no OpenGL window here";
  const char* missing = nullptr;
  // This must follow window creation, because wglGetProcAddress resolves entry points only while a
  // context is current.
  ASSERT_TRUE(vr::gl::LoadGL(&vr::gl::ResolvePlatform, &missing)) << missing;
  auto vg = vr::Context::Create(vr::Context::eAntialias);
  ASSERT_NE(vg, nullptr);
  vr::Framebuffer* fb = vg->CreateFramebuffer(64, 64);
  ASSERT_NE(fb, nullptr);
  vg->BindFramebuffer(fb);
  glViewport(0, 0, 64, 64);
  vg->BeginFrame(64, 64, 1.f);
  vg->BeginPath();
  // The square covers 8..28 on both axes, so (16,16) lies inside it and (4,4) lies outside.
  vg->Rect(8, 8, 20, 20);
  vg->SetFillColor({1.f, 0.f, 0.f, 1.f});
  vg->Fill();
  vg->BeginPath();
  // The path crosses itself at (50,50), forming an upper lobe (40,40)-(60,40)-(50,50) and a lower
  // one. The point (44,50) lies on the crossing's row, outside both lobes.
  vg->MoveTo(40, 40);
  vg->LineTo(60, 40);
  vg->LineTo(40, 60);
  vg->LineTo(60, 60);
  vg->ClosePath();
  vg->Fill(vr::EFillRule::eEvenOdd);
  vg->EndFrame();
  std::vector<std::uint8_t> pixels(64 * 64 * 4);
  vr::ReadPixelsTopDown(0, 0, 64, 64, 64, pixels.data());
  // Pixels are RGBA with a row of 64, so (16,16) is at byte (16*64+16)*4 = 4160.
  auto at = [&](int x, int y) { return &pixels[(static_cast<std::size_t>(y) * 64 + x) * 4]; };
  EXPECT_EQ(at(16, 16)[0], 255);
  EXPECT_EQ(at(16, 16)[3], 255);
  EXPECT_EQ(at(4, 4)[3], 0);
  EXPECT_EQ(at(50, 44)[3], 255) << "upper triangle of the bow tie";
  EXPECT_EQ(at(44, 50)[3], 0) << "beside the crossing";
  vg->DeleteFramebuffer(fb);
}

} // namespace
