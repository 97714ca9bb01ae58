/*
 * Measures a table's columns, narrows them to a given width and draws the rows as lines of
 * box-character glyphs. DrawTable first finds how wide the columns would like to be and how narrow
 * their longest words let them be, then settles the widths, fills the cells to them, and only then
 * draws. The helpers append to a line that DrawTable owns. Lines and their source positions are
 * added in pairs, so the two lists of the result keep the same length and order.
 */
#include "tools/markdown_table.h"

#include <algorithm>
#include <numeric>

namespace selfdoc {

namespace {

// The widest word of a cell: the narrowest the cell's column can be.
size_t WidestWord(const Glyphs& cell) {
    size_t widest = 0, word = 0;
    for (const Glyph& glyph : cell) {
        // The breakable glyph itself is not counted: "ab cde" with a breakable blank counts 1, 2,
        // 0, 1, 2, 3 and gives 3.
        word = glyph.breakable || glyph.hard_break ? 0 : word + 1;
        widest = std::max(widest, word);
    }
    return widest;
}

// The widest line a cell has when nothing is filled: its hard breaks only.
size_t NaturalWidth(const Glyphs& cell) {
    size_t widest = 0, line = 0;
    for (const Glyph& glyph : cell) {
        line = glyph.hard_break ? 0 : line + 1;
        widest = std::max(widest, line);
    }
    return widest;
}

Glyph BoxGlyph(const char* utf8, SourcePosition where) {
    Glyph glyph;
    glyph.utf8 = utf8;
    glyph.where = where;
    return glyph;
}

void AppendBlanks(Glyphs& line, size_t count, SourcePosition where) {
    for (size_t i = 0; i < count; ++i) line.push_back(BoxGlyph(" ", where));
}

// ┌──┬──┐, ├──┼──┤ or └──┴──┘ over columns of these widths.
Glyphs RuleLine(const std::vector<size_t>& widths, const char* left, const char* cross,
                const char* right, SourcePosition where) {
    Glyphs line{BoxGlyph(left, where)};
    for (size_t c = 0; c < widths.size(); ++c) {
        // Two more than the column's width, for the blanks beside the cell text. Widths 3 and 1
        // give 5 and 3 dashes, and with the three joints 11 glyphs, the same as a cell line takes.
        for (size_t i = 0; i < widths[c] + 2; ++i) line.push_back(BoxGlyph("\u2500", where));
        line.push_back(BoxGlyph(c + 1 < widths.size() ? cross : right, where));
    }
    return line;
}

// One cell line, padded to `width` as the column's alignment says.
void AppendCellLine(Glyphs& line, const Glyphs& text, size_t width, char align,
                    SourcePosition where) {
    // The sizes are unsigned, so text wider than the column must give 0 here; a plain subtraction
    // would wrap round to a huge count of blanks.
    const size_t room = width > GlyphWidth(text) ? width - GlyphWidth(text) : 0;
    // When centred, an odd blank goes to the right: room 5 puts 2 before and 3 after. Both 'l' and
    // 0 fall through to the left.
    const size_t before = align == 'r' ? room : align == 'c' ? room / 2 : 0;
    AppendBlanks(line, before, where);
    line.insert(line.end(), text.begin(), text.end());
    AppendBlanks(line, room - before, where);
}

}  // namespace

DrawnTable DrawTable(const TableSource& table, size_t width) {
    DrawnTable drawn;
    size_t columns = 0;
    for (const auto& row : table.rows) columns = std::max(columns, row.size());
    if (columns == 0) return drawn;
    // Starting at 1 keeps an empty column one blank wide.
    std::vector<size_t> widths(columns, 1), narrowest(columns, 1);
    for (const auto& row : table.rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], NaturalWidth(row[c]));
            narrowest[c] = std::max(narrowest[c], WidestWord(row[c]));
        }
    }
    // Borders and a blank each side of every cell: 3 columns a column, and one.
    const size_t frame = 3 * columns + 1;
    const size_t budget = width > frame ? width - frame : 0;
    size_t total = std::accumulate(widths.begin(), widths.end(), size_t(0));
    // Takes one column at a time off the widest that can still shrink, the leftmost among equals.
    // With widths 10 and 4, narrowest 3 and 4, and a page width of 17, the frame is 7 and the
    // budget 10, so the first column goes down to 6.
    while (total > budget) {
        size_t widest = columns;
        for (size_t c = 0; c < columns; ++c) {
            if (widths[c] > narrowest[c] && (widest == columns || widths[c] > widths[widest]))
                widest = c;
        }
        // No column can give more without splitting a word; the table is then drawn wider than
        // asked and fits becomes false.
        if (widest == columns) break;
        --widths[widest];
        --total;
    }
    drawn.width = total + frame;
    drawn.fits = drawn.width <= width;

    const auto add = [&](Glyphs line, SourcePosition where) {
        drawn.lines.push_back(std::move(line));
        drawn.line_where.push_back(where);
    };
    // The cells of all rows are filled before a line is drawn, because one tall row near the end
    // already decides whether rules stand between the earlier body rows.
    std::vector<std::vector<std::vector<Glyphs>>> filled(table.rows.size());
    bool tall_body_row = false;
    for (size_t r = 0; r < table.rows.size(); ++r) {
        for (size_t c = 0; c < columns; ++c) {
            Glyphs cell = c < table.rows[r].size() ? table.rows[r][c] : Glyphs();
            // The cell is a copy, so the bold of the header leaves the source table unchanged.
            if (r == 0) {
                for (Glyph& glyph : cell) glyph.emphasis |= kEmphasisBold;
            }
            filled[r].push_back(FillGlyphs(cell, widths[c]).lines);
            if (r > 0 && filled[r].back().size() > 1) tall_body_row = true;
        }
    }
    const SourcePosition top = table.row_where.empty() ? SourcePosition{} : table.row_where[0];
    add(RuleLine(widths, "\u250C", "\u252C", "\u2510", top), top);
    for (size_t r = 0; r < filled.size(); ++r) {
        const SourcePosition where = r < table.row_where.size() ? table.row_where[r] : top;
        // Rows of more than one line are kept apart by a rule; the header always is.
        if (r == 1 || (r > 1 && tall_body_row))
            add(RuleLine(widths, "\u251C", "\u253C", "\u2524", where), where);
        // At least one line, so that a row of empty cells still shows its borders.
        size_t height = 1;
        for (const auto& cell : filled[r]) height = std::max(height, cell.size());
        for (size_t k = 0; k < height; ++k) {
            Glyphs line;
            for (size_t c = 0; c < columns; ++c) {
                line.push_back(BoxGlyph("\u2502", where));
                line.push_back(BoxGlyph(" ", where));
                const auto& cell = filled[r][c];
                const char align = c < table.align.size() ? table.align[c] : 0;
                AppendCellLine(line, k < cell.size() ? cell[k] : Glyphs(), widths[c], align, where);
                line.push_back(BoxGlyph(" ", where));
            }
            line.push_back(BoxGlyph("\u2502", where));
            add(std::move(line), where);
        }
    }
    const SourcePosition bottom = table.row_where.empty() ? top : table.row_where.back();
    add(RuleLine(widths, "\u2514", "\u2534", "\u2518", bottom), bottom);
    return drawn;
}

}  // namespace selfdoc
