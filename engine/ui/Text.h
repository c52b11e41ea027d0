#pragma once
// A label drawn with a signed-distance-field font, so it is crisp at every size and scale. Rich-text tags
// (see RichText.h) change size, colour and weight inside one label. Layout is cached and redone only when the
// text, its settings or its rectangle change.
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"

namespace sky::ui {

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  static void Describe(FieldTable<Text>& fields);
  std::string text;  // UTF-8
  FontPtr font;      // null: the default display font
  float fontSize = 36;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  bool bold = false;
  bool italic = false;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
  float lineSpacing = 1;
  // Shrinks (or grows) the whole label between the two sizes so it fits its rectangle.
  bool resizeTextForBestFit = false;
  float resizeTextMinSize = 10;
  float resizeTextMaxSize = 40;

  // Shows one icon of the icon font.
  void SetIcon(char32_t codePoint);

  // Natural width of the text on one line per paragraph, and its height when wrapped at `width`.
  [[nodiscard]] float preferredWidth();
  [[nodiscard]] float PreferredHeight(float width);
  // The layout for `rect` (element space), redone only when something changed.
  [[nodiscard]] const TextLayoutResult& LayoutFor(const Rect& rect);
  // The font actually used.
  [[nodiscard]] Font* resolvedFont();

  void Populate(DrawListBuilder& builder, const Rect& rect, const GraphicDrawContext& context) override;
  bool GetLayoutProperties(int axis, float width, LayoutProperties& out) override;
  [[nodiscard]] bool MayOverflowRect() const override { return true; }

 private:
  struct LayoutKey {
    uint64_t parseVersion = 0;
    const Font* font = nullptr;
    float width = -1, height = -1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true, truncate = false, bestFit = false;
    float lineSpacing = 1, minSize = 0, maxSize = 0;
    bool operator==(const LayoutKey&) const = default;
  };
  void EnsureParsed();
  [[nodiscard]] LayoutKey KeyFor(float width, float height, Font* f) const;

  std::vector<StyledChar> chars_;
  std::string parsedText_;
  BaseTextStyle parsedStyle_;
  bool parsedRich_ = true;
  bool parsedOnce_ = false;
  uint64_t parseVersion_ = 0;

  TextLayoutResult layout_;
  LayoutKey layoutKey_;
  TextLayoutResult measure_;
  LayoutKey widthKey_, heightKey_;
  float measuredWidth_ = 0, measuredHeight_ = 0;
  FontPtr defaultFont_;
};

}  // namespace sky::ui
