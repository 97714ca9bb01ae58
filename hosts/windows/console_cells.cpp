#include "hosts/windows/console_cells.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/pc_palette.h"

namespace selfdoc {

uint16_t ConsoleAttributes(uint8_t pc_attr, bool blink_enabled) {
    return uint16_t(blink_enabled ? (pc_attr & 0x7F) : pc_attr);
}

const ConsolePalette& PcConsolePalette() {
    // The PC's colours with red and blue swapped: COLORREF keeps red in the low byte.
    static constexpr ConsolePalette kPalette = [] {
        ConsolePalette palette{};
        for (size_t n = 0; n < palette.size(); ++n) {
            const uint32_t rgb = kPcPalette[n];
            palette[n] = (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16);
        }
        return palette;
    }();
    return kPalette;
}

ConsoleCell ConsoleCellFor(const Cell& cell, bool blink_enabled) {
    // Every glyph of code page 437 is in the Basic Multilingual Plane: one UTF-16 unit.
    return ConsoleCell{char16_t(Cp437ToUnicode(cell.ch)),
                       ConsoleAttributes(cell.attr, blink_enabled)};
}

std::vector<RowRun> ChangedRows(const std::vector<ConsoleCell>& shown,
                                const std::vector<ConsoleCell>& now) {
    const int rows = int(now.size() / kScreenColumns);
    const bool all = shown.size() != now.size();
    std::vector<RowRun> runs;
    for (int row = 0; row < rows; ++row) {
        const auto begin = now.begin() + ptrdiff_t(row) * kScreenColumns;
        const bool changed = all || !std::equal(begin, begin + kScreenColumns,
                                                shown.begin() + (begin - now.begin()));
        if (!changed) continue;
        if (!runs.empty() && runs.back().last == row - 1) {
            runs.back().last = row;
        } else {
            runs.push_back(RowRun{row, row});
        }
    }
    return runs;
}

ConsoleCursor ConsoleCursorFor(uint8_t cursor_top, uint8_t cursor_bottom) {
    if (!CursorShapeShown(cursor_top, cursor_bottom)) return ConsoleCursor{false, 25};
    // A colour adapter's cell has 8 lines, the monochrome adapter's 14.
    const int cell_lines = cursor_bottom > 7 ? 14 : 8;
    const int lines = cursor_bottom - cursor_top + 1;
    return ConsoleCursor{true, std::clamp(lines * 100 / cell_lines, 1, 100)};
}

ConsoleShape ReaderConsoleShape(int window_rows, int largest_columns, int largest_rows) {
    ConsoleShape shape;
    shape.buffer_rows = std::clamp(window_rows, 1, kMaxScreenRows);
    // A console that reports no largest size (0) is taken to allow the buffer's.
    shape.window_columns = largest_columns > 0 ? std::min(shape.buffer_columns, largest_columns)
                                               : shape.buffer_columns;
    shape.window_rows =
        largest_rows > 0 ? std::min(shape.buffer_rows, largest_rows) : shape.buffer_rows;
    return shape;
}

}  // namespace selfdoc
