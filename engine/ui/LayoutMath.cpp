/*
 * Computes sizes and positions for rows, columns and grids from plain numbers, keeping no state
 * between calls. The row functions come in pairs, a total for what the group asks and an
 * arrangement for what it does with the space it got; ArrangeAlongAxis reuses TotalAlongAxis so
 * that the two agree on spacing and padding. For grids, GridCellCounts decides columns and rows
 * for both ArrangeGrid and the height of a flexible grid. Results go into spans owned by the
 * caller, which must hold at least one slot per child; only asserts check this.
 */
#include "engine/ui/LayoutMath.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Mathf.h"

namespace sky::ui {
namespace {

// Clamp that lets the lower bound win when the bounds cross: a child never goes below its minimum.
float ClampLowWins(float value, float low, float high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

int CeilDiv(int a, int b) {
  assert(b > 0);
  // Rounds up for a non-negative a: 7 children in rows of 3 give (7 + 2) / 3 = 3 rows.
  return (a + b - 1) / b;
}

}  // namespace

LayoutProperties TotalAlongAxis(std::span<const LayoutProperties> children, const AxisSpacing& s) {
  LayoutProperties total;
  for (const LayoutProperties& c : children) {
    total.min += c.min;
    // Raised to the minimum child by child, as ArrangeAlongAxis does, so the total equals the sum
    // of the sizes it hands out.
    total.preferred += std::max(c.min, c.preferred);
    total.flexible += c.flexible;
  }
  // The size is unsigned, so subtracting 1 from an empty list would wrap to a huge number of gaps.
  if (!children.empty()) {
    float gaps = s.spacing * float(children.size() - 1);
    total.min += gaps;
    total.preferred += gaps;
  }
  total.preferred = std::max(total.min, total.preferred);
  total.min += s.paddingStart + s.paddingEnd;
  total.preferred += s.paddingStart + s.paddingEnd;
  return total;
}

// Spacing plays no part here, since the children lie side by side rather than one after another on
// this axis.
LayoutProperties TotalAcrossAxis(std::span<const LayoutProperties> children, const AxisSpacing& s) {
  LayoutProperties total;
  for (const LayoutProperties& c : children) {
    total.min = std::max(total.min, c.min);
    total.preferred = std::max(total.preferred, std::max(c.min, c.preferred));
    total.flexible = std::max(total.flexible, c.flexible);
  }
  total.min += s.paddingStart + s.paddingEnd;
  total.preferred += s.paddingStart + s.paddingEnd;
  return total;
}

// Take two children with minimum 20 and preferred 60, spacing 10 and no padding: the totals are 50
// and 130. With 90 available they go halfway, 40 each, at positions 0 and 50. With 170 available
// and weights 1 and 3, the surplus of 40 gives 10 per unit of weight, so the sizes are 70 and 90.
void ArrangeAlongAxis(std::span<const LayoutProperties> children, std::span<const float> ownSizes,
                      float available, const AxisSpacing& s, bool controlSize, std::span<AxisSlot> out) {
  assert(out.size() >= children.size() && ownSizes.size() >= children.size());
  LayoutProperties total = TotalAlongAxis(children, s);
  float position = s.paddingStart;
  float flexibleShare = 0;
  float surplus = available - total.preferred;
  if (surplus > 0) {
    if (total.flexible == 0) {
      // Nobody absorbs the surplus, so the whole row shifts: a surplus of 40 centred starts 20
      // further in.
      position += surplus * s.alignment;
    } else {
      flexibleShare = surplus / total.flexible;
    }
  }
  float towardPreferred = 0;
  // Equal totals would divide by zero; leaving 0 then gives each child its minimum. Below the
  // total minimum the clamp also yields 0, so children keep their minimum and run past the
  // trailing edge.
  if (total.min != total.preferred)
    towardPreferred = Mathf::Clamp01((available - total.min) / (total.preferred - total.min));

  for (size_t i = 0; i < children.size(); ++i) {
    const LayoutProperties& c = children[i];
    float size = Mathf::LerpUnclamped(c.min, std::max(c.min, c.preferred), towardPreferred) +
                 c.flexible * flexibleShare;
    if (controlSize) {
      out[i] = {position, size};
    } else {
      // An own size of 30 in a cell of 70, centred, is moved in by 20. A child larger than its
      // cell gets a negative offset and sticks out on the leading side.
      out[i] = {position + (size - ownSizes[i]) * s.alignment, ownSizes[i]};
    }
    // Advances by the cell, not by ownSizes, so uncontrolled children keep the spacing of their
    // cells.
    position += size + s.spacing;
  }
}

void ArrangeAcrossAxis(std::span<const LayoutProperties> children, std::span<const float> ownSizes,
                       float available, const AxisSpacing& s, bool controlSize, std::span<AxisSlot> out) {
  assert(out.size() >= children.size() && ownSizes.size() >= children.size());
  float padding = s.paddingStart + s.paddingEnd;
  float inner = available - padding;
  for (size_t i = 0; i < children.size(); ++i) {
    const LayoutProperties& c = children[i];
    // With 100 available and 20 of padding, inner is 80. A child with minimum 20 and preferred 50
    // gets 50, a flexible one gets 80, and a minimum of 90 wins over the inner space.
    float required = ClampLowWins(inner, c.min, c.flexible > 0 ? available : std::max(c.min, c.preferred));
    // Aligns what is left after the child and the padding: a size of 50 in that example, with 10
    // of padding on each side and centred, starts at 10 + 30 × 0.5 = 25.
    float start = s.paddingStart + (available - (required + padding)) * s.alignment;
    if (controlSize) {
      out[i] = {start, required};
    } else {
      out[i] = {start + (required - ownSizes[i]) * s.alignment, ownSizes[i]};
    }
  }
}

GridCounts GridCellCounts(const GridSpec& grid, int childCount, float width, float height) {
  int n = std::max(childCount, 0);
  // A constraint count of zero or less is treated as 1, which keeps the divisions below valid.
  int count = std::max(grid.constraintCount, 1);
  GridCounts cells;
  switch (grid.constraint) {
    case GridConstraint::FixedColumnCount:
      cells.columns = count;
      cells.rows = n > 0 ? CeilDiv(n, count) : 1;
      break;
    case GridConstraint::FixedRowCount:
      cells.rows = count;
      cells.columns = n > 0 ? CeilDiv(n, count) : 1;
      break;
    case GridConstraint::Flexible: {
      // As many cells as fit; the small tolerance keeps an exact fit from losing a cell to rounding.
      float innerWidth = width - grid.paddingLeft - grid.paddingRight;
      float innerHeight = height - grid.paddingTop - grid.paddingBottom;
      float stepX = grid.cellWidth + grid.spacingX, stepY = grid.cellHeight + grid.spacingY;
      // A row of k cells has k - 1 gaps, so one spacing is added before dividing: width 320 with
      // cells of 100 and spacing 10 gives 330 / 110 = 3. At least one column is reported however
      // narrow the space, and a step that is not positive also gives one.
      cells.columns =
          stepX > 0 ? std::max(1, int(std::floor((innerWidth + grid.spacingX + 0.001f) / stepX))) : 1;
      cells.rows =
          stepY > 0 ? std::max(1, int(std::floor((innerHeight + grid.spacingY + 0.001f) / stepY))) : 1;
      break;
    }
  }
  return cells;
}

void ArrangeGrid(const GridSpec& grid, int childCount, float width, float height, std::span<AxisSlot> outX,
                 std::span<AxisSlot> outY) {
  // Also needed for the clamps below, whose upper bounds must not drop under 1.
  if (childCount <= 0) return;
  assert(outX.size() >= size_t(childCount) && outY.size() >= size_t(childCount));
  GridCounts cells = GridCellCounts(grid, childCount, width, height);
  int perMainAxis = 0, usedColumns = 0, usedRows = 0;
  if (grid.startAxis == GridAxis::Horizontal) {
    perMainAxis = cells.columns;
    // Counts only columns that hold children, so alignment works on the occupied block: 3 children
    // where 5 columns fit are centred as 3.
    usedColumns = std::clamp(cells.columns, 1, childCount);
    usedRows = std::clamp(cells.rows, 1, CeilDiv(childCount, perMainAxis));
  } else {
    perMainAxis = cells.rows;
    usedRows = std::clamp(cells.rows, 1, childCount);
    usedColumns = std::clamp(cells.columns, 1, CeilDiv(childCount, perMainAxis));
  }
  float requiredWidth = usedColumns * grid.cellWidth + (usedColumns - 1) * grid.spacingX;
  float requiredHeight = usedRows * grid.cellHeight + (usedRows - 1) * grid.spacingY;
  float startX =
      grid.paddingLeft + (width - requiredWidth - grid.paddingLeft - grid.paddingRight) * grid.alignmentX;
  float startY =
      grid.paddingTop + (height - requiredHeight - grid.paddingTop - grid.paddingBottom) * grid.alignmentY;
  for (int i = 0; i < childCount; ++i) {
    int column = 0, row = 0;
    if (grid.startAxis == GridAxis::Horizontal) {
      // With 3 cells per line, child 5 goes to column 2 of row 1 here, and to row 2 of column 1
      // when filling starts vertically.
      column = i % perMainAxis, row = i / perMainAxis;
    } else {
      row = i % perMainAxis, column = i / perMainAxis;
    }
    outX[size_t(i)] = {startX + column * (grid.cellWidth + grid.spacingX), grid.cellWidth};
    outY[size_t(i)] = {startY + row * (grid.cellHeight + grid.spacingY), grid.cellHeight};
  }
}

LayoutProperties GridLayoutProperties(const GridSpec& grid, int childCount, int axis, float width) {
  int n = std::max(childCount, 0);
  int count = std::max(grid.constraintCount, 1);
  if (axis == 0) {
    int minColumns = 1, preferredColumns = 1;
    if (grid.constraint == GridConstraint::FixedColumnCount) {
      minColumns = preferredColumns = count;
    } else if (grid.constraint == GridConstraint::FixedRowCount) {
      minColumns = preferredColumns = n > 0 ? CeilDiv(n, count) : 1;
    } else {
      // Prefers a roughly square grid, 3 columns for 7 children, while the minimum stays at a
      // single column.
      preferredColumns = std::max(1, int(std::ceil(std::sqrt(float(n)))));
    }
    float padding = grid.paddingLeft + grid.paddingRight;
    // Each column brings one spacing and the last is taken off again: 3 columns of 100 with
    // spacing 10 need 330 - 10 = 320.
    return {padding + minColumns * (grid.cellWidth + grid.spacingX) - grid.spacingX,
            padding + preferredColumns * (grid.cellWidth + grid.spacingX) - grid.spacingX, 0};
  }
  int rows = 1;
  if (grid.constraint == GridConstraint::FixedColumnCount) {
    rows = n > 0 ? CeilDiv(n, count) : 1;
  } else if (grid.constraint == GridConstraint::FixedRowCount) {
    rows = count;
  } else {
    // Only the columns are read, so the height passed can be 0. At width 320 with cells of 100 and
    // spacing 10, 7 children take 3 columns and therefore 3 rows.
    int columns = GridCellCounts(grid, n, width, 0).columns;
    rows = n > 0 ? CeilDiv(n, columns) : 1;
  }
  float size =
      grid.paddingTop + grid.paddingBottom + rows * (grid.cellHeight + grid.spacingY) - grid.spacingY;
  // Once the rows are known the height is fixed, so minimum and preferred are equal and nothing is
  // flexible.
  return {size, size, 0};
}

}  // namespace sky::ui
