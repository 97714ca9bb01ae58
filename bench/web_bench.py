#!/usr/bin/python3
"""The web page reader's figures in headless Chromium, beside the Linux reader's:

    web_bench.py --page build-web/selfdoc.html --build build [--rounds N]

the page's size (as built, and bound with the sample document), the time from opening it to its
first frame, the time from a key's event to the end of its frame (median of line downs), and the
CPU the browser uses while the page sits idle, against a blank page in the same browser. The
Linux reader's figures come from selfdoc_bench (--no-tools, one round). Speed never makes it fail.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "web"))
import web_page_test as harness  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

IDLE_SECONDS = 3
LINE_DOWNS = 60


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


def measure_page(page):
    driver = harness.start_chromium()
    try:
        driver.get("about:blank")
        time.sleep(2)  # the browser's own start-up settles first
        blank_idle = idle_cpu(driver)
        driver.get("file://" + page)
        state = harness.wait_idle(driver)
        first_frame = state["firstFrameMs"]
        for _ in range(LINE_DOWNS):
            harness.send(driver, {"web": Keys.ARROW_DOWN})
            harness.wait_idle(driver)
        latencies = harness.video(driver)["keyLatenciesMs"]
        time.sleep(0.5)
        page_idle = idle_cpu(driver)
        return first_frame, statistics.median(latencies), page_idle, blank_idle
    finally:
        driver.quit()


def linux_figures(build):
    bench = os.path.join(build, "bench", "selfdoc_bench")
    if not os.path.exists(bench):
        return {}
    result = subprocess.run([bench, "--rounds", "1", "--no-tools"], capture_output=True, text=True)
    figures = {}
    for line in result.stdout.splitlines():
        columns = [c for c in line.strip().split("  ") if c.strip()]
        if len(columns) >= 2 and columns[0].startswith(("first frame", "latency", "CPU idle")):
            figures.setdefault(columns[0].strip(), columns[1].strip())
    return figures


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
        reader = os.path.join(harness.BUILD, "selfdoc")
        rounds = [measure_page(bound) for _ in range(arguments.rounds)]
        print("%-40s %14s" % ("web page reader", "median"))
        print("%-40s %14d" % ("size as built (bytes)", os.path.getsize(harness.PAGE)))
        print("%-40s %14d" % ("size with the sample document (bytes)", os.path.getsize(bound)))
        print("%-40s %14d" % ("Linux reader's size (bytes)", os.path.getsize(reader)))
        names = ["first frame from opening (ms)", "key to its frame, line down (ms)",
                 "browser CPU, page idle %d s (ms)" % IDLE_SECONDS,
                 "browser CPU, blank page idle %d s (ms)" % IDLE_SECONDS]
        for i, name in enumerate(names):
            print("%-40s %14.1f" % (name, statistics.median(r[i] for r in rounds)))
        print()
        print("Linux reader (selfdoc_bench --rounds 1 --no-tools, 80x25 pseudo-terminal)")
        for name, value in linux_figures(harness.BUILD).items():
            print("%-40s %14s" % (name, value))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
