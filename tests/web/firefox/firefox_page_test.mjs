// The web page reader in a second engine: Debian's Firefox ESR, driven over WebDriver BiDi by
// puppeteer-core (no browser download). The same keys as the Chromium tests, each screen compared
// cell by cell with the Linux reader's on the same document and keys.
//
//   node firefox_page_test.mjs --page build-web/selfdoc.html --build build --source . [--firefox PATH]
// (run from a folder where `npm ci` has installed package.json's puppeteer-core).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import puppeteer from "puppeteer-core";

const options = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, word, i, words) =>
    word.startsWith("--") ? [...pairs, [word.slice(2), words[i + 1]]] : pairs, []));
const PAGE = path.resolve(options.page);
const BUILD = path.resolve(options.build);
const FIREFOX = options.firefox || "/usr/bin/firefox-esr";
const ROOT = path.resolve(options.source);
const SAMPLE = path.join(ROOT, "docs", "selfdoc-sample.txt");
const folder = fs.mkdtempSync(path.join(os.tmpdir(), "selfdoc-firefox-"));
let browser;

function bind(document, viewer, output) {
  execFileSync(path.join(BUILD, "selfdoc-bind"), ["--force", "--viewer", viewer, document, output]);
  return output;
}

// Each step: what the page is sent and what the Linux reader's terminal is sent (a terminfo key
// or text as hex), as the Chromium tests have them.
const key = (name, capability, modifier) => ({ key: name, modifier, pty: "key " + capability });
const text = (characters, modifier) => ({
  text: characters, modifier,
  pty: "text " + Buffer.from((modifier === "Alt" ? "\x1b" : "") + characters, "latin1").toString("hex"),
});
const DOWN = key("ArrowDown", "kcud1"), UP = key("ArrowUp", "kcuu1");
const PGDN = key("PageDown", "knp"), PGUP = key("PageUp", "kpp");
const HOME = key("Home", "khome"), END = key("End", "kend"), F1 = key("F1", "kf1");
const ENTER = { key: "Enter", pty: "text 0d" }, ESC = { key: "Escape", pty: "text 1b" };
const CTRL_PGDN = key("PageDown", "kNXT5", "Control"), CTRL_PGUP = key("PageUp", "kPRV5", "Control");
const BACKSPACE = key("Backspace", "kbs");

async function send(page, step) {
  if (step.modifier) await page.keyboard.down(step.modifier);
  if (step.key) await page.keyboard.press(step.key);
  else for (const ch of step.text) await page.keyboard.press(ch);
  if (step.modifier) await page.keyboard.up(step.modifier);
}

function referenceScreens(reader, steps, argumentsOfReader = []) {
  const script = steps.map(step => step.pty + "\n").join("");
  const output = execFileSync(path.join(BUILD, "tests", "web_reference_screens"),
                              [reader, ...argumentsOfReader], { input: script, cwd: folder });
  return JSON.parse(output);
}

// The terminal palette index the Linux reader uses for a PC colour.
const paletteIndex = c => ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2) | (c & 8);

function screenDifference(state, reference, glyphs) {
  const differences = [];
  reference.forEach(([glyph, fg, bg], i) => {
    const ch = state.cells[2 * i], attr = state.cells[2 * i + 1];
    const shown = glyphs[ch], blank = shown === 0 || shown === 32;
    const same = blank === (glyph === 0 || glyph === 32) && (blank || shown === glyph) &&
                 bg === paletteIndex(attr >> 4) && (blank || fg === paletteIndex(attr & 15));
    if (!same && differences.length < 8)
      differences.push(`row ${Math.floor(i / 80) + 1} column ${i % 80 + 1}: page ${shown}/${attr}, Linux ${glyph} ${fg}/${bg}`);
  });
  return differences.join("\n");
}

async function idle(page) {
  await page.waitForFunction(() => window.selfdocVideo && window.selfdocVideo().idle,
                             { timeout: 20000, polling: 20 });
  return page.evaluate(() => window.selfdocVideo());
}

async function open(url) {
  const page = await browser.newPage();
  await page.goto(url);
  return { page, state: await idle(page) };
}

before(async () => {
  browser = await puppeteer.launch({ browser: "firefox", executablePath: FIREFOX, headless: true,
                                     protocol: "webDriverBiDi" });
});

after(async () => {
  if (browser) await browser.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

test("the screens equal the Linux reader's for moves, links, menu picks, find and help", async () => {
  const steps = [DOWN, DOWN, PGDN, PGDN, UP, PGUP, END, HOME, CTRL_PGDN, CTRL_PGUP,
                 text("1"), HOME, text("2", "Alt"), text("0", "Alt"), text("3", "Alt"),
                 HOME, text("f"), text("link"), ENTER, text("r"), text("r"), F1, text(" "),
                 text("f"), text("x"), BACKSPACE, text("menu"), ESC];
  const page = bind(SAMPLE, PAGE, path.join(folder, "guide.html"));
  const reader = bind(SAMPLE, path.join(BUILD, "selfdoc"), path.join(folder, "guide"));
  const reference = referenceScreens(reader, steps);
  const opened = await open("file://" + page);
  assert.equal(screenDifference(opened.state, reference.screens[0], reference.glyphs), "", "first frame");
  for (const [n, step] of steps.entries()) {
    await send(opened.page, step);
    const state = await idle(opened.page);
    if (state.ended) break;
    assert.equal(screenDifference(state, reference.screens[n + 1], reference.glyphs), "",
                 `after step ${n + 1} (${step.pty})`);
  }
  await opened.page.close();
});

test("the address gives the colour scheme, and a bad one the command line's message", async () => {
  const page = bind(SAMPLE, PAGE, path.join(folder, "guide.html"));
  const reader = bind(SAMPLE, path.join(BUILD, "selfdoc"), path.join(folder, "guide"));
  const reference = referenceScreens(reader, [], ["7"]);
  const good = await open("file://" + page + "?7");
  assert.equal(screenDifference(good.state, reference.screens[0], reference.glyphs), "");
  await good.page.close();
  const bad = await open("file://" + page + "#19");
  assert.ok(bad.state.ended);
  assert.equal(await bad.page.evaluate(() => document.getElementById("message-text").textContent),
               "Valid colours 0..18");
  await bad.page.close();
});

test("the browser keeps the keys the reader does not use", async () => {
  const opened = await open("file://" + bind(SAMPLE, PAGE, path.join(folder, "guide.html")));
  const prevented = await opened.page.evaluate(() => {
    const cases = {
      "Tab": { key: "Tab", code: "Tab" },
      "Alt-Left": { key: "ArrowLeft", code: "ArrowLeft", altKey: true },
      "F6": { key: "F6", code: "F6" },
      "Alt-F": { key: "f", code: "KeyF", altKey: true },
      "Down": { key: "ArrowDown", code: "ArrowDown" },
    };
    const result = {};
    for (const [name, fields] of Object.entries(cases)) {
      const event = new KeyboardEvent("keydown", { cancelable: true, bubbles: true, ...fields });
      document.getElementById("screen").dispatchEvent(event);
      result[name] = event.defaultPrevented;
    }
    const wheel = new WheelEvent("wheel", { cancelable: true, bubbles: true, deltaY: 100, ctrlKey: true });
    document.dispatchEvent(wheel);
    result["Ctrl-wheel"] = wheel.defaultPrevented;
    return result;
  });
  assert.deepEqual(prevented, { "Tab": false, "Alt-Left": false, "F6": false, "Alt-F": false,
                                "Down": true, "Ctrl-wheel": false });
  await opened.page.close();
});
