/*
 * Tests scrolling from the bare maths up to whole gestures. The first tests call page choice,
 * rubber banding and damping directly with numbers. The later ones build a view with a ScrollRect,
 * feed it scripted touches frame by frame on a virtual clock of 60 frames a second, and read the
 * content's position. That position is the shared measure: x falls by one page width for each page
 * further on, and y grows as a list is scrolled down.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollMath.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiFixture.h"

namespace sky::test {
namespace {

TEST(PageSnapTest, ReleasePositionAndFlickVelocityChooseThePage) {
  // Content positions, not page positions: the content moves left to show later pages, so page i
  // rests at -576 * i.
  const std::vector<float> pages = {0, -576, -1152, -1728};
  struct Case {
    const char* name;
    float position, velocity;
    int page;
  };
  // With a flick limit of 300, the slow cases go to the nearest page: -300 is 300 from page 0 but
  // 276 from page 1, so page 1 wins. A flick takes the next page in its direction, seen from the
  // position: -700 lies between pages 1 and 2, so a flick back gives 1, and -1300 with a flick
  // forward gives 3.
  const std::vector<Case> cases = {
      {"resting on the first page", 0, 0, 0},
      {"dragged less than half a page", -200, 0, 0},
      {"dragged more than half a page", -300, 0, 1},
      {"a short flick forward", -100, -500, 1},
      {"too slow to be a flick", -100, -200, 0},
      {"flick back from past a page", -700, 500, 1},
      {"flick forward from a page", -576, -400, 2},
      {"flick back from a page", -576, 400, 0},
      {"flick past the last page", -1728, -1000, 3},
      {"flick before the first page", 0, 1000, 0},
      {"pulled before the first page", 150, 0, 0},
      {"pulled past the last page", -2000, 0, 3},
      {"flick that already covered two pages", -1300, -800, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ui::ChooseSnapPage(pages, c.position, c.velocity, 300), c.page);
  }
  // With a single page even a fast flick has nowhere to go, and the index must stay in range.
  const std::vector<float> single = {0};
  EXPECT_EQ(ui::ChooseSnapPage(single, -400, -900, 300), 0);
}

TEST(ScrollMathTest, RubberBandNeverPassesTheViewAndSpringStopsOnTarget) {
  EXPECT_FLOAT_EQ(ui::RubberDelta(0, 400), 0);
  // A short pull gives less than its own length, and a huge one still less than the view's 400.
  float small = ui::RubberDelta(100, 400), large = ui::RubberDelta(10000, 400);
  EXPECT_LT(small, 100);
  EXPECT_GT(small, 0);
  EXPECT_LT(large, 400);
  EXPECT_FLOAT_EQ(ui::RubberDelta(-100, 400), -small);
  // SmoothDamp updates velocity, so the same variable has to be passed on every frame. The 120
  // frames are two seconds, against a smoothing time of 0.1 s, and the limit of 1e9 leaves the
  // speed practically free.
  float velocity = 0, position = 100;
  for (int frame = 0; frame < 120; ++frame) {
    position = ui::SmoothDamp(position, 0, velocity, 0.1f, 1e9f, 1.0f / 60.0f);
    ASSERT_GE(position, 0);  // approaches from one side, never overshoots
  }
  EXPECT_NEAR(position, 0, 1e-3f);
}

// Four pages of 576 side by side in a content 2304 wide, seen through a masked view one page wide
// that scrolls horizontally and snaps to pages.
class PageViewTest : public UiFixture {
 protected:
  static constexpr float PAGE = 576;
  PageViewTest() {
    ui::RectTransform& view = Element("Pages", nullptr, {PAGE, 400});
    view.gameObject().AddComponent<ui::Image>()->color = Color::Clear();  // catches drags between cells
    view.gameObject().AddComponent<ui::RectMask2D>();
    content = &Element("Content", &view.gameObject(), {PAGE * 4, 400});
    // Anchoring and pivoting at the left edge makes anchoredPosition.x the distance from the
    // view's left edge to the content's, so 0 shows page 0 and -576 shows page 1.
    content->anchorMin = content->anchorMax = content->pivot = {0, 0.5f};
    for (int i = 0; i < 4; ++i) {
      ui::RectTransform& page = Element("Page", &content->gameObject(), {PAGE, 400}, {PAGE * i, 0});
      page.anchorMin = page.anchorMax = page.pivot = {0, 0.5f};
    }
    scroll = view.gameObject().AddComponent<ui::ScrollRect>();
    scroll->content = content;
    scroll->vertical = false;
    scroll->pageSnapping = true;
    // Keeps the reported pages in order, so a test can also see a report that is missing or
    // repeated.
    scroll->onPageChanged.AddListener([this](int page) { changes.push_back(page); });
  }
  // 90 frames are 1.5 s of virtual time, enough for a snap or a spring back to end.
  void Settle() { engine.StepFrames(90); }
  ui::RectTransform* content = nullptr;
  ui::ScrollRect* scroll = nullptr;
  std::vector<int> changes;
};

TEST_F(PageViewTest, ReleasedDragsSettleOnTheNearestPageOrTheFlickedOne) {
  struct Case {
    const char* name;
    float dx;
    int frames;
    int page;
  };
  const Vector2 start{400, 640};
  // The cases share one view and depend on their order: each starts on the page where the last one
  // ended. Half a page is 288, so the slow drags of 350 and 330 change page and the one of 200
  // does not. The flicks cover only 120, but in 4 frames, which is 1800 units/s.
  const std::vector<Case> cases = {
      {"slow short drag springs back", -200, 60, 0},  // 200 units/s
      {"slow long drag goes on", -350, 90, 1},
      {"quick flick goes one page", -120, 4, 2},  // 1800 units/s
      {"quick flick back", 120, 4, 1},
      {"slow drag back past half", 330, 90, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drag(start, start + Vector2{c.dx, 0}, c.frames);
    // The page is already chosen in the frame that lifts the touch; Settle only lets the content
    // travel there.
    EXPECT_EQ(scroll->currentPage(), c.page);
    Settle();
    EXPECT_FALSE(scroll->isSnapping());
    EXPECT_NEAR(content->anchoredPosition.x, -PAGE * c.page, 1e-3f);
  }
  // Five drags but four reports, because the first one ends on the page it started from.
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 1, 0}));
}

TEST_F(PageViewTest, SetPageJumpsOrGlides) {
  // Without animation the content is in place at once, before any frame has run.
  scroll->SetPage(3, false);
  EXPECT_NEAR(content->anchoredPosition.x, -PAGE * 3, 1e-3f);
  scroll->SetPage(9, false);  // clamped, and no change to report
  EXPECT_EQ(scroll->currentPage(), 3);
  scroll->SetPage(1, true);
  engine.Step();
  // One frame after leaving -1728 the content must still be more than a unit short of page 1.
  EXPECT_LT(content->anchoredPosition.x, -PAGE * 1 - 1);  // on its way
  Settle();
  EXPECT_NEAR(content->anchoredPosition.x, -PAGE, 1e-3f);
  EXPECT_EQ(changes, (std::vector<int>{3, 1}));
}

TEST_F(PageViewTest, ResizedPagesKeepTheCurrentPageInView) {
  // Page 2 rests at -1152 for now; once the pages are 400 wide it belongs at -800.
  scroll->SetPage(2, false);
  int i = 0;
  for (Transform* t : content->transform().children()) {
    ui::RectTransform& page = ui::RectTransform::Of(t->gameObject());
    page.sizeDelta.x = 400;
    page.anchoredPosition.x = 400.0f * float(i++);
  }
  Settle();
  EXPECT_NEAR(content->anchoredPosition.x, -800, 1e-3f);
  EXPECT_EQ(scroll->currentPage(), 2);
  // The higher index goes first, so index 2 names the same page whether or not the first removal
  // takes effect at once.
  GameObject::Destroy(&content->transform().GetChild(3)->gameObject());
  GameObject::Destroy(&content->transform().GetChild(2)->gameObject());
  Settle();
  EXPECT_EQ(scroll->currentPage(), 1);  // its page went away: the last one left
  EXPECT_NEAR(content->anchoredPosition.x, -400, 1e-3f);
}

TEST_F(PageViewTest, PagesPlacedByALayoutGroupDoNotMoveTheContentBeforeTheyAreLaidOut) {
  // Pages with no position of their own until the row lays them out in the first draw.
  for (Transform* t : content->transform().children()) {
    ui::RectTransform& page = ui::RectTransform::Of(t->gameObject());
    page.anchorMin = page.anchorMax = page.pivot = {0.5f, 0.5f};
    page.anchoredPosition = page.sizeDelta = {0, 0};
  }
  auto* row = content->gameObject().AddComponent<ui::HorizontalLayoutGroup>();
  row->childControlWidth = row->childControlHeight = true;
  for (int frame = 0; frame < 5; ++frame) {
    engine.Step();
    // Checked after every frame, since a jump that is later corrected would not show at the end.
    EXPECT_EQ(content->anchoredPosition.x, 0) << "frame " << frame;
  }
}

TEST_F(PageViewTest, DraggingPastTheEdgeRubberBandsAndSpringsBack) {
  script->TouchDown({100, 640});
  engine.Step();
  for (int i = 1; i <= 10; ++i) {
    // Ten moves of 20 pull the first page 200 units to the right, where there is no page to show.
    script->TouchMove({100.0f + 20 * i, 640});
    engine.Step();
  }
  float stretched = content->anchoredPosition.x;
  EXPECT_GT(stretched, 0);
  EXPECT_LT(stretched, 180);  // followed the finger less than all the way
  script->TouchUp({300, 640});
  engine.Step();
  Settle();
  EXPECT_NEAR(content->anchoredPosition.x, 0, 1e-3f);
  EXPECT_EQ(scroll->currentPage(), 0);
}

class ScrollViewTest : public UiFixture {};

TEST_F(ScrollViewTest, GlidesAfterAFlingAndStopsInsideItsBounds) {
  ui::RectTransform& view = Element("List", nullptr, {300, 400});
  view.gameObject().AddComponent<ui::Image>();
  ui::RectTransform& content = Element("Content", &view.gameObject(), {300, 2000});
  // With the top edge as anchor and pivot, a growing y lifts the content and brings its lower part
  // into view.
  content.anchorMin = content.anchorMax = content.pivot = {0.5f, 1};
  content.anchoredPosition = {0, 0};  // top edge at the view's top edge; it may rise by 1600
  auto* scroll = view.gameObject().AddComponent<ui::ScrollRect>();
  scroll->content = &content;
  scroll->horizontal = false;
  // 150 units upwards in 5 frames is 1800 units/s, so the list is still moving fast when the touch
  // ends.
  Drag({288, 600}, {288, 750}, 5);
  float released = content.anchoredPosition.y;
  EXPECT_GT(scroll->velocity().y, 0);
  engine.StepFrames(10);
  EXPECT_GT(content.anchoredPosition.y, released);  // glides on
  // Ten seconds; by then the velocity must be exactly zero, not merely small.
  engine.StepFrames(600);
  EXPECT_EQ(scroll->velocity().y, 0);
  EXPECT_GT(content.anchoredPosition.y, 150);
  EXPECT_LE(content.anchoredPosition.y, 1600 + 1e-3f);
  // The normalized position is 1 at the top and 0 at the bottom, so a content raised by 400 of its
  // 1600 would give 0.75.
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - content.anchoredPosition.y / 1600, 1e-3f);
}

}  // namespace
}  // namespace sky::test
