#pragma once
// How horizontal, vertical and grid layout groups share out their space, as pure functions over the sizes
// their children ask for. Positions are distances from the group's leading edge (left for x, top for y), the
// way a reader lays out a row or a column.
#include <span>

namespace sky::ui {

// What an element asks for along one axis.
struct LayoutProperties {
  float min = 0;
  float preferred = 0;
  float flexible = 0;
};

// Where a child goes along one axis.
struct AxisSlot {
  float position = 0;  // from the group's leading edge to the child's leading edge
  float size = 0;
};

struct AxisSpacing {
  float paddingStart = 0;  // left or top
  float paddingEnd = 0;    // right or bottom
  float spacing = 0;
  float alignment = 0;  // 0 leading, 0.5 centre, 1 trailing
};

// Totals of a row along its own axis (sizes and spacing add up) and across it (the largest child decides),
// padding included.
[[nodiscard]] LayoutProperties TotalAlongAxis(std::span<const LayoutProperties> children,
                                              const AxisSpacing& s);
[[nodiscard]] LayoutProperties TotalAcrossAxis(std::span<const LayoutProperties> children,
                                               const AxisSpacing& s);

// Children in a row: each gets its minimum, then its share of the way to its preferred size as far as the
// space allows, then a share of what is left by its flexible weight. With no flexible child the row is placed
// by the alignment. `controlSize` false leaves each child at `ownSizes` and centres it by the alignment in
// the cell it would have had.
void ArrangeAlongAxis(std::span<const LayoutProperties> children, std::span<const float> ownSizes,
                      float available, const AxisSpacing& s, bool controlSize, std::span<AxisSlot> out);
// Children across a row: each fills the inner space within its min and (flexible ? all : preferred) size.
void ArrangeAcrossAxis(std::span<const LayoutProperties> children, std::span<const float> ownSizes,
                       float available, const AxisSpacing& s, bool controlSize, std::span<AxisSlot> out);

enum class GridAxis { Horizontal, Vertical };
enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

struct GridSpec {
  float cellWidth = 100, cellHeight = 100;
  float spacingX = 0, spacingY = 0;
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  float alignmentX = 0, alignmentY = 0;  // 0 leading, 0.5 centre, 1 trailing
  GridAxis startAxis = GridAxis::Horizontal;
  GridConstraint constraint = GridConstraint::Flexible;
  int constraintCount = 2;
};

struct GridCounts {
  int columns = 1;
  int rows = 1;
};

// Columns and rows a grid of `childCount` cells uses inside `width` × `height`.
[[nodiscard]] GridCounts GridCellCounts(const GridSpec& grid, int childCount, float width, float height);
// Cell positions of each child (leading-edge distances; cells are cellWidth × cellHeight).
void ArrangeGrid(const GridSpec& grid, int childCount, float width, float height, std::span<AxisSlot> outX,
                 std::span<AxisSlot> outY);
// What a grid asks for: along x from its constraint, along y from the rows that `width` leaves.
[[nodiscard]] LayoutProperties GridLayoutProperties(const GridSpec& grid, int childCount, int axis,
                                                    float width);

}  // namespace sky::ui
