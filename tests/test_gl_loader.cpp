// The run-time OpenGL entry-point loader, against resolvers standing in for a driver.
#include "GLLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A driver that knows every name except those listed, answering with a distinct address per name.
const char* const* gMissing = nullptr;
// Every name FakeResolve is asked for, in order, each followed by a space.
std::string gAsked;

// Returns nullptr for any name in the null-terminated gMissing list and otherwise the name's own
// pointer, so a loaded entry point reads back as the name that resolved it.
void* FakeResolve(const char* name)
{
  gAsked += name;
  gAsked += ' ';
  for (const char* const* m = gMissing; m && *m; ++m)
    if (std::strcmp(*m, name) == 0)
      return nullptr;
  return const_cast<char*>(name);
}

TEST(GLLoader, FillsEveryEntryPointFromTheResolver)
{
  const char* none[] = {nullptr};
  gMissing = none;
  ASSERT_TRUE(vr::gl::LoadGL(&FakeResolve));
  EXPECT_STREQ(reinterpret_cast<const char*>(vr::gl::CreateShader), "glCreateShader");
  EXPECT_STREQ(reinterpret_cast<const char*>(vr::gl::DeleteRenderbuffers), "glDeleteRenderbuffers");
}

// With the core names missing, the loader must fall back to the EXT names, while other entry
// points keep their core names.
TEST(GLLoader, TakesTheExtensionNameWhenTheCoreOneIsMissing)
{
  const char* missing[] = {"glGenFramebuffers", "glBindFramebuffer", nullptr};
  gMissing = missing;
  ASSERT_TRUE(vr::gl::LoadGL(&FakeResolve));
  EXPECT_STREQ(reinterpret_cast<const char*>(vr::gl::GenFramebuffers), "glGenFramebuffersEXT");
  EXPECT_STREQ(reinterpret_cast<const char*>(vr::gl::BindFramebuffer), "glBindFramebufferEXT");
  EXPECT_STREQ(reinterpret_cast<const char*>(vr::gl::UseProgram), "glUseProgram");
}

TEST(GLLoader, FailsNamingTheFirstEntryPointNoNameResolves)
{
  const char* missing[] = {"glStencilOpSeparate", "glCreateShader", nullptr};
  gMissing = missing;
  const char* first = nullptr;
  // Both names are missing, but glStencilOpSeparate is the one reported, and both entry points are
  // left null.
  EXPECT_FALSE(vr::gl::LoadGL(&FakeResolve, &first));
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, "glStencilOpSeparate");
  EXPECT_EQ(vr::gl::StencilOpSeparate, nullptr);
  EXPECT_EQ(vr::gl::CreateShader, nullptr);

  // With the core and ARB names both missing, the core name is reported, and the ARB name must
  // still have been asked for.
  const char* onlyBoth[] = {"glActiveTexture", "glActiveTextureARB", nullptr};
  gMissing = onlyBoth;
  gAsked.clear();
  EXPECT_FALSE(vr::gl::LoadGL(&FakeResolve, &first));
  EXPECT_STREQ(first, "glActiveTexture");
  EXPECT_NE(gAsked.find("glActiveTextureARB"), std::string::npos) << "the fallback name is tried";
}

} // namespace
