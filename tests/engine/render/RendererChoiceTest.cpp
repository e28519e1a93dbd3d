/*
 * The choice between software and accelerated drawing is checked in its three steps.
 * ForcedRendererMode settles the mode from an option and an environment value, GlProbe asks a
 * child process for the GL renderer's name within a time limit, and ChooseSoftwareRenderer decides
 * from the mode, that name and whether the probe could tell. Each step is tested alone, with
 * tables of inputs and no real driver.
 */
#include "engine/render/RendererChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

TEST(RendererChoiceTest, AutoTakesTheSoftwareRendererOnlyForCpuRasterisers) {
  struct Case {
    const char* gl;
    bool software;
  };
  // Neither the vendor nor the word LLVM decides: the Intel entry marked SWRAST is software, while
  // the Radeon entry naming LLVM 15.0.6 is accelerated.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa DRI Intel(R) HD Graphics (SWRAST)", true},
      {"Apple Software Renderer / Software Rasterizer", true},
      {"GDI Generic", true},
      {"Google SwiftShader", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
      {"Apple M1", false},
      // Not a GL renderer (direct3d, metal) or the driver did not say: keep the accelerated one.
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gl);
    EXPECT_EQ(ChooseSoftwareRenderer(RendererMode::Auto, c.gl), c.software);
    // Forcing either way ignores what the driver is.
    EXPECT_TRUE(ChooseSoftwareRenderer(RendererMode::Software, c.gl));
    EXPECT_FALSE(ChooseSoftwareRenderer(RendererMode::Accelerated, c.gl));
  }
}

TEST(RendererChoiceTest, TheOptionWinsOverTheEnvironmentAndABadValueIsReported) {
  struct Case {
    RendererMode option;
    // Null stands for a variable that is not set.
    const char* env;
    RendererMode expected;
    bool warns;
  };
  // Only an Auto option lets the environment speak. Values are matched by exact case, so
  // "Software" is refused like "gpu": the mode stays Auto and a warning is given.
  const Case cases[] = {
      {RendererMode::Auto, nullptr, RendererMode::Auto, false},
      {RendererMode::Auto, "", RendererMode::Auto, false},
      {RendererMode::Auto, "software", RendererMode::Software, false},
      {RendererMode::Auto, "accelerated", RendererMode::Accelerated, false},
      {RendererMode::Auto, "auto", RendererMode::Auto, false},
      {RendererMode::Software, "accelerated", RendererMode::Software, false},
      {RendererMode::Accelerated, "software", RendererMode::Accelerated, false},
      {RendererMode::Accelerated, nullptr, RendererMode::Accelerated, false},
      {RendererMode::Auto, "gpu", RendererMode::Auto, true},
      {RendererMode::Auto, "Software", RendererMode::Auto, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.env ? c.env : "(unset)");
    std::string warning;
    EXPECT_EQ(ForcedRendererMode(c.option, c.env, warning), c.expected);
    EXPECT_EQ(!warning.empty(), c.warns) << warning;
    if (c.warns) {
      EXPECT_NE(warning.find(RENDERER_ENV), std::string::npos) << warning;
      // Rows that warn must have a non-null env, since it is searched for here.
      EXPECT_NE(warning.find(c.env), std::string::npos) << warning;
    }
  }
}

TEST(RendererChoiceTest, AProbeThatCannotTellLeavesAutoOnTheSoftwareRenderer) {
  // The last argument says whether the probe could tell. When it is false Auto goes to software
  // whatever the name, while an empty name from a probe that did answer keeps the accelerated
  // renderer.
  EXPECT_TRUE(ChooseSoftwareRenderer(RendererMode::Auto, "", false));
  EXPECT_TRUE(ChooseSoftwareRenderer(RendererMode::Auto, "NVIDIA GeForce RTX 3060/PCIe/SSE2", false));
  // Forced, nothing is asked of the driver.
  EXPECT_FALSE(ChooseSoftwareRenderer(RendererMode::Accelerated, "", false));
}

// The probe's child stood in for by small shell commands: what it answers, how it fails.
TEST(GlProbeTest, TheChildsFirstLineIsTheAnswerAndAnyFailureIsOne) {
  struct Case {
    const char* name;
    std::string script;
    bool answered;
    std::string gl;
    std::string error;  // a part of the error when not answered
  };
  // An answer is a line starting with "gl", the rest being the name, which may be missing. The
  // softpipe child sleeps on after answering, so Finish must take the line without waiting for the
  // exit. With exec the sleep replaces the shell and is itself the child being waited for.
  const Case cases[] = {
      {"a CPU rasteriser", "echo 'gl llvmpipe (LLVM 15.0.6, 256 bits)'", true,
       "llvmpipe (LLVM 15.0.6, 256 bits)", ""},
      {"not a GL renderer", "echo gl", true, "", ""},
      {"an answer, then a slow tear-down", "echo 'gl softpipe'; exec sleep 30", true, "softpipe", ""},
      {"no window to be had", "exit 1", false, "", "no answer"},
      {"something else on its output", "echo 'Xlib: extension missing'", false, "", "not understood"},
      {"a driver that hangs", "exec sleep 30", false, "", "no answer within 300 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GlProbe probe;
    // The marker value shows that a failed probe leaves the caller's name untouched.
    std::string gl = "unchanged", error;
    // The shell itself starts in every case, even for "exit 1"; those failures only come out in
    // Finish.
    ASSERT_TRUE(probe.Start({"/bin/sh", "-c", c.script}, error)) << error;
    EXPECT_EQ(probe.Finish(300, gl, error), c.answered) << error;
    if (c.answered) {
      EXPECT_EQ(gl, c.gl);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      EXPECT_EQ(gl, "unchanged");
    }
  }
}

TEST(GlProbeTest, AProbeNeverStartedOrOfAMissingProgramIsAFailure) {
  GlProbe unstarted;
  std::string gl, error;
  EXPECT_FALSE(unstarted.Finish(100, gl, error));
  GlProbe missing;
  const bool started = missing.Start({"/nonexistent/cupful"}, error);
  // A missing program may be noticed by Start or only later by Finish; either passes, and Finish
  // is asked only if Start succeeded.
  EXPECT_FALSE(started && missing.Finish(1000, gl, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace eng
