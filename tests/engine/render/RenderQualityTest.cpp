/*
 * Pins down how a driver's renderer string or a written setting picks a quality tier, and what
 * each tier costs to draw. A renderer string is sorted into software or hardware, which settles
 * the tier only when the request is AUTOMATIC. The last test compares the looks of the two
 * concrete tiers number by number.
 */
#include "engine/render/RenderQuality.h"

#include <gtest/gtest.h>

#include <string>

namespace sky {
namespace {

TEST(RenderQualityTest, SoftwareRasterisersAreToldFromTheirRendererStrings) {
  struct Case {
    std::string renderer;
    bool software;
  };
  // The Radeon string names LLVM too, yet it is hardware, so a search for "LLVM" alone would
  // wrongly put that card on the low tier.
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"SWR (LLVM 12.0.0, 256 bits)", true},
      {"Software Rasterizer", true},
      {"Apple Software Renderer", true},
      {"GDI Generic", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSoftwareRasterizer(c.renderer), c.software) << c.renderer;
    EXPECT_EQ(ResolveRenderQuality(RenderQuality::AUTOMATIC, c.renderer),
              c.software ? RenderQuality::LOW : RenderQuality::HIGH)
        << c.renderer;
    // A request always wins over the driver.
    EXPECT_EQ(ResolveRenderQuality(RenderQuality::LOW, c.renderer), RenderQuality::LOW);
    EXPECT_EQ(ResolveRenderQuality(RenderQuality::HIGH, c.renderer), RenderQuality::HIGH);
  }
}

TEST(RenderQualityTest, OnlyLowAndHighAreReadAndEveryTierHasAName) {
  EXPECT_EQ(ParseRenderQuality("low"), RenderQuality::LOW);
  EXPECT_EQ(ParseRenderQuality("high"), RenderQuality::HIGH);
  // Matching is exact: case, a trailing space and numbers all count. "automatic" is refused as
  // well, although RenderQualityName gives that name.
  for (const char* bad : {"", "Low", "HIGH", "medium", "automatic", "low ", "0"})
    EXPECT_FALSE(ParseRenderQuality(bad)) << '"' << bad << '"';
  // AUTOMATIC stays out of this round trip because its name does not parse back.
  for (RenderQuality quality : {RenderQuality::LOW, RenderQuality::HIGH})
    EXPECT_EQ(ParseRenderQuality(RenderQualityName(quality)), quality);
  EXPECT_STREQ(RenderQualityName(RenderQuality::AUTOMATIC), "automatic");
}

TEST(RenderQualityTest, TheLowTierShadesFewerFragmentsThanTheFullLook) {
  const RenderQualityLook high = LookOfQuality(RenderQuality::HIGH);
  EXPECT_EQ(high.samples, 4);
  EXPECT_EQ(high.shadowTaps, 9);
  EXPECT_EQ(high.shadowResolution, 0) << "the scene's own shadow resolution";
  EXPECT_FLOAT_EQ(high.renderScale, 1);
  const RenderQualityLook low = LookOfQuality(RenderQuality::LOW);
  EXPECT_EQ(low.samples, 0);
  EXPECT_EQ(low.shadowTaps, 1);
  EXPECT_EQ(low.shadowResolution, LOW_TIER_SHADOW_RESOLUTION);
  EXPECT_FLOAT_EQ(low.renderScale, LOW_TIER_RENDER_SCALE);
  EXPECT_GE(low.renderScale, MIN_RENDER_SCALE);
}

}  // namespace
}  // namespace sky
