#!/usr/bin/python3
"""The web page reader's figures in headless Chromium, beside the Linux reader's:

    web_bench.py --page build-web/selfdoc.html --build build [--rounds N]

the page's size (as built, and bound with the sample document), the time from navigation start
to its first frame (drawn: the page's own marker; on screen: a task queued from the next animation
frame; and the paint timing's first paint), the time from a key's event to the end of its frame's
drawing (median of line downs), and the CPU the browser uses while the page sits idle, against a
blank page in the same browser. Beside them stands a plain static page of the same text (the
document's shown text in a <pre>), opened in the same window: its size and its first paint. Each
page is opened once before it is timed, so that the browser's own first-load costs fall on
neither. The Linux reader's figures come from selfdoc_bench (--no-tools, one round). Speed never
makes it fail.
"""
import argparse
import html
import os
import shutil
import statistics
import subprocess
import sys
import re
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "web"))
import web_page_test as harness  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

IDLE_SECONDS = 3
LINE_DOWNS = 60
LOADS = 5
LINUX_BENCH_S = 900


def process_tree(root):
    """The pids of `root` and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except OSError:
            continue
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def cpu_ms(pids):
    ticks = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            ticks += int(fields[11]) + int(fields[12])
        except OSError:
            continue
    return ticks * 1000.0 / os.sysconf("SC_CLK_TCK")


def idle_cpu(driver):
    pids = process_tree(driver.service.process.pid)
    before = cpu_ms(pids)
    time.sleep(IDLE_SECONDS)
    return cpu_ms(pids) - before


def shown_text(document):
    """The document's text as a reader sees it: its lines without the markup in braces."""
    with open(document, encoding="utf-8") as source:
        text = source.read()
    lines = text.split("\n")
    if lines and lines[0][:1] in "#fp":
        lines[0] = lines[0][1:]  # the header line's mark
    return re.sub(r"\{[^{}\n]*\}", "", "\n".join(lines))


def write_static_page(document, output):
    """A plain page of the document's shown text, with the reader page's colours."""
    with open(output, "w", encoding="utf-8") as page:
        page.write('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
                   '<meta name="viewport" content="width=device-width, initial-scale=1">\n'
                   "<title>static</title>\n<style>body { margin: 0; background: #0000aa; color: #aaa; }"
                   ' pre { font: 16px/1.2 "DejaVu Sans Mono", monospace; }</style>\n</head>\n<body>\n<pre>'
                   + html.escape(shown_text(document)) + "</pre>\n</body>\n</html>\n")
    return output


def paint_ms(driver, name):
    """A paint timing entry of the page (ms from navigation start), None if it has none."""
    for _ in range(100):
        found = driver.execute_script(
            "const e = performance.getEntriesByName(arguments[0]); return e.length ? e[0].startTime : null;",
            name)
        if found is not None:
            return found
        time.sleep(0.02)
    return None


def open_page(driver, page, reader=False):
    """Opens the page from about:blank; the reader's state once it waits for input."""
    driver.get("about:blank")
    driver.get("file://" + page)
    return harness.wait_idle(driver) if reader else None


def measure_round(page, static):
    """One browser: its idle CPU on a blank page, then the static page's first paint and the
    reader's first frame, each page opened once first (the browser's own first-load costs fall
    there) and then LOADS times alternately; then the reader's keys and its idle CPU."""
    driver = harness.start_chromium()
    try:
        driver.get("about:blank")
        time.sleep(2)  # the browser's own start-up settles first
        blank_idle = idle_cpu(driver)
        open_page(driver, static)
        open_page(driver, page, reader=True)
        paints, contentful, frames, painted, reader_paints = [], [], [], [], []
        for _ in range(LOADS):
            open_page(driver, static)
            paints.append(paint_ms(driver, "first-paint"))
            contentful.append(paint_ms(driver, "first-contentful-paint"))
            state = open_page(driver, page, reader=True)
            frames.append(state["firstFrameMs"])
            for _ in range(100):
                if state.get("firstFramePaintedMs") is not None:
                    break
                time.sleep(0.01)
                state = harness.video(driver)
            painted.append(state.get("firstFramePaintedMs"))
            reader_paints.append(paint_ms(driver, "first-paint"))
        for _ in range(LINE_DOWNS):
            harness.send(driver, {"web": Keys.ARROW_DOWN})
            harness.wait_idle(driver)
        latencies = harness.video(driver)["keyLatenciesMs"]
        time.sleep(0.5)
        page_idle = idle_cpu(driver)
        return {"frame": median(frames), "painted": median(painted), "key": median(latencies),
                "idle": page_idle, "blank idle": blank_idle, "paint": median(paints),
                "reader paint": median(reader_paints),
                "contentful": median(contentful)}
    finally:
        driver.quit()


def linux_figures(build):
    bench = os.path.join(build, "bench", "selfdoc_bench")
    if not os.path.exists(bench):
        return {}
    try:
        result = subprocess.run([bench, "--rounds", "1", "--no-tools"], capture_output=True, text=True,
                                timeout=LINUX_BENCH_S)
    except subprocess.TimeoutExpired:
        print("selfdoc_bench took more than %d s: no Linux figures" % LINUX_BENCH_S)
        return {}
    if result.returncode != 0:
        print("selfdoc_bench failed: " + result.stderr.strip()[-500:])
    figures = {}
    for line in result.stdout.splitlines():
        columns = [c for c in line.strip().split("  ") if c.strip()]
        if len(columns) >= 2 and columns[0].startswith(("first frame", "latency", "CPU idle")):
            figures.setdefault(columns[0].strip(), columns[1].strip())
    return figures


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else float("nan")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--rounds", type=int, default=3)
    arguments = parser.parse_args()
    harness.PAGE, harness.BUILD = os.path.abspath(arguments.page), os.path.abspath(arguments.build)
    folder = tempfile.mkdtemp(prefix="selfdoc-web-bench-")
    try:
        bound = harness.bind(harness.SAMPLE, harness.PAGE, os.path.join(folder, "sample.html"))
        static = write_static_page(harness.SAMPLE, os.path.join(folder, "static.html"))
        reader = os.path.join(harness.BUILD, "selfdoc")
        rounds = [measure_round(bound, static) for _ in range(arguments.rounds)]

        def figure(name):
            return median(r[name] for r in rounds)

        row = "%-46s %12s %12s  %s"
        print(row % ("web page reader (medians, %d rounds)" % arguments.rounds, "reader", "static page",
                     "goal"))
        print(row % ("size as built (bytes)", os.path.getsize(harness.PAGE), "", ""))
        print(row % ("size with the sample document (bytes)", os.path.getsize(bound), os.path.getsize(static),
                     "at most 250000"))
        print(row % ("first frame drawn (ms)", "%.1f" % figure("frame"), "", ""))
        print(row % ("first frame on screen / first paint (ms)", "%.1f" % figure("painted"),
                     "%.1f" % figure("paint"), "at most %.1f" % (figure("paint") + 10)))
        print(row % ("first paint, paint timing (ms)", "%.1f" % figure("reader paint"), "%.1f" % figure("paint"),
                     "at most %.1f" % (figure("paint") + 10)))
        print(row % ("first contentful paint (ms)", "", "%.1f" % figure("contentful"), ""))
        print(row % ("key to its frame drawn, line down (ms)", "%.2f" % figure("key"), "", "at most 2"))
        print(row % ("browser CPU, idle %d s (ms; static: blank page)" % IDLE_SECONDS, "%.1f" % figure("idle"),
                     "%.1f" % figure("blank idle"), "no more than the blank page"))
        print()
        print("Linux reader (selfdoc_bench --rounds 1 --no-tools, 80x25 pseudo-terminal); its size %d bytes"
              % os.path.getsize(reader))
        for name, value in linux_figures(harness.BUILD).items():
            print("%-44s %12s" % (name, value))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
