#include "print/print_job.h"

#include <string>

#include "console/console.h"
#include "console/virtual_pc.h"
#include "dialogs/line_editor.h"
#include "dialogs/yes_no.h"
#include "document/document_block.h"
#include "document/page_layout.h"
#include "print/printer_codes.h"
#include "viewer/bottom_row.h"
#include "viewer/key_codes.h"
#include "viewer/page_renderer.h"
#include "viewer/screen_values.h"
#include "viewer/status_row.h"

namespace selfdoc {

namespace {

// Defined below, beside the printer's ready check.
void ShowPrintingBanner();
void PrintPageHeader(ViewerState& state);

using key_code::kEsc;

constexpr uint8_t kFormFeed = 12;
constexpr int kShortestPage = 13, kLongestPage = 199;
constexpr int kHeaderAndMargins = 12;  // a page carries PageLength - 12 document lines
constexpr int kHeaderNumberWidth = 73;
constexpr int kHeaderLineEnds = 6;
constexpr uint8_t kPageLengthColumn = 24, kPageLengthWidth = 5;
constexpr uint8_t kFileNameColumn = 15, kFileNameWidth = 28;
constexpr char kDefaultFileName[] = "OUTFILE";

// BIOS printer service: read the status of the first port.
constexpr uint8_t kPrinterInterrupt = 0x17;
constexpr uint8_t kReadStatus = 0x02;
// The bits that decide whether the printer is ready, and their values when it is: not busy and
// selected, with paper and without an I/O error. Acknowledge and time-out are not looked at.
constexpr uint8_t kReadyMask = printer_status::kNotBusy | printer_status::kPaperOut |
                               printer_status::kSelected | printer_status::kIoError;
constexpr uint8_t kReadyValue = printer_status::kReady;

// Reads keys as they come, raw and upper-cased, until Esc or one of the two answers.
uint8_t ReadChoice(uint8_t first, uint8_t second) {
    uint8_t key;
    do {
        key = UpperCaseChar(GetKey());
    } while (key != kEsc && key != first && key != second);
    return key;
}

// Closes PrintFile, reports nothing, and forgets the result.
void CloseQuietly() {
    CloseFile(PrintFile);
    LastIOResult();
}

// Closes the output on every way out of the job, a program exit while it runs included.
struct OutputCloser {
    ~OutputCloser() {
        if (IsOpen(PrintFile)) CloseQuietly();
    }
};

// After a failed write: true when Esc was typed, which ends a write that waits on a stalled
// file at once. The job then ends as at Esc, without the full-disk message; the key is read.
bool EscEndedTheWrite() {
    if (!KeyWaiting()) return false;
    const bool esc = Machine().EscQueued();
    if (esc) {
        while (GetKey() != kEsc) {
        }
        ShowStatusBar();
    }
    return esc;
}

void ReportFullDisk() {
    WriteChar(kBell);
    ShowMessage("Out of disk space");
}

// Over the status row, as at the printer's ready check, whatever banner the job had shown.
void ReportPrinterNotReady() {
    ShowStatusBar();
    WriteChar(kBell);
    ShowMessage("   PRINTER NOT READY   ");
}

// The page-length field, asked until the answer is a page of 13 to 199 lines. Every answer is
// stored on the way (a number of 0..255 as it is, anything else as 66), so after Esc the page
// length is the last one stored. False after Esc.
bool AskPageLength(ViewerState& state) {
    ShowPrompt("Printing page length:  ");
    for (;;) {
        const std::string answer =
            EditLine(kPageLengthColumn, ScreenRows, IntegerToText(state.PageLength, 0),
                     kPageLengthWidth, EditResult);
        if (EditResult == 0) return false;
        const ParsedInteger parsed = ParseInteger(answer);
        const bool valid = parsed.error_position == 0;
        state.PageLength = valid && parsed.value >= 0 && parsed.value <= 255 ? uint8_t(parsed.value)
                                                                             : kDefaultPageLength;
        if (valid && parsed.value >= kShortestPage && parsed.value <= kLongestPage) return true;
    }
}

// The printer's questions, then the open printer with its page length set. False when the job
// ends at a question or the printer cannot start it.
bool SetUpPrinter(ViewerState& state, bool& pause_each_page) {
    if (!Block().ScreenOnly) {
        if (!AskPageLength(state)) return false;
        ShowStatusBar();
        pause_each_page = AskYesNo("Pause after each page");
    }
    Block().EpsonCodes = AskYesNo("Send standard Epson printer codes") ? 1 : 0;
    ShowPrintingBanner();
    AssignPrinter(PrintFile);
    CreateOutput(PrintFile);
    // A job the printer cannot even start (its command cannot be started) sends nothing.
    if (LastIOResult() != 0) {
        ReportPrinterNotReady();
        return false;
    }
    // ESC "C" n: the page length in lines, sent whatever the answer about Epson codes.
    WriteChar(PrintFile, 27);
    WriteChar(PrintFile, 'C');
    WriteChar(PrintFile, state.PageLength);
    return true;
}

// The export's questions, then the created file. False when the job ends before it.
bool SetUpExport() {
    Block().StyleToFile = AskYesNo("Send special style characters to file") ? 1 : 0;
    ShowPrompt("Send to file: ");
    const std::string name =
        EditLine(kFileNameColumn, ScreenRows, kDefaultFileName, kFileNameWidth, EditResult);
    if (EditResult == 0) return false;
    ShowStatusBar();
    AssignFile(PrintFile, name);
    OpenExisting(PrintFile);
    if (LastIOResult() == 0) {
        CloseQuietly();
        if (!AskYesNo("File already exists.  Overwrite")) return false;
    }
    CreateOutput(PrintFile);
    if (LastIOResult() != 0) {
        ShowMessage("File not found");
        return false;
    }
    ShowPrompt("  SENDING TO FILE ");
    return true;
}

// Sends positions first..last of the text, with page breaks, and closes the output. Returns
// early, the output closed, on Esc, on a "no" to the next page, or on a failed export write.
void SendBody(ViewerState& state, long first, long last, bool pause_each_page) {
    state.PageNumber = 1;
    int line_counter = 0;   // lines written on the current page
    bool mid_line = false;  // a character other than CR was written since the last line end
    if (!ToFile) PrintPageHeader(state);
    // A write failure that showed while a style code of a link went out still stops an export.
    bool export_failed = false;
    const auto emit = [&](uint8_t ch) {
        EmitChar(ch);
        export_failed = export_failed || (ToFile && Block().OutputError);
    };
    long pos = first;
    while (pos <= last) {
        if (KeyWaiting() && GetKey() == kEsc) {
            ShowStatusBar();
            return CloseQuietly();
        }
        if (line_counter == state.PageLength - kHeaderAndMargins && !mid_line) {
            if (!ToFile) WriteChar(PrintFile, kFormFeed);
            ++state.PageNumber;
            if (pause_each_page) {
                if (!AskYesNo("Continue with next page")) return CloseQuietly();
                ShowPrintingBanner();
            }
            if (!ToFile) PrintPageHeader(state);
            line_counter = 0;
        }
        if (TextAt(pos) == kLinkMarker) {
            // The marker and its digits are not sent; style codes right after the marker are.
            const long digits = PastStyleCodes(pos + 1, state.TextEnd);
            for (long q = pos + 1; q < digits; ++q) emit(TextAt(q));
            pos = PastDigits(digits, state.TextEnd);
            if (pos > state.TextEnd) break;
        }
        const uint8_t ch = TextAt(pos);
        emit(ch);
        if (export_failed) {
            if (!EscEndedTheWrite()) ReportFullDisk();
            return CloseQuietly();
        }
        mid_line = ch != kCarriageReturn;
        if (ch == kCarriageReturn) ++line_counter;
        ++pos;
    }
    if (!ToFile) {
        // The last page is filled to its full length, so the next job starts on a new form.
        const int page_lines = state.PageLength - kHeaderLineEnds;
        for (int n = line_counter; n < page_lines; ++n) WriteLineEnd(PrintFile);
    }
    // What failed to reach the printer on the way is not reported; how the job ended is: a
    // printer command that could not run or that failed leaves nothing that looks printed.
    if (!ToFile) LastIOResult();
    CloseFile(PrintFile);
    // A buffered export can meet a full disk only when its last bytes go out. Esc that ended the
    // wait for the close (a printer command that does not end) is the job's, not the next
    // command's.
    if (LastIOResult() != 0 && !EscEndedTheWrite()) {
        if (ToFile) {
            ReportFullDisk();
        } else {
            ReportPrinterNotReady();
        }
    }
}

// True when the printer on the first parallel port can take data: not busy, selected, paper
// present, no error.
bool PrinterReady() {
    Registers regs;
    regs.SetAh(kReadStatus);
    regs.dx = 0;
    CallInterrupt(kPrinterInterrupt, regs);
    return (regs.Ah() & kReadyMask) == kReadyValue;
}

// The page number right-aligned in 73 columns, a point, and six line ends in all.
void PrintPageHeader(ViewerState& state) {
    WriteInteger(PrintFile, state.PageNumber, kHeaderNumberWidth);
    WriteChar(PrintFile, '.');
    for (int n = 0; n < kHeaderLineEnds; ++n) WriteLineEnd(PrintFile);
}

void ShowPrintingBanner() { ShowPrompt("  PRINTING (press Esc to cancel)  "); }

}  // namespace

void PrintDocument(ViewerState& state) {
    OutputCloser closer;
    LastIOResult();  // a result left from before the job says nothing about it
    long range_start = state.TextStart, range_end = state.TextEnd;
    bool pause_each_page = false;

    ToFile = false;
    if (Block().FileAllowed) {
        ShowPrompt("Send to <P>rinter or <F>ile ? ");
        const uint8_t key = ReadChoice('P', 'F');
        if (key == kEsc) return;
        ToFile = key == 'F';
        ShowStatusBar();
    }

    ShowPrompt("<S>creen only or <W>hole manuscript ? ");
    const uint8_t key = ReadChoice('S', 'W');
    if (key == kEsc) return;
    Block().ScreenOnly = key == 'S' ? 1 : 0;
    if (Block().ScreenOnly) {
        // From the line in the top body row to the end of the one in the bottom row, or to the
        // document's end when that is on screen.
        const int top_line = TopShownLine(state);
        range_start = state.LineStart[top_line >= 1 ? top_line : 1];
        if (state.LastShownLine < state.LineCount)
            range_end = long(state.LineStart[state.LastShownLine + 1]) - 1;
    }
    ShowStatusBar();

    if (!ToFile) {
        if (!PrinterReady()) return ReportPrinterNotReady();
        if (!SetUpPrinter(state, pause_each_page)) return;
    } else if (!SetUpExport()) {
        return;
    }
    SendBody(state, range_start, range_end, pause_each_page);
}

}  // namespace selfdoc
