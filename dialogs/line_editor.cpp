/*
 * Lets the user edit one line of text in a fixed-width field on screen. EditLine sets the field
 * colour, opens a FieldEdit and feeds it keys until Enter or Esc ends the edit. FieldEdit changes
 * the text, moves the cursor in step with its index and redraws the field. The colour must be set
 * before the field opens, since drawing uses CurrentAttr.
 */
#include "dialogs/line_editor.h"

#include "console/console.h"
#include "console/screen.h"
#include "document/document_block.h"
#include "viewer/bottom_row.h"
#include "viewer/key_codes.h"
#include "viewer/key_reader.h"
#include "viewer/screen_values.h"

namespace selfdoc {

RunValue<uint16_t> EditResult{0};
// Toggled by Ins and not reset by EditLine, so the choice carries over to the next field.
RunValue<bool> InsertMode{true};

namespace {

using namespace key_code;

// One edit: the text, where the cursor stands in it, and the field on screen. Positions are
// 1-based; the console cursor always stands at FieldColumn + EditIndex - 1.
class FieldEdit {
public:
    FieldEdit(const std::string& text, uint8_t width)
        : EditText(text.substr(0, width)), FieldWidth(width) {}

    void Open(uint8_t column, uint8_t row) {
        MoveCursor(column, row);
        FieldColumn = CursorColumn();
        DrawField();
        // The cursor goes just after the text, or onto the last cell when the field is full. With
        // a width of 8, "abc" gives index 4 and a text of 8 characters gives index 8.
        EditIndex = int(EditText.size()) < FieldWidth ? int(EditText.size()) + 1 : FieldWidth;
        MoveCursor(FieldColumn + EditIndex - 1, CursorRow());
    }

    // Handles one key. Returns false when the key ends the edit.
    bool Handle(uint8_t code, bool extended) {
        // Typing as the first key replaces the proposal; moving or deleting first edits it.
        if (first_key_ && !extended && IsPrintableChar(code)) {
            EditText.clear();
            MoveCursor(FieldColumn, CursorRow());
            EditIndex = 1;
            DrawField();
        }
        first_key_ = false;
        return extended ? HandleExtended(code) : HandlePlain(code);
    }

    const std::string& Text() const { return EditText; }

private:
    bool HandlePlain(uint8_t code) {
        if (code == kEnter || code == kEsc) return false;
        if (code == kBackspace) {
            if (EditIndex > 1) {
                // Stepping back first puts the index on the character to remove, so DeleteChar
                // serves both Backspace and Del.
                StepCursor(-1);
                DeleteChar();
            }
        } else if (IsPrintableChar(code)) {
            TypeChar(char(code));
        }
        return true;
    }

    bool HandleExtended(uint8_t code) {
        const int length = int(EditText.size());
        switch (code) {
            case kLeft:
                if (EditIndex > 1) {
                    StepCursor(-1);
                    DrawField();
                }
                break;
            case kRight:
                // The cursor may stand one place past the text, where the next character is added,
                // but not beyond the last cell.
                if (EditIndex < FieldWidth && EditIndex <= length) {
                    StepCursor(+1);
                    DrawField();
                }
                break;
            case kDel: DeleteChar(); break;
            case kHome:
                MoveCursor(FieldColumn, CursorRow());
                EditIndex = 1;
                DrawField();
                break;
            case kEnd:
                EditIndex = length < FieldWidth ? length + 1 : length;
                MoveCursor(FieldColumn + EditIndex - 1, CursorRow());
                DrawField();
                break;
            case kIns: InsertMode = !InsertMode; break;
            default: break;
        }
        return true;
    }

    // The cursor moves from where it stands, keeping step with EditIndex.
    void StepCursor(int delta) {
        EditIndex += delta;
        MoveCursor(CursorColumn() + delta, CursorRow());
    }

    // Pads with blanks to the full width, so characters left over from a longer text are wiped.
    void DrawField() {
        std::string shown = EditText.substr(0, FieldWidth);
        shown += FillStr(' ', uint8_t(FieldWidth - shown.size()));
        FastWrite(uint8_t(FieldColumn), uint8_t(CursorRow()), CurrentAttr, shown);
    }

    void TypeChar(char ch) {
        // Inserting into a full field is ignored, so no character is pushed out at the end.
        // Overwriting still works there.
        if (InsertMode && int(EditText.size()) >= FieldWidth) return;
        if (InsertMode) {
            EditText.insert(size_t(EditIndex - 1), 1, ch);
        } else {
            // At the end of the text there is nothing to overwrite, so the string first grows by
            // one to make the index valid. With "abc" and index 4, it becomes four long and
            // position 3 is set.
            if (EditIndex == int(EditText.size()) + 1) EditText += ch;
            EditText[size_t(EditIndex - 1)] = ch;
        }
        // In the last cell the cursor stays put, which keeps EditIndex within the field.
        if (EditIndex < FieldWidth) StepCursor(+1);
        DrawField();
    }

    void DeleteChar() {
        if (EditIndex <= int(EditText.size())) EditText.erase(size_t(EditIndex - 1), 1);
        DrawField();
    }

    std::string EditText;
    int FieldWidth;
    int FieldColumn = 1;
    int EditIndex = 1;
    bool first_key_ = true;
};

}  // namespace

std::string EditLine(uint8_t column, uint8_t row, const std::string& initial_text, uint8_t width,
                     uint16_t& outcome) {
    CurrentAttr = kFieldAttr;
    CursorOn();
    FieldEdit edit(initial_text, width);
    edit.Open(column, row);
    uint8_t code;
    SetFieldOpen(true);
    do {
        code = ReadCommandKey();
    } while (edit.Handle(code, ExtendedKey));
    SetFieldOpen(false);
    // Only a plain Enter or Esc ends the loop, so `code` is one of the two here.
    const bool entered = code == kEnter;
    outcome = entered ? 1 : 0;
    CursorOff();
    CurrentAttr = NormalColour;
    // Esc returns the initial text in full, even if it was longer than the field; Enter returns
    // the edited text, which is at most `width` characters.
    return entered ? edit.Text() : initial_text;
}

}  // namespace selfdoc
