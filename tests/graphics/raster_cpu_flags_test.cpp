// The processor probe and the plain / two-pixel switch.
#include <gtest/gtest.h>

#include "graphics/context.h"
#include "graphics/raster/cpu_flags.h"

namespace vesqua::graphics {
namespace {

// Checks that the processor probe and the EnableFastBlit switch keep two facts apart: whether MMX
// is there and whether it is used. InitCpuFlags sets both from the probe, while the switch changes
// use_mmx alone. The flags live in the shared context, so TearDown resets them to keep a forced
// value out of the next test.
class RasterCpuFlags : public ::testing::Test {
 protected:
  void TearDown() override { GetCpuFlags().Reset(); }
};

TEST_F(RasterCpuFlags, ProbeAgreesWithTheCompilersOwnCheck) {
#if defined(__x86_64__)
  __builtin_cpu_init();
  EXPECT_EQ(IsMmxSupported(), __builtin_cpu_supports("mmx") ? 1 : 0);
  EXPECT_EQ(IsMmxSupported(), 1) << "every x86_64 processor has MMX";
#else
  EXPECT_EQ(IsMmxSupported(), 0);
#endif
}

TEST_F(RasterCpuFlags, TwoPixelFormsAreTheDefaultWhereSupported) {
  InitCpuFlags();
  EXPECT_EQ(GetCpuFlags().mmx_supported, IsMmxSupported() == 1);
  EXPECT_EQ(GetCpuFlags().use_mmx, IsMmxSupported() == 1);
}

TEST_F(RasterCpuFlags, PlainSwitchAndBack) {
  InitCpuFlags();
  if (!GetCpuFlags().mmx_supported) GTEST_SKIP() << "no MMX";
  EnableFastBlit(false);  // -M
  EXPECT_FALSE(GetCpuFlags().use_mmx);
  EXPECT_TRUE(GetCpuFlags().mmx_supported);
  EnableFastBlit(true);
  EXPECT_TRUE(GetCpuFlags().use_mmx);
  EnableFastBlit(false);
  // Without this probe use_mmx would keep the false set just above.
  InitCpuFlags();  // the next run probes again
  EXPECT_TRUE(GetCpuFlags().use_mmx);
}

TEST_F(RasterCpuFlags, TheContextsResetProbesAgain) {
  EXPECT_EQ(&GetCpuFlags(), &Context().cpu);
  GetCpuFlags().mmx_supported = false;
  GetCpuFlags().use_mmx = false;
  Context().Reset();
  EXPECT_EQ(GetCpuFlags().use_mmx, IsMmxSupported() == 1);
}

// Clearing both flags stands in for a processor without MMX, so the refusal is checked on machines
// that have it too.
TEST_F(RasterCpuFlags, NoSwitchingOnWithoutMmx) {
  GetCpuFlags().mmx_supported = false;
  GetCpuFlags().use_mmx = false;
  EnableFastBlit(true);
  EXPECT_FALSE(GetCpuFlags().use_mmx);
}

}  // namespace
}  // namespace vesqua::graphics
