#!/usr/bin/env python3
"""Runs clang-tidy over the host's own sources (host/src) as compiled in a build's
compile_commands.json, each file once, in parallel. Fails when clang-tidy reports anything.

usage: run_clang_tidy.py CLANG_TIDY BUILD_DIR SOURCE_DIR JOBS
"""
import concurrent.futures
import json
import os
import subprocess
import sys


def main() -> int:
    clang_tidy, build_dir, source_dir, jobs = sys.argv[1:5]
    build_dir, source_dir = os.path.abspath(build_dir), os.path.abspath(source_dir)
    src = os.path.join(source_dir, "host", "src") + os.sep
    shim = os.path.join(source_dir, "host", "tests", "lint", "clang14")
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    files = sorted({os.path.normpath(os.path.join(e["directory"], e["file"]))
                    for e in entries
                    if os.path.normpath(os.path.join(e["directory"], e["file"])).startswith(src)})
    if not files:
        print("run_clang_tidy: no host/src file in the compile database", file=sys.stderr)
        return 1

    def tidy(path: str):
        run = subprocess.run(
            [clang_tidy, "-p", build_dir, "--quiet", f"--extra-arg=-isystem{shim}", path],
            capture_output=True, text=True)
        # clang-tidy prints the count of suppressed system-header warnings on stderr; findings
        # and compiler errors come on stdout.
        return path, run.returncode, run.stdout

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(int(jobs)) as pool:
        for path, code, out in pool.map(tidy, files):
            if code != 0 or out.strip():
                failed += 1
                print(f"---- {os.path.relpath(path, source_dir)}")
                print(out, end="")
    print(f"run_clang_tidy: {len(files)} files, {failed} with findings")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
