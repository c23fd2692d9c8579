#!/usr/bin/env python3
"""Every unit of the checked build must compile on its own.

The checked build compiles each unit alone, but with a precompiled header of
standard (and test framework) headers in front of it. A unit that reaches all
of that header's contents through its own includes compiles the same without
it; this script finds the others from the compiler's dependency lists and
compiles each of them alone, without the precompiled header, syntax only.

Usage: unitcheck.py BUILD_DIR [JOBS]
"""
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

build = os.path.abspath(sys.argv[1])
jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count() or 1
commands = json.load(open(os.path.join(build, "compile_commands.json")))

PCH_FLAG = re.compile(r"-Winvalid-pch\s+-include\s+(\S+)")


def pch_headers(pch):
    """The headers a generated precompiled header includes, as written."""
    return re.findall(r'^#include [<"]([^>"]+)[>"]', open(pch).read(), re.M)


def dependencies(text):
    """Paths of a make rule as the compiler writes it (-M)."""
    text = text.replace("\\\n", " ")
    return {os.path.realpath(p) for p in text.split(":", 1)[1].split()} if ":" in text else set()


def closure(command, header):
    """The header's own path and every file it includes, under a unit's flags."""
    args = shlex.split(command)
    flags = [a for i, a in enumerate(args[1:], 1)
             if a.startswith(("-I", "-D", "-std", "-isystem")) or args[i - 1] in ("-isystem",)]
    out = subprocess.run([args[0], *flags, "-M", "-x", "c++", "-"], input=f"#include <{header}>\n",
                         capture_output=True, text=True, check=True).stdout
    deps = dependencies(out)
    own = [p for p in deps if p.endswith("/" + header)]
    return (own[0] if own else None), deps


# What ninja recorded of each object's includes.
recorded = {}
out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True, check=True).stdout
current = None
for line in out.splitlines():
    if line and not line[0].isspace():
        current = os.path.realpath(os.path.join(build, line.split(":", 1)[0]))
        recorded[current] = set()
    elif line.strip() and current:
        recorded[current].add(os.path.realpath(os.path.join(build, line.strip())))

closures = {}
alone = []
checked = 0
for entry in commands:
    command = entry["command"]
    m = PCH_FLAG.search(command)
    if not m or entry["file"].endswith("pch.cpp"):
        continue
    pch = m.group(1)
    obj = os.path.realpath(os.path.join(entry["directory"], re.search(r"-o (\S+)", command).group(1)))
    if obj not in recorded:
        sys.exit(f"unitcheck: {obj} has no recorded dependencies: build first")
    checked += 1
    if pch not in closures:
        closures[pch] = [closure(command, h) for h in pch_headers(pch)]
    reached = set(recorded[obj])
    for own, deps in closures[pch]:
        if own in reached:
            reached |= deps
    if any(own not in reached for own, _ in closures[pch]):
        alone.append(entry)


def compile_alone(entry):
    command = PCH_FLAG.sub("", entry["command"])
    command = re.sub(r"-o \S+", "", command).replace(" -c ", " -fsyntax-only ")
    p = subprocess.run(command, shell=True, cwd=entry["directory"], capture_output=True, text=True)
    return entry["file"], p.returncode, p.stderr


failed = 0
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    for file, code, err in pool.map(compile_alone, alone):
        if code:
            failed += 1
            print(f"FAILED: {file} compiles only with the precompiled header in front of it:\n{err}",
                  file=sys.stderr)
print(f"unitcheck: {checked} units, {len(alone)} compiled again alone without the precompiled header, "
      f"{failed} failed")
sys.exit(1 if failed else 0)
