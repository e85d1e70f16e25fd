#!/usr/bin/env python3
"""Times the whole `shopwise-cli calc FILE --json` process against Python's configparser merely
parsing the same 10,000-section object file, and prints both times and their ratio.

Usage: bench/cli_vs_configparser.py BUILD_DIR"""
import configparser
import os
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
cli = os.path.join(build, "tools", "shopwise-cli", "shopwise-cli")
writer = os.path.join(build, "bench", "bench_objectfiles")

with tempfile.TemporaryDirectory() as folder:
    path = os.path.join(folder, "tenancy-10000.edacc")
    subprocess.run([writer, "--write-file", "10000", path], check=True)
    with open(path, "rb") as f:
        sections = f.read().count(b"\r\n[")

    def parse():
        parser = configparser.RawConfigParser(strict=False, interpolation=None)
        parser.optionxform = str
        parser.read(path, encoding="cp1252")
        return parser

    def run_cli():
        subprocess.run([cli, "calc", path, "--json"], check=True, stdout=subprocess.DEVNULL)

    def best_of(runs, work):
        times = []
        for _ in range(runs):
            start = time.perf_counter()
            work()
            times.append(time.perf_counter() - start)
        return min(times)

    python_time = best_of(3, parse)
    cli_time = best_of(10, run_cli)
    print(f"file: {sections} sections, {os.path.getsize(path)} bytes")
    print(f"configparser parsing:            {python_time * 1000:8.1f} ms")
    print(f"shopwise-cli calc --json process: {cli_time * 1000:8.1f} ms")
    print(f"shopwise-cli is {python_time / cli_time:.1f} times faster (needs at least 25)")
