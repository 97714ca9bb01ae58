#!/usr/bin/python3
"""The web page reader in headless Chromium, driven through its WebDriver with the key events a
reader makes, and compared cell by cell with the Linux reader on the same document and keys.

    web_page_test.py --page build-web/selfdoc.html --build build [unittest arguments]

The build folder supplies selfdoc, selfdoc-bind and web_reference_screens (the Linux reader's
screens, read by a terminal emulator).
"""
import argparse
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SAMPLE = os.path.join(ROOT, "docs", "selfdoc-sample.txt")
PAGE = BUILD = None
MARKER = b"Z" * 5
WAIT_S = 20

# A document that allows printing: a header line, links, emphasis and box drawing.
PRINT_DOCUMENT = (
    "pA printed guide\n"
    "{b}Contents{/b}: 1{link second}\n"
    "╔══════╗\n║ box  ║\n╚══════╝\n"
    + "".join("Line %03d of the guide\n" % n for n in range(1, 40))
    + "{anchor second}{u}The second part{/u}\nThe end.\n")


def run(*arguments, **options):
    return subprocess.run(arguments, capture_output=True, check=False, **options)


def bind(document, viewer, output):
    result = run(os.path.join(BUILD, "selfdoc-bind"), "--force", "--viewer", viewer, document, output)
    if result.returncode != 0:
        raise AssertionError("selfdoc-bind failed: " + result.stderr.decode())
    return output


def start_chromium(download_folder=None, log_network=False):
    options = webdriver.ChromeOptions()
    for argument in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--window-size=1000,700",
                     "--user-data-dir=" + tempfile.mkdtemp(prefix="selfdoc-chromium-")):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    if log_network:
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(options=options)
    if download_folder:
        driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                               {"behavior": "allow", "downloadPath": download_folder})
    return driver


def video(driver):
    return driver.execute_script("return window.selfdocVideo();")


def wait_idle(driver, timeout=WAIT_S):
    """Waits until the program waits for input with nothing queued; the video memory then."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        state = video(driver)
        if state["idle"]:
            return state
        time.sleep(0.02)
    raise AssertionError("the page did not become idle")


# Each step: what the page is sent (selenium keys, modifiers held) and what the Linux reader's
# terminal is sent (a terminfo key, or text).
def key(web, capability):
    return {"web": web, "pty": "key " + capability}


def text(characters, modifier=None):
    return {"web": characters, "modifier": modifier,
            "pty": "text " + ((b"\x1b" if modifier == Keys.ALT else b"") + characters.encode("cp437")).hex()}


DOWN, UP = key(Keys.ARROW_DOWN, "kcud1"), key(Keys.ARROW_UP, "kcuu1")
PGDN, PGUP = key(Keys.PAGE_DOWN, "knp"), key(Keys.PAGE_UP, "kpp")
HOME, END = key(Keys.HOME, "khome"), key(Keys.END, "kend")
F1 = key(Keys.F1, "kf1")
ENTER = {"web": Keys.ENTER, "pty": "text 0d"}
ESC = {"web": Keys.ESCAPE, "pty": "text 1b"}
CTRL_PGDN = {"web": Keys.PAGE_DOWN, "modifier": Keys.CONTROL, "pty": "key kNXT5"}
CTRL_PGUP = {"web": Keys.PAGE_UP, "modifier": Keys.CONTROL, "pty": "key kPRV5"}


def send(driver, step):
    chain = ActionChains(driver)
    if step.get("modifier"):
        chain.key_down(step["modifier"]).send_keys(step["web"]).key_up(step["modifier"])
    else:
        chain.send_keys(step["web"])
    chain.perform()


def reference_screens(reader, steps, folder, environment=None, arguments=()):
    """The Linux reader's screen after the start and after each step."""
    script = "".join(step["pty"] + "\n" for step in steps)
    result = run(os.path.join(BUILD, "tests", "web_reference_screens"), reader, *arguments,
                 input=script.encode(),
                 cwd=folder, env=dict(os.environ, **(environment or {})), timeout=300)
    if result.returncode != 0:
        raise AssertionError("web_reference_screens failed: " + result.stderr.decode())
    return json.loads(result.stdout)


def palette_index(pc_colour):
    """The terminal palette index the Linux reader uses for a PC colour."""
    return ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2) | (pc_colour & 8)


def screen_difference(page, reference, glyphs):
    """Empty when the page's cells show what the Linux reader's terminal shows; else the first
    cells that differ."""
    differences = []
    cells = page["cells"]
    for i, (glyph, fg, bg) in enumerate(reference):
        ch, attr = cells[2 * i], cells[2 * i + 1]
        shown = glyphs[ch]
        blank = shown in (0, 32)
        expected_blank = glyph in (0, 32)
        same = (blank == expected_blank and (blank or shown == glyph)
                and bg == palette_index(attr >> 4) and (blank or fg == palette_index(attr & 15)))
        if not same:
            differences.append("row %d column %d: page %r attr %d, Linux reader %r fg %d bg %d" % (
                i // 80 + 1, i % 80 + 1, chr(shown), attr, chr(glyph), fg, bg))
    return "\n".join(differences[:8])


def row_text(page, row, glyphs):
    cells = page["cells"]
    return "".join(chr(glyphs[cells[2 * ((row - 1) * 80 + c)]] or 32) for c in range(80))


class WebPage(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="selfdoc-web-")
        self.driver = None

    def tearDown(self):
        if self.driver:
            self.driver.quit()
        shutil.rmtree(self.folder, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def open_page(self, page, query="", **options):
        self.driver = start_chromium(**options)
        self.driver.get("file://" + os.path.abspath(page) + query)
        return wait_idle(self.driver)

    def message(self):
        return self.driver.find_element("id", "message-text").text

    def write(self, name, content):
        with open(self.path(name), "w", encoding="utf-8") as out:
            out.write(content)
        return self.path(name)

    def compare_session(self, document, steps, environment=None, download_folder=None,
                        page_script=None):
        """Runs the steps on the page and on the Linux reader bound with the same document,
        checking every screen; the page's driver stays open."""
        page = bind(document, PAGE, self.path("guide.html"))
        reader = bind(document, os.path.join(BUILD, "selfdoc"), self.path("guide"))
        linux_folder = self.path("linux")
        os.mkdir(linux_folder)
        reference = reference_screens(reader, steps, linux_folder, environment)
        glyphs = reference["glyphs"]
        state = self.open_page(page, download_folder=download_folder)
        if page_script:
            self.driver.execute_script(page_script)
        self.assertEqual(screen_difference(state, reference["screens"][0], glyphs), "", "first frame")
        for number, step in enumerate(steps, 1):
            send(self.driver, step)
            state = wait_idle(self.driver)
            if state["ended"]:
                break
            self.assertEqual(screen_difference(state, reference["screens"][number], glyphs), "",
                             "after step %d (%s)" % (number, step["pty"]))
        return state, linux_folder

    def test_screens_equal_the_linux_readers_for_moves_links_menu_find_and_help(self):
        steps = [DOWN, DOWN, PGDN, PGDN, UP, PGUP, END, HOME, CTRL_PGDN, CTRL_PGUP,
                 text("1"), HOME, text("2", Keys.ALT), text("0", Keys.ALT), text("3", Keys.ALT),
                 HOME, text("f"), text("link"), ENTER, text("r"), text("r"), F1, text(" "),
                 text("f"), text("x"), key(Keys.BACKSPACE, "kbs"), text("menu"), ESC]
        self.compare_session(SAMPLE, steps)

    def test_export_offers_the_file_under_the_name_typed(self):
        download_folder = self.path("downloads")
        os.mkdir(download_folder)
        steps = [text("p"), text("f"), text("w"), text("n"), text("guide.txt"), ENTER]
        _, linux_folder = self.compare_session(SAMPLE, steps, download_folder=download_folder)
        exported = os.path.join(download_folder, "guide.txt")
        deadline = time.time() + WAIT_S
        while not os.path.exists(exported) and time.time() < deadline:
            time.sleep(0.1)
        with open(exported, "rb") as got, open(os.path.join(linux_folder, "guide.txt"), "rb") as want:
            data = got.read()
            self.assertEqual(data, want.read())
        self.assertIn(b"\r\n", data)

    def test_printing_offers_the_printer_stream_as_a_download(self):
        download_folder = self.path("downloads")
        os.mkdir(download_folder)
        document = self.write("print.txt", PRINT_DOCUMENT)
        printed = self.path("printed")
        open(printed, "wb").close()
        steps = [text("p"), text("w"), ENTER, text("n"), text("y")]
        state, _ = self.compare_session(document, steps, {"SELFDOC_LPT1": printed},
                                        download_folder=download_folder)
        stream = os.path.join(download_folder, "selfdoc-printout.prn")
        deadline = time.time() + WAIT_S
        while not os.path.exists(stream) and time.time() < deadline:
            time.sleep(0.1)
        with open(stream, "rb") as got, open(printed, "rb") as want:
            data = got.read()
            self.assertEqual(data, want.read())
        self.assertIn(b"\x1bC", data)  # the Epson page length

    def test_a_browser_that_cannot_download_has_its_printer_not_ready(self):
        document = self.write("print.txt", PRINT_DOCUMENT)
        # The message shows for a while; the screens are compared once it is gone.
        message_step = dict(text("w"), pty="text 77 settle")
        steps = [text("p"), message_step, DOWN]
        self.compare_session(document, steps, {"SELFDOC_LPT1": self.path("no-such-folder/printer")},
                             page_script="selfdocPage.canDownload = () => false;")
        glyphs = [ord(c) for c in bytes(range(256)).decode("cp437")]
        send(self.driver, text("p"))
        wait_idle(self.driver)
        send(self.driver, text("w"))
        deadline = time.time() + WAIT_S
        while "PRINTER NOT READY" not in row_text(video(self.driver), 25, glyphs):
            self.assertLess(time.time(), deadline, "no PRINTER NOT READY")
            time.sleep(0.02)

    def test_after_esc_read_again_starts_the_reader_afresh_without_a_reload(self):
        first = self.open_page(bind(SAMPLE, PAGE, self.path("guide.html")))
        self.driver.execute_script("window.selfdocLoadMark = 1;")
        for step in (PGDN, text("f"), text("link"), ENTER, ESC):
            send(self.driver, step)
            state = wait_idle(self.driver)
        self.assertTrue(state["ended"])
        self.assertEqual(self.message(), "The reader has ended.")
        again = self.driver.find_element("id", "again")
        self.assertTrue(again.is_displayed())
        again.click()
        state = wait_idle(self.driver)
        self.assertFalse(state["ended"])
        self.assertEqual(state["cells"], first["cells"], "the second run starts as the first")
        self.assertEqual(self.driver.execute_script("return window.selfdocLoadMark;"), 1, "no reload")
        # The keys work again, and Enter on the button (which has the focus) reads again too.
        send(self.driver, PGDN)
        self.assertNotEqual(wait_idle(self.driver)["cells"], first["cells"])
        send(self.driver, ESC)
        self.assertTrue(wait_idle(self.driver)["ended"])
        send(self.driver, ENTER)
        self.assertEqual(wait_idle(self.driver)["cells"], first["cells"])

    def test_the_address_gives_the_colour_scheme_as_the_command_line_does(self):
        page = bind(SAMPLE, PAGE, self.path("guide.html"))
        reader = bind(SAMPLE, os.path.join(BUILD, "selfdoc"), self.path("guide"))
        for query, arguments in (("?7", ["7"]), ("#12", ["12"]), ("?3&x", ["3", "x"])):
            with self.subTest(query=query):
                reference = reference_screens(reader, [], self.folder, arguments=arguments)
                state = self.open_page(page, query)
                self.assertEqual(screen_difference(state, reference["screens"][0], reference["glyphs"]),
                                 "")
                self.driver.quit()
                self.driver = None
        for query in ("?19", "#x", "?-1"):
            with self.subTest(query=query):
                state = self.open_page(page, query)
                self.assertTrue(state["ended"])
                self.assertEqual(self.message(), "Valid colours 0..18")
                self.assertFalse(self.driver.find_element("id", "again").is_displayed())
                self.driver.quit()
                self.driver = None

    def test_the_browser_keeps_the_keys_and_gestures_the_reader_does_not_use(self):
        first = self.open_page(bind(SAMPLE, PAGE, self.path("guide.html")))
        prevented = """
            const [kind, fields] = arguments;
            const event = kind === "wheel"
                ? new WheelEvent("wheel", Object.assign({cancelable: true, bubbles: true}, fields))
                : new KeyboardEvent("keydown", Object.assign({cancelable: true, bubbles: true}, fields));
            document.getElementById("screen").dispatchEvent(event);
            return event.defaultPrevented;"""
        cases = [
            ("Tab",            "key",   {"key": "Tab", "code": "Tab"},                            False),
            ("Shift-Tab",      "key",   {"key": "Tab", "code": "Tab", "shiftKey": True},          False),
            ("Alt-Left",       "key",   {"key": "ArrowLeft", "code": "ArrowLeft", "altKey": True}, False),
            ("F6",             "key",   {"key": "F6", "code": "F6"},                              False),
            ("F10",            "key",   {"key": "F10", "code": "F10"},                            False),
            ("Alt-F",          "key",   {"key": "f", "code": "KeyF", "altKey": True},             False),
            ("Ctrl-L",         "key",   {"key": "l", "code": "KeyL", "ctrlKey": True},            False),
            ("Ctrl-wheel",     "wheel", {"deltaY": 100, "ctrlKey": True},                         False),
            ("Up",             "key",   {"key": "ArrowUp", "code": "ArrowUp"},                    True),
            ("Alt-2",          "key",   {"key": "2", "code": "Digit2", "altKey": True},           True),
            ("Ctrl-PgDn",      "key",   {"key": "PageDown", "code": "PageDown", "ctrlKey": True}, True),
            ("a letter",       "key",   {"key": "q", "code": "KeyQ"},                             True),
            ("the wheel",      "wheel", {"deltaY": -100},                                         True),
        ]
        # What the page leaves alone moves nothing.
        for name, kind, fields, taken in sorted(cases, key=lambda case: case[3]):
            with self.subTest(name):
                self.assertEqual(self.driver.execute_script(prevented, kind, fields), taken)
            if not taken:
                self.assertEqual(wait_idle(self.driver)["cells"], first["cells"], name)

    def test_the_screens_text_is_in_the_page_for_selection_find_and_screen_readers(self):
        page = bind(SAMPLE, PAGE, self.path("guide.html"))
        glyphs = json.loads(run(os.path.join(BUILD, "tests", "web_reference_screens"),
                                os.path.join(BUILD, "selfdoc"), input=b"", timeout=60).stdout)["glyphs"]
        state = self.open_page(page)
        rows = [row_text(state, row, glyphs).rstrip() for row in range(1, state["rows"] + 1)]
        # The page's own text is the screen's, row by row, frames included.
        self.assertEqual(self.driver.execute_script(
            "return [...document.getElementById('text').children].map(row => row.textContent);"), rows)
        self.assertTrue(any(ch in "".join(rows) for ch in "═║╔"), "a frame is on the first screen")
        # A selection over two rows copies them as shown.
        selected = self.driver.execute_script("""
            const rows = document.getElementById('text').children, range = document.createRange();
            range.setStart(rows[3].firstChild, 0);
            range.setEnd(rows[4].firstChild, rows[4].textContent.length);
            getSelection().removeAllRanges();
            getSelection().addRange(range);
            return getSelection().toString();""")
        self.assertEqual(selected, rows[3] + "\n" + rows[4])
        # Its characters stand over the canvas's cells, also after the window changed size.
        for size in ((1000, 700), (1280, 900), (900, 600)):
            self.driver.set_window_size(*size)
            time.sleep(0.3)
            lengths = self.driver.execute_script("""
                const row = document.getElementById('text').children[3], range = document.createRange();
                const n = Math.min(40, row.textContent.length);
                range.setStart(row.firstChild, 0);
                range.setEnd(row.firstChild, n);
                const cell = document.getElementById('screen').getBoundingClientRect().width / 80;
                return [range.getBoundingClientRect().width, n * cell];""")
            self.assertAlmostEqual(lengths[0], lengths[1], delta=2, msg=str(size))
        # The browser's find finds a word on screen.
        word = next(w for w in rows[3].split() if w.isalpha() and len(w) > 4)
        self.driver.execute_script("getSelection().removeAllRanges();")
        self.assertTrue(self.driver.execute_script("return window.find(arguments[0]);", word), word)
        # The page's language is English unless the author says otherwise when binding.
        self.assertEqual(self.driver.execute_script("return document.documentElement.lang;"), "en")
        # The accessibility tree holds the rows in order, and announces a message.
        self.driver.execute_cdp_cmd("Accessibility.enable", {})
        tree = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        texts = [n["name"]["value"] for n in tree
                 if n.get("role", {}).get("value") == "StaticText" and n.get("name", {}).get("value")]
        shown = [row for row in rows if row.strip()]
        at = [texts.index(row) for row in shown]
        self.assertEqual(at, sorted(at), "the rows in their order")
        self.assertIn(rows[-1], texts, "the status row")
        send(self.driver, text("f"))
        wait_idle(self.driver)
        for character in "qqzzy\n":
            send(self.driver, text(character) if character != "\n" else ENTER)
        deadline = time.time() + WAIT_S
        live = "return document.querySelector('[aria-live=polite]').textContent;"
        while self.driver.execute_script(live) != "NOT FOUND":
            self.assertLess(time.time(), deadline, "NOT FOUND is not announced")
            time.sleep(0.02)

    def test_each_frame_shows_what_drawing_the_whole_screen_afresh_shows(self):
        # A frame draws only what changed, moves blocks of rows that moved and copies glyphs
        # drawn before; a layout (here at the same size) draws every cell anew. Both must agree.
        self.open_page(bind(SAMPLE, PAGE, self.path("sample.html")))
        pixels = "return document.getElementById('screen').toDataURL();"
        steps = [DOWN, DOWN, UP, PGDN, PGDN, DOWN, PGUP, END, UP, HOME, text("3", Keys.ALT),
                 text("f"), text("link"), ENTER, text("r"), F1, text(" ")]
        for number, step in enumerate(steps, 1):
            send(self.driver, step)
            wait_idle(self.driver)
            shown = self.driver.execute_script(pixels)
            self.driver.execute_script("window.dispatchEvent(new Event('resize'));")
            afresh = self.driver.execute_script(pixels)
            self.assertTrue(shown == afresh, "the canvas differs from a whole redraw after step %d" % number)

    def test_frames_join_without_seams_at_every_size_and_zoom(self):
        document = self.write("frame.txt", "#Frames\n" + "╔" + "═" * 30 + "╗\n" +
                              "║" + " " * 30 + "║\n" * 1 + ("║" + " " * 30 + "║\n") * 3 +
                              "╚" + "═" * 30 + "╝\n")
        page = bind(document, PAGE, self.path("frame.html"))
        # For each cell of a row (or column) of the frame, the pixel columns (rows) that hold any
        # of the line's colour; all of them must, from the first cell to the last.
        gaps = """
            const [first, last, row, across] = arguments;
            const canvas = document.getElementById("screen");
            const w = canvas.width / 80, h = canvas.height / selfdocVideo().rows;
            const context = canvas.getContext("2d");
            const x0 = across ? first * w : row * w, y0 = across ? row * h : first * h;
            const width = across ? (last - first + 1) * w : w;
            const height = across ? h : (last - first + 1) * h;
            const pixels = context.getImageData(x0, y0, width, height).data;
            const lit = (x, y) => pixels[(y * width + x) * 4] > 128;
            const empty = [];
            if (across) {
              for (let x = 0; x < width; ++x) {
                let any = false;
                for (let y = 0; y < height && !any; ++y) any = lit(x, y);
                if (!any) empty.push(x0 + x);
              }
            } else {
              for (let y = 0; y < height; ++y) {
                let any = false;
                for (let x = 0; x < width && !any; ++x) any = lit(x, y);
                if (!any) empty.push(y0 + y);
              }
            }
            return {empty: empty, cell: [w, h], css: canvas.style.width};"""
        for width, height, scale in ((1920, 1080, 1), (800, 600, 1), (1000, 700, 1.25),
                                     (1366, 768, 1.5), (800, 600, 2), (390, 844, 3)):
            with self.subTest(size=(width, height, scale)):
                self.driver = start_chromium()
                self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": height, "deviceScaleFactor": scale, "mobile": False})
                self.driver.get("file://" + page)
                wait_idle(self.driver)
                # Screen row 2 is the frame's top, columns 2..31 its double line; rows 3..6 of
                # column 1 its side.
                top = self.driver.execute_script(gaps, 1, 30, 1, True)
                self.assertEqual(top["empty"], [], top)
                side = self.driver.execute_script(gaps, 2, 5, 0, False)
                self.assertEqual(side["empty"], [], side)
                self.assertEqual(top["cell"][0] % 1, 0, "whole device pixels")
                self.driver.quit()
                self.driver = None

    def test_a_damaged_page_says_so_in_a_sentence(self):
        with open(PAGE, "rb") as original:
            data = original.read()
        at = data.index(MARKER)
        block_start = data.index(b'id="selfdoc-block">')
        program_start = data.rindex(b"<script>")
        wasm_start = data.index(b'id="selfdoc-program">') + len(b'id="selfdoc-program">')
        wasm_middle = (wasm_start + data.index(b"</script>", wasm_start)) // 2
        changed = b"A" if data[wasm_middle:wasm_middle + 1] != b"A" else b"B"
        cases = {
            "a digit that is not hex": data[:at - 4] + b"zz" + data[at - 2:],
            "one hex digit too many": data[:at + 8] + b"0" + data[at + 8:],
            "no block element": data.replace(b'id="selfdoc-block"', b'id="something-else"'),
            "cut inside the block": data[:at + 100],
            "cut just after the block": data[:data.index(b"</script>", block_start) + 9],
            "cut inside the program": data[:program_start + (len(data) - program_start) // 2],
            "cut inside the compressed program": data[:wasm_middle],
            "a character of the compressed program changed":
                data[:wasm_middle] + changed + data[wasm_middle + 1:],
            "the compressed program cut short but the page whole":
                data[:wasm_middle] + data[data.index(b"</script>", wasm_start):],
        }
        for name, content in cases.items():
            with self.subTest(name):
                damaged = self.path("damaged.html")
                with open(damaged, "wb") as out:
                    out.write(content)
                self.driver = start_chromium(log_network=True)
                self.driver.get("file://" + damaged)
                deadline = time.time() + WAIT_S
                while not self.driver.find_element("id", "message").is_displayed():
                    self.assertLess(time.time(), deadline, "no message")
                    time.sleep(0.05)
                self.assertIn("damaged", self.message())
                self.driver.quit()
                self.driver = None

    def test_wheel_scrolls_by_lines_and_a_paste_types_only_into_an_open_field(self):
        page = bind(SAMPLE, PAGE, self.path("guide.html"))
        glyphs = json.loads(run(os.path.join(BUILD, "tests", "web_reference_screens"),
                                os.path.join(BUILD, "selfdoc"), input=b"", timeout=60).stdout)["glyphs"]
        first = self.open_page(page)
        self.assertEqual(self.driver.title, "A tour of selfdoc: the sample document")
        paste = ("const data = new DataTransfer(); data.setData('text/plain', arguments[0]);"
                 "document.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data}));")
        self.driver.execute_script(paste, "dropped")
        self.assertEqual(wait_idle(self.driver)["cells"], first["cells"])
        ActionChains(self.driver).scroll_by_amount(0, 100).perform()
        scrolled = wait_idle(self.driver)
        self.assertEqual(row_text(scrolled, 2, glyphs), row_text(first, 5, glyphs))
        send(self.driver, text("f"))
        wait_idle(self.driver)
        # Longer than the 15-stroke keyboard: the machine holds the rest until the field takes it.
        self.driver.execute_script(paste, "sample\r\x1bq and past fifteen")
        field = wait_idle(self.driver)
        self.assertIn("sampleq and past fifteen", row_text(field, field["rows"], glyphs))

    def test_the_licences_are_in_a_comment_at_the_top_and_behind_about_outside_the_screen(self):
        page = bind(SAMPLE, PAGE, self.path("guide.html"))
        with open(page, encoding="utf-8") as bound:
            source = bound.read()
        self.assertTrue(source.startswith("<!DOCTYPE html>\n<!--\nselfdoc "), source[:80])
        comment = source[len("<!DOCTYPE html>\n<!--\n"):source.index("\n-->")]
        for part in ("is free software under the zlib licence:", "Emscripten (the page's runtime",
                     "The Emscripten Authors", "musl, Emscripten's C library",
                     "Rich Felker", "Apache\nLicense v2.0 with LLVM Exceptions"):
            self.assertIn(part, comment)
        self.assertNotIn(MARKER.decode(), comment)

        for width, height in ((1000, 700), (800, 420), (640, 900)):
            self.open_page(page)
            self.driver.set_window_size(width, height)
            wait_idle(self.driver)
            summary = self.driver.find_element("css selector", "#about summary")
            self.assertEqual(summary.text, "About")
            box = self.driver.execute_script(
                "const a = arguments[0].getBoundingClientRect(),"
                " s = document.getElementById('screen').getBoundingClientRect();"
                "return [a.left < s.right && s.left < a.right && a.top < s.bottom && s.top < a.bottom,"
                " s.height, window.innerHeight];", summary)
            self.assertFalse(box[0], "the About link covers the screen at %dx%d: %s"
                             % (width, height, box))
            summary.click()
            shown = self.driver.find_element("css selector", "#about pre")
            self.assertTrue(shown.is_displayed())
            self.assertEqual(shown.get_attribute("textContent"), comment)
            # Closed again, a click on the screen (its text layer) gives the keys back to the
            # reader.
            summary.click()
            self.assertFalse(shown.is_displayed())
            self.driver.find_element("id", "text").click()
            before = wait_idle(self.driver)["cells"]
            send(self.driver, DOWN)
            self.assertNotEqual(wait_idle(self.driver)["cells"], before)
            self.driver.quit()
            self.driver = None

    def test_loading_makes_no_request_from_disk_or_from_a_web_server(self):
        page = bind(SAMPLE, PAGE, self.path("guide.html"))
        self.open_page(page, log_network=True)
        requests = [json.loads(entry["message"])["message"]
                    for entry in self.driver.get_log("performance")]
        urls = [m["params"]["request"]["url"] for m in requests
                if m["method"] == "Network.requestWillBeSent"]
        # What the browser loads for its own blank tab comes before the page is opened.
        page_url = "file://" + os.path.abspath(page)
        self.assertIn(page_url, urls)
        self.assertEqual(urls[urls.index(page_url):], [page_url])
        self.assertEqual([e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"], [])
        self.driver.quit()

        served = []

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(handler, *arguments, **options):
                super().__init__(*arguments, directory=self.folder, **options)

            def log_message(handler, *arguments):
                served.append(handler.path)

        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        try:
            self.driver = start_chromium()
            self.driver.get("http://127.0.0.1:%d/guide.html" % server.server_address[1])
            state = wait_idle(self.driver)
            self.assertNotEqual(set(state["cells"][0::2]), {32})
            time.sleep(0.5)
        finally:
            server.shutdown()
            server.server_close()
        self.assertEqual([p.split(" ")[1] for p in served if p.startswith("GET")] or served,
                         ["/guide.html"], served)


def start_phone():
    """Chromium as a phone: 390 x 844 CSS pixels at 3x, with touch and no keyboard."""
    options = webdriver.ChromeOptions()
    for argument in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--user-data-dir=" + tempfile.mkdtemp(prefix="selfdoc-phone-")):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_experimental_option("mobileEmulation", {
        "deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 3, "touch": True}})
    return webdriver.Chrome(options=options)


# A guide with two links labelled 1 (to body lines 20 and 30) and a menu.
TOUCH_DOCUMENT = ("#Touch guide\n"
                  "Contents: 1{link 20} first part, and 2{link 25}\n"
                  "plain line\n"
                  "Again 1{link 30} second one\n"
                  + "".join("Line %d of the touch guide\n" % n for n in range(5, 61)))


class OnAPhone(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="selfdoc-phone-")
        self.driver = None

    def tearDown(self):
        if self.driver:
            self.driver.quit()
        shutil.rmtree(self.folder, ignore_errors=True)

    def open(self, document=TOUCH_DOCUMENT):
        source = os.path.join(self.folder, "touch.txt")
        with open(source, "w", encoding="utf-8") as out:
            out.write(document)
        page = bind(source, PAGE, os.path.join(self.folder, "touch.html"))
        self.driver = start_phone()
        self.driver.get("file://" + page)
        wait_idle(self.driver)
        self.box = self.driver.execute_script(
            "const r = document.getElementById('screen').getBoundingClientRect();"
            "return {x: r.left, y: r.top, w: r.width / 80, h: r.height / selfdocVideo().rows};")

    def row(self, n):
        wait_idle(self.driver)
        return self.driver.execute_script(
            "return document.getElementById('text').children[arguments[0] - 1].textContent;", n)

    def touch(self, kind, x=None, y=None):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y}]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap_cell(self, row, col):
        x, y = self.box["x"] + (col - 0.5) * self.box["w"], self.box["y"] + (row - 0.5) * self.box["h"]
        self.touch("touchStart", x, y)
        self.touch("touchEnd")
        wait_idle(self.driver)

    def swipe(self, lines, seconds, steps=10):
        x, y = self.box["x"] + 100, self.box["y"] + 12 * self.box["h"]
        self.touch("touchStart", x, y)
        for step in range(1, steps + 1):
            self.touch("touchMove", x, y - lines * self.box["h"] * step / steps)
            time.sleep(seconds / steps)
        self.touch("touchEnd")
        wait_idle(self.driver)

    def press(self, label):
        button = next(b for b in self.driver.find_elements("css selector", "#bar button")
                      if b.text == label)
        button.click()
        wait_idle(self.driver)

    def test_swipes_move_lines_and_a_fast_one_a_page(self):
        self.open()
        self.assertTrue(self.row(2).startswith("Contents"))
        self.swipe(3.5, 0.5)
        self.assertEqual(self.row(2), "Line 5 of the touch guide")
        self.swipe(-3.5, 0.5)
        self.assertTrue(self.row(2).startswith("Contents"))
        # A flick over a few lines moves a page on (after the lines the finger travelled).
        self.swipe(3.5, 0, steps=3)
        top = self.row(2)
        self.assertTrue(top.startswith("Line "), top)
        self.assertGreaterEqual(int(top.split()[1]), 24, top)

    def test_a_tap_follows_the_link_tapped_even_where_two_end_in_the_same_digit(self):
        self.open()
        self.tap_cell(4, 7)  # the second 1
        self.assertEqual(self.row(2), "Line 31 of the touch guide")
        self.press("Home")
        self.tap_cell(2, 11)  # the first 1
        self.assertEqual(self.row(2), "Line 21 of the touch guide")
        self.press("Home")
        self.tap_cell(3, 3)  # no link: nothing moves
        self.assertTrue(self.row(2).startswith("Contents"))

    def test_the_bar_gives_the_keys_and_the_menu_key_asks_for_the_digit(self):
        self.open()
        bar = self.driver.execute_script(
            "const b = document.getElementById('bar').getBoundingClientRect();"
            "const s = document.getElementById('screen').getBoundingClientRect();"
            "return {hidden: document.getElementById('bar').hidden, top: b.top, bottom: s.bottom};")
        self.assertFalse(bar["hidden"])
        self.assertGreaterEqual(bar["top"], bar["bottom"], "the bar never covers the screen")
        self.press("PgDn")
        self.assertEqual(self.row(2), "Line 24 of the touch guide")
        self.press("Menu…")
        self.press("Alt-2")
        self.assertEqual(self.row(2), "Line 26 of the touch guide")
        self.press("End")
        self.assertEqual(self.row(24), "Line 60 of the touch guide")

    def test_find_through_the_soft_keyboards_field_and_esc_then_read_again(self):
        self.open()
        self.press("Find")
        self.assertEqual(self.driver.execute_script("return document.activeElement.id;"), "typing")
        typing = self.driver.find_element("id", "typing")
        typing.send_keys("line 33")
        typing.send_keys("\n")
        wait_idle(self.driver)
        rows = [self.row(n) for n in range(2, 25)]
        self.assertIn("Line 33 of the touch guide", rows)
        self.assertFalse(rows[0].startswith("Contents"))
        self.press("Esc")
        self.assertTrue(video(self.driver)["ended"])
        self.driver.find_element("id", "again").click()
        self.assertTrue(self.row(2).startswith("Contents"))

    def test_a_question_is_answered_with_a_tap(self):
        document = "pPrinted\n" + "".join("Line %d\n" % n for n in range(1, 30))
        self.open(document)
        self.press("Print")
        labels = [b.text for b in self.driver.find_elements("css selector", "#bar button")]
        self.assertIn("S", labels)
        self.assertIn("W", labels)
        self.press("Esc")
        self.assertIn("Esc", [b.text for b in self.driver.find_elements("css selector", "#bar button")])
        self.assertFalse(video(self.driver)["ended"])

    def test_a_keyboard_hides_the_bar(self):
        self.open()
        ActionChains(self.driver).send_keys(Keys.ARROW_DOWN).perform()
        wait_idle(self.driver)
        self.assertTrue(self.driver.execute_script("return document.getElementById('bar').hidden;"))


class BindingThePage(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="selfdoc-web-bind-")

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_show_extract_and_bind_work_on_the_page_with_one_marker(self):
        tool = os.path.join(BUILD, "selfdoc-bind")
        with open(PAGE, "rb") as shipped:
            self.assertEqual(shipped.read().count(MARKER), 1)
        shipped_text = run(tool, "--extract", os.path.join(BUILD, "selfdoc")).stdout
        self.assertEqual(run(tool, "--extract", PAGE).stdout, shipped_text)

        page = bind(SAMPLE, PAGE, os.path.join(self.folder, "guide.html"))
        reader = bind(SAMPLE, os.path.join(BUILD, "selfdoc"), os.path.join(self.folder, "guide"))
        with open(page, "rb") as bound, open(PAGE, "rb") as original:
            data, before = bound.read(), original.read()
        self.assertEqual(data.count(MARKER), 1)
        self.assertEqual(len(data), len(before))
        self.assertEqual(run(tool, "--extract", page).stdout, run(tool, "--extract", reader).stdout)
        show = run(tool, "--show", page)
        self.assertEqual(show.returncode, 0, show.stderr)
        fields = [line for line in show.stdout.decode().splitlines()
                  if not line.startswith("MarkerOffset")]
        linux_fields = [line for line in run(tool, "--show", reader).stdout.decode().splitlines()
                        if not line.startswith("MarkerOffset")]
        self.assertEqual(fields, linux_fields)
        self.assertFalse(os.stat(page).st_mode & 0o100, "a page is not made executable")

    def test_the_page_takes_the_language_the_author_gives(self):
        tool = os.path.join(BUILD, "selfdoc-bind")
        page = os.path.join(self.folder, "seite.html")
        result = run(tool, "--lang", "de-CH", "--viewer", PAGE, SAMPLE, page)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(page, encoding="utf-8") as bound:
            self.assertIn('<html lang="de-CH">', bound.read())
        # A reader that is no page has no language: said, and left out.
        reader = os.path.join(self.folder, "leser")
        result = run(tool, "--lang", "de", "--viewer", os.path.join(BUILD, "selfdoc"), SAMPLE, reader)
        self.assertEqual(result.returncode, 0)
        self.assertIn(b"--lang de is for a web page reader", result.stderr)

    def test_a_page_with_the_largest_document_stays_within_250_kb(self):
        # 9,999 bytes once bound: each line end becomes one CR.
        largest = os.path.join(self.folder, "largest.txt")
        with open(largest, "w", encoding="ascii") as out:
            out.write(("x" * 79 + "\n") * 124 + "x" * 78 + "\n")
        page = bind(largest, PAGE, os.path.join(self.folder, "largest.html"))
        show = run(os.path.join(BUILD, "selfdoc-bind"), "--show", page).stdout.decode()
        self.assertIn("TextLength: 9999\n", show)
        self.assertLessEqual(os.path.getsize(page), 250_000)

    def test_a_damaged_page_block_is_refused(self):
        with open(PAGE, "rb") as original:
            data = original.read()
        at = data.index(MARKER)
        damaged = os.path.join(self.folder, "damaged.html")
        with open(damaged, "wb") as out:
            out.write(data[:at - 4] + b"zz" + data[at - 2:])
        for mode in ("--show", "--extract"):
            result = run(os.path.join(BUILD, "selfdoc-bind"), mode, damaged)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn(b"not a whole block", result.stderr)


def main():
    global PAGE, BUILD
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--build", required=True)
    arguments, rest = parser.parse_known_args()
    PAGE, BUILD = os.path.abspath(arguments.page), os.path.abspath(arguments.build)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
