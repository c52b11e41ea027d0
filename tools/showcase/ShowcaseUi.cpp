/*
 * Builds one canvas holding a safe area, and inside it a column of full-width bands, each showing
 * one kind of UI element. The helpers build on each other: Node creates a rectangle, Shape and
 * Label add an image or text to one, and MakeButton combines them. They return references to
 * components that live in their game objects, which lets the listeners keep using them after the
 * builder returns. Clicks on two buttons change the progress bar and gem count, and page changes
 * update the dots. Positions inside rows and grids come from layout components, which need the UI
 * module to run.
 */
#include "tools/showcase/ShowcaseUi.h"

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"

namespace {

namespace ui = sky::ui;
using sky::Color;
using sky::GameObject;
using sky::Vector2;

const Color PANEL{0.13f, 0.16f, 0.28f, 0.85f};
const Color GOLD{1.0f, 0.85f, 0.29f, 1};
const Color GREEN{0.30f, 0.80f, 0.42f, 1};
const Color BLUE{0.26f, 0.55f, 0.96f, 1};
const Color PINK{0.96f, 0.38f, 0.60f, 1};
const Color WHITE = Color::White();

// The size goes into sizeDelta, which is the real size only while the anchors meet in a point.
// Once a caller spreads the anchors, it is added to the parent's size instead.
ui::RectTransform& Node(const char* name, GameObject* parent, Vector2 size, Vector2 position = {}) {
  GameObject* o = ui::RectTransform::CreateUiObject(name, parent);
  ui::RectTransform& rt = ui::RectTransform::Of(*o);
  rt.sizeDelta = size;
  rt.anchoredPosition = position;
  return rt;
}

// A full-width band hung from the top of `parent`, `top` units down.
ui::RectTransform& Band(const char* name, GameObject* parent, float top, float height) {
  // With anchors spread across the parent, -40 means 40 narrower than it, 20 free at each side: a
  // parent 576 wide gives 536, the width other literals here count on. The offset is negative
  // because y points up.
  ui::RectTransform& rt = Node(name, parent, {-40, height}, {0, -top});
  rt.anchorMin = {0, 1};
  rt.anchorMax = {1, 1};
  rt.pivot = {0.5f, 1};
  return rt;
}

// A radius of half the size turns a square into a circle, as the timer and page dots do.
ui::Image& Shape(const char* name, GameObject* parent, Vector2 size, Color color, float radius = 0,
                 Vector2 position = {}) {
  ui::Image* image = Node(name, parent, size, position).gameObject().AddComponent<ui::Image>();
  image->color = color;
  image->cornerRadius = radius;
  return *image;
}

ui::Text& Label(const char* name, GameObject* parent, std::string text, float size, Vector2 box,
                ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter) {
  ui::Text* label = Node(name, parent, box).gameObject().AddComponent<ui::Text>();
  label->text = std::move(text);
  label->fontSize = size;
  label->alignment = alignment;
  // Text lets clicks through, so a caption does not take them from the button beneath it.
  label->raycastTarget = false;
  return *label;
}

ui::Text& Icon(const char* name, GameObject* parent, char32_t icon, float size, Color color = WHITE) {
  // Leaves a margin around the glyph: size 30 gets a box of 36 by 36. The empty text is a
  // placeholder that SetIcon fills on the next line.
  ui::Text& label = Label(name, parent, "", size, {size * 1.2f, size * 1.2f});
  label.SetIcon(icon);
  label.color = color;
  return label;
}

void Stretch(ui::RectTransform& rt) {
  rt.StretchToParent();
}

// The background image carries the button, and a centred row on top holds the icon and caption. An
// icon of 0 or a null or empty caption leaves that part out, so the other sits alone in the
// middle.
ui::Button& MakeButton(const char* name, GameObject* parent, Vector2 size, Color color, const char* caption,
                       char32_t icon) {
  // The radius is more than half of any button height used here, 88 at most, to ask for fully
  // round ends.
  ui::Image& base = Shape(name, parent, size, color, 100);
  auto* button = base.gameObject().AddComponent<ui::Button>();
  GameObject* row = &Node("Content", &base.gameObject(), size).gameObject();
  auto* layout = row->AddComponent<ui::HorizontalLayoutGroup>();
  layout->childAlignment = ui::TextAnchor::MiddleCenter;
  layout->childForceExpandWidth = false;
  layout->spacing = 8;
  if (icon != 0) Icon("Icon", row, icon, 30);
  if (caption && *caption) {
    ui::Text& text = Label("Text", row, caption, 32, {10, 50});
    text.bold = true;
    // The box starts only 10 wide and grows to fit the caption, so the row can centre icon and
    // words as one group.
    text.rectTransform().gameObject().AddComponent<ui::ContentSizeFitter>()->horizontalFit =
        ui::ContentSizeFitter::FitMode::PreferredSize;
  }
  return *button;
}

// A tiny procedural texture for the raw image: a diagonal blend with a checker.
sky::ImagePtr MakeTexture() {
  auto image = std::make_shared<sky::Image>();
  image->width = image->height = 16;
  // Four bytes per pixel, red, green, blue and alpha, row after row; the index below follows the
  // same order.
  image->pixels.resize(16 * 16 * 4);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = &image->pixels[size_t((y * 16 + x) * 4)];
      // Checks of 4 by 4 pixels: the sum of the two cell numbers is even for (0, 0) and odd for
      // (4, 0).
      bool checker = ((x / 4) + (y / 4)) % 2 == 0;
      // The largest value is 80 + 15 * 10 = 230, so the blend fits a byte. A larger image would
      // need a smaller step.
      p[0] = uint8_t(80 + x * 10);
      p[1] = uint8_t(checker ? 200 : 120);
      p[2] = uint8_t(80 + y * 10);
      p[3] = 255;
    }
  // Keeps the pixels sharp when 16 of them are stretched over 96 units.
  image->smooth = false;
  return image;
}

}  // namespace

void BuildShowcaseUi(sky::Engine& engine) {
  // Only a warning: the objects are still created, but their sizes and positions are not worked
  // out.
  if (!engine.GetModule<ui::UiModule>())
    sky::Log::Warning("Showcase UI built without a UI module: nothing lays it out");

  GameObject* canvasObject = ui::RectTransform::CreateUiObject("ShowcaseCanvas", nullptr);
  canvasObject->AddComponent<ui::CanvasScaler>();
  canvasObject->AddComponent<ui::Canvas>();

  // Everything sits inside the safe area; its faint outline shows where that is.
  ui::RectTransform& safe = Node("SafeArea", canvasObject, {});
  // Fills the canvas, replacing the empty size given to Node.
  Stretch(safe);
  safe.gameObject().AddComponent<ui::SafeArea>();
  ui::Image& safeOutline = *safe.gameObject().AddComponent<ui::Image>();
  safeOutline.color = Color{1, 1, 1, 0.25f};
  safeOutline.outlineWidth = 2;
  // This image covers the whole area and is only decoration, so it must not catch clicks.
  safeOutline.raycastTarget = false;
  // Parent of all the bands. Their tops are fixed numbers, not a layout: the top bar ends at 16 +
  // 96 = 112 and the title starts at 124. Making a band taller means moving every band below it.
  GameObject* screen = &safe.gameObject();

  // Top bar: a gradient pill with counters and a settings button.
  ui::RectTransform& top = Band("TopBar", screen, 16, 96);
  ui::Image& bar = *top.gameObject().AddComponent<ui::Image>();
  bar.cornerRadius = 48;
  bar.gradient = ui::Image::Gradient::Horizontal;
  bar.gradientFrom = Color{0.36f, 0.30f, 0.85f, 1};
  bar.gradientTo = Color{0.18f, 0.62f, 0.93f, 1};
  auto* topRow = top.gameObject().AddComponent<ui::HorizontalLayoutGroup>();
  topRow->padding = {36, 20, 0, 0};
  topRow->spacing = 12;
  topRow->childAlignment = ui::TextAnchor::MiddleLeft;
  topRow->childForceExpandWidth = false;
  Icon("GemIcon", &top.gameObject(), ui::Icons::GEM, 40, Color{0.45f, 0.95f, 1, 1});
  // This text is the only place the count is kept. The shop button reads it back with std::stoi,
  // which throws if it does not start with a number, so keep it plain digits.
  ui::Text& gems = Label("GemCount", &top.gameObject(), "1250", 38, {130, 60}, ui::TextAnchor::MiddleLeft);
  gems.bold = true;
  for (int k = 0; k < 3; ++k)
    Icon("Key", &top.gameObject(), ui::Icons::KEY, 34, k < 2 ? GOLD : Color{1, 1, 1, 0.3f});
  // The settings button keeps to the right end, outside the row.
  ui::Button& settings = MakeButton("SettingsButton", &top.gameObject(), {72, 72}, Color{1, 1, 1, 0.2f}, "",
                                    ui::Icons::SETTINGS);
  // Without this the row would place the button after the keys and override the anchors set below.
  settings.gameObject().AddComponent<ui::LayoutElement>()->ignoreLayout = true;
  ui::RectTransform& settingsRect = settings.rectTransform();
  // Anchor and pivot both sit at the middle of the right edge, so -12 is the gap to that edge. A
  // 72 high button in a 96 high bar also leaves 12 above and below.
  settingsRect.anchorMin = settingsRect.anchorMax = {1, 0.5f};
  settingsRect.pivot = {1, 0.5f};
  settingsRect.anchoredPosition = {-12, 0};

  // Title: rich text with colour, size and weight.
  ui::Text& title = Label("Title", &Band("TitleBand", screen, 124, 130).gameObject(),
                          "<b>SKY<color=#FFD84A>STAIRS</color></b>\n<size=55%>every <i>UI</i> element</size>",
                          64, {536, 130});
  // Takes the size from the band, so the box passed to Label no longer matters.
  title.rectTransform().StretchToParent();
  title.lineSpacing = 0.9f;

  // Buttons: an enabled one, one with an icon, and a disabled one (greyed by its tint).
  ui::RectTransform& buttons = Band("Buttons", screen, 266, 96);
  auto* buttonRow = buttons.gameObject().AddComponent<ui::HorizontalLayoutGroup>();
  buttonRow->spacing = 16;
  buttonRow->childAlignment = ui::TextAnchor::MiddleCenter;
  // Spare width is not shared out, which keeps the buttons together in the middle. They need 200 +
  // 150 + 150 + 2 * 16 = 532 of the band's 536, so there is no room for a wider one.
  buttonRow->childForceExpandWidth = false;
  ui::Button& play =
      MakeButton("PlayButton", &buttons.gameObject(), {200, 88}, GREEN, "PLAY", ui::Icons::PLAY);
  ui::Button& shop = MakeButton("ShopButton", &buttons.gameObject(), {150, 88}, BLUE, "", ui::Icons::CART);
  ui::Button& locked =
      MakeButton("LockedButton", &buttons.gameObject(), {150, 88}, PINK, "", ui::Icons::LOCK);
  // Set after the button is built; it blocks clicks as well as changing the look.
  locked.interactable = false;

  // Progress bar: a rounded track with a rounded horizontal fill and its percentage.
  ui::RectTransform& progress = Band("Progress", screen, 382, 44);
  ui::Image& track = *progress.gameObject().AddComponent<ui::Image>();
  track.color = PANEL;
  track.cornerRadius = 22;
  ui::Image& fill = Shape("Fill", &progress.gameObject(), {}, GOLD, 22);
  fill.rectTransform().StretchToParent();
  // The rectangle always spans the whole track and fillAmount decides how much of it is drawn, so
  // the listener below has only that number to change.
  fill.type = ui::Image::Type::Filled;
  fill.fillAmount = 0.65f;
  fill.raycastTarget = false;
  // Written by hand to match the 0.65 above; the listener recomputes it only after a click.
  ui::Text& percent = Label("Percent", &progress.gameObject(), "65%", 28, {});
  percent.rectTransform().StretchToParent();
  percent.color = Color{0.1f, 0.1f, 0.2f, 1};
  percent.bold = true;
  // Capturing these references is valid after the function returns, because they refer to the
  // components and not to local variables. The components must live as long as the button can be
  // clicked.
  play.onClick.AddListener([&fill, &percent] {
    // Each click adds a tenth, capped at full, and a click on a full bar empties it: 0.65, 0.75,
    // 0.85, 0.95, 1, then 0.
    fill.fillAmount = fill.fillAmount >= 1 ? 0.0f : std::min(1.0f, fill.fillAmount + 0.1f);
    // Adding 0.5 rounds to the nearest percent, so a float slightly under 0.75 still reads 75%.
    percent.text = std::to_string(int(fill.fillAmount * 100 + 0.5f)) + "%";
  });
  shop.onClick.AddListener([&gems] { gems.text = std::to_string(std::stoi(gems.text) + 10); });

  // A row of shapes: radial timer, outline, gradient swatch, raw texture, and a half-transparent group.
  ui::RectTransform& shapes = Band("Shapes", screen, 446, 130);
  auto* shapeRow = shapes.gameObject().AddComponent<ui::HorizontalLayoutGroup>();
  shapeRow->spacing = 14;
  shapeRow->childAlignment = ui::TextAnchor::MiddleCenter;
  shapeRow->childForceExpandWidth = false;
  ui::Image& timerBack = Shape("Timer", &shapes.gameObject(), {120, 120}, PANEL, 60);
  // 104 inside 120 leaves a ring of 8 units of the dark background around the dial.
  ui::Image& timer = Shape("Fill", &timerBack.gameObject(), {104, 104}, PINK, 52);
  timer.type = ui::Image::Type::Filled;
  timer.fillMethod = ui::Image::FillMethod::Radial360;
  timer.fillOrigin = 2;
  timer.fillAmount = 0.7f;
  Icon("Icon", &timerBack.gameObject(), ui::Icons::HOURGLASS, 40);
  ui::Image& outline = Shape("Outline", &shapes.gameObject(), {96, 96}, GOLD, 24);
  outline.outlineWidth = 6;
  ui::Image& swatch = Shape("Gradient", &shapes.gameObject(), {70, 120}, WHITE, 14);
  swatch.gradient = ui::Image::Gradient::Vertical;
  swatch.gradientFrom = Color{0.95f, 0.35f, 0.25f, 1};
  swatch.gradientTo = Color{1.0f, 0.9f, 0.35f, 1};
  auto* raw = Node("Raw", &shapes.gameObject(), {96, 96}).gameObject().AddComponent<ui::RawImage>();
  raw->texture.image = MakeTexture();
  ui::RectTransform& faded = Node("Group", &shapes.gameObject(), {90, 120});
  // The group's alpha applies to everything under it, so the back and the heart fade together
  // while their own colours stay opaque.
  faded.gameObject().AddComponent<ui::CanvasGroup>()->alpha = 0.45f;
  Shape("Back", &faded.gameObject(), {90, 120}, BLUE, 18);
  Icon("Heart", &faded.gameObject(), ui::Icons::HEART, 48);

  // A grid of skin swatches.
  ui::RectTransform& grid = Band("Grid", screen, 592, 230);
  // Four columns make two rows of the eight cells: 2 * 108 + 14 = 230, exactly the band's height.
  // Across, 4 * 108 + 3 * 14 = 474 fits the width.
  auto* cells = grid.gameObject().AddComponent<ui::GridLayoutGroup>();
  cells->cellSize = {108, 108};
  cells->spacing = {14, 14};
  cells->constraint = ui::GridConstraint::FixedColumnCount;
  cells->constraintCount = 4;
  cells->childAlignment = ui::TextAnchor::UpperCenter;
  const Color skins[8] = {GREEN,
                          BLUE,
                          PINK,
                          GOLD,
                          Color{0.6f, 0.4f, 0.9f, 1},
                          Color{0.95f, 0.55f, 0.2f, 1},
                          Color{0.3f, 0.85f, 0.85f, 1},
                          Color{0.85f, 0.85f, 0.9f, 1}};
  for (int i = 0; i < 8; ++i) {
    // No size is given because the grid sets it from cellSize.
    ui::Image& cell = Shape("Cell", &grid.gameObject(), {}, skins[i], 20);
    if (i == 7) Icon("Lock", &cell.gameObject(), ui::Icons::LOCK, 44, Color{0.2f, 0.2f, 0.3f, 1});
    if (i == 0) Icon("Check", &cell.gameObject(), ui::Icons::CHECK, 44);
  }

  // A masked page view of three pages with page dots.
  ui::RectTransform& pages = Band("Pages", screen, 836, 220);
  // Cuts off the pages beside the current one, since the content is three times as wide as this
  // band.
  pages.gameObject().AddComponent<ui::RectMask2D>();
  ui::Image& pageBack = *pages.gameObject().AddComponent<ui::Image>();
  pageBack.color = PANEL;
  pageBack.cornerRadius = 24;
  // Three pages of 536, the band's width under a parent of 576. The anchors below stretch it
  // vertically, so a height of 0 means as high as the band, and the left pivot puts the first page
  // in view.
  ui::RectTransform& content = Node("Content", &pages.gameObject(), {536 * 3, 0});
  content.anchorMin = {0, 0};
  content.anchorMax = {0, 1};
  content.pivot = {0, 0.5f};
  auto* pageRow = content.gameObject().AddComponent<ui::HorizontalLayoutGroup>();
  // The pages are created without a size, so the row has to set it: 1608 / 3 = 536 each.
  pageRow->childControlWidth = pageRow->childControlHeight = true;
  const Color pageColors[3] = {Color{0.25f, 0.45f, 0.85f, 1}, Color{0.85f, 0.35f, 0.55f, 1},
                               Color{0.3f, 0.7f, 0.45f, 1}};
  for (int p = 0; p < 3; ++p) {
    ui::RectTransform& page = Node("Page", &content.gameObject(), {});
    // Negative because the anchors are spread to the page's corners just below: the card ends up
    // 20 smaller on every side.
    ui::Image& card = Shape("Card", &page.gameObject(), {-40, -40}, pageColors[p], 28);
    card.rectTransform().anchorMin = {0, 0};
    card.rectTransform().anchorMax = {1, 1};
    Label("Text", &card.gameObject(), "Page <b>" + std::to_string(p + 1) + "</b><size=60%> / 3</size>", 48,
          {300, 80});
  }
  auto* scroll = pages.gameObject().AddComponent<ui::ScrollRect>();
  // The scroller moves this object, while the mask on its parent stays in place.
  scroll->content = &content;
  scroll->vertical = false;
  scroll->pageSnapping = true;
  ui::RectTransform& dots = Band("PageDots", screen, 1064, 24);
  auto* dotRow = dots.gameObject().AddComponent<ui::HorizontalLayoutGroup>();
  dotRow->spacing = 12;
  dotRow->childAlignment = ui::TextAnchor::MiddleCenter;
  dotRow->childForceExpandWidth = false;
  ui::Image* dotImages[3];
  for (int p = 0; p < 3; ++p) {
    dotImages[p] = &Shape("Dot", &dots.gameObject(), {20, 20}, WHITE, 10);
    // The view opens on the first page, and the listener runs only when the page changes, so the
    // first dot is lit here.
    dotImages[p]->color.a = p == 0 ? 0.9f : 0.3f;
  }
  // The array of pointers is captured by value, because the local one is gone when the function
  // returns. Page numbers are compared with dot indices, so they count from 0.
  scroll->onPageChanged.AddListener([dotImages](int page) {
    for (int p = 0; p < 3; ++p)
      dotImages[p]->color.a = p == page ? 0.9f : 0.3f;
  });

  // The icon font.
  ui::RectTransform& icons = Band("Icons", screen, 1104, 64);
  auto* iconRow = icons.gameObject().AddComponent<ui::HorizontalLayoutGroup>();
  iconRow->childAlignment = ui::TextAnchor::MiddleCenter;
  iconRow->childForceExpandWidth = false;
  iconRow->spacing = 10;
  // Ten icons, each 34 * 1.2 = 40.8 wide, with nine gaps of 10 take 498 of the band's 536; another
  // one would not fit.
  for (char32_t icon :
       {ui::Icons::STAR, ui::Icons::TROPHY, ui::Icons::GIFT, ui::Icons::SOUND_ON, ui::Icons::BELL,
        ui::Icons::VIDEO, ui::Icons::SHARE, ui::Icons::HOME, ui::Icons::RESTART, ui::Icons::CLOSE})
    Icon("Icon", &icons.gameObject(), icon, 34, GOLD);
}
