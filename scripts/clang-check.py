#!/usr/bin/env python3
"""Compiles the sources of a built CMake folder once more with clang, for its
diagnostics only (-fsyntax-only): the libraries, programs, test support and
simulated scale stay warning-free under both compilers without a second full
build (test drivers and benchmarks are gcc's alone). Generated sources (moc)
come from the folder's own build, so run it after that build."""
import hashlib
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

# gcc's own options that clang does not take.
GCC_ONLY = {"-mno-direct-extern-access", "-fno-fat-lto-objects", "-Winvalid-pch"}


def plain_prefix_header(header, scratch):
    """A copy of a target's prefix header away from gcc's .gch, which clang
    would try to load and refuse; clang's own .pch of it goes beside it."""
    return os.path.join(scratch, hashlib.sha1(header.encode()).hexdigest() + ".hxx")


def is_unity_batch(entry):
    return "/Unity/unity_" in entry["file"]


def clang_command(entry, compiler, scratch):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    # The gcc-only -Wno-... options of the build are no news to clang.
    out = [compiler, "-fsyntax-only", "-Wno-unknown-warning-option"]
    i = 1
    while i < len(args):
        arg = args[i]
        i += 1
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            i += 1
            continue
        if arg in ("-c", "-MD", "-MMD") or arg in GCC_ONLY:
            continue
        out.append(arg)
        if arg == "-include" and i < len(args):
            header = args[i]
            i += 1
            out.append(plain_prefix_header(header, scratch) if header.endswith("cmake_pch.hxx") else header)
    return out


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: clang-check.py <build folder> [jobs]")
    build = sys.argv[1]
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count()
    compiler = os.environ.get("TZ_CLANG", "clang++-14")
    with open(os.path.join(build, "compile_commands.json")) as f:
        # The precompiled headers' own sources are checked through the files
        # that use them; what the build generates (moc, resources) is not ours.
        # Test drivers and benchmarks are built by gcc alone and take most of
        # clang's time (the test framework's templates), so the pass covers
        # what ships and what the tests share: the libraries, the programs,
        # the test support and the simulated scale.
        # A library compiled in batches (unity build) is checked through its
        # batch files, which the build generates but which only include ours.
        generated = os.path.realpath(build) + os.sep
        entries = [e for e in json.load(f)
                   if e["file"].endswith((".cpp", ".cc", ".cxx")) and not e["file"].endswith("cmake_pch.hxx.cxx")
                   and (not os.path.realpath(e["file"]).startswith(generated) or is_unity_batch(e))
                   and not e["file"].endswith("Test.cpp") and "/bench/" not in e["file"]
                   and not (is_unity_batch(e) and os.path.relpath(os.path.realpath(e["file"]), generated)
                            .startswith(("tests" + os.sep, "bench" + os.sep)))]

    scratch = tempfile.mkdtemp(prefix="clang-check-")
    failed = 0
    try:
        commands = [(entry, clang_command(entry, compiler, scratch)) for entry in entries]

        def check(job):
            entry, command = job
            run = subprocess.run(command, cwd=entry["directory"], capture_output=True, text=True)
            return entry["file"], run.returncode, run.stdout + run.stderr

        # Each target's prefix header is parsed once, into a clang .pch made
        # with the flags of the first source that uses it (a target's sources
        # share their flags); most of the time goes to Qt's headers otherwise.
        headers = {}
        for entry, command in commands:
            for i, arg in enumerate(command[:-1]):
                if arg == "-include" and command[i + 1].startswith(scratch) and command[i + 1] not in headers:
                    original = next(a for a in (entry["arguments"] if "arguments" in entry
                                                else shlex.split(entry["command"])) if a.endswith("cmake_pch.hxx"))
                    shutil.copyfile(original, command[i + 1])
                    flags = [a for a in command[:i] + command[i + 2:] if a not in (entry["file"], "-fsyntax-only")]
                    headers[command[i + 1]] = (entry["directory"],
                                               # CMake's prefix header marks itself a system header.
                                               flags + ["-Wno-pragma-system-header-outside-header",
                                                        "-x", "c++-header", command[i + 1],
                                                        "-o", command[i + 1] + ".pch"])

        def precompile(item):
            header, (directory, command) = item
            run = subprocess.run(command, cwd=directory, capture_output=True, text=True)
            return header, run.returncode, run.stdout + run.stderr

        with ThreadPoolExecutor(max_workers=jobs) as pool:
            for header, code, text in pool.map(precompile, headers.items()):
                if code != 0 or text.strip():
                    sys.stderr.write(f"--- prefix header {header}\n{text}")
                if code != 0:
                    # The sources then read the header itself.
                    failed += 1
                    if os.path.exists(header + ".pch"):
                        os.remove(header + ".pch")

        # Sources of one folder that compile alike are checked in batches of
        # up to eight, each batch one translation unit including them: Qt's
        # and the library's templates are then instantiated once per batch,
        # which takes about half off the pass. A batch that says anything
        # (file-local names of two sources meeting, or a real finding) is
        # checked again file by file, and only those answers count.
        batches = {}
        for entry, command in commands:
            source = entry["file"]
            # A unity batch is a batch already.
            folder = source if is_unity_batch(entry) else os.path.dirname(os.path.realpath(source))
            key = (entry["directory"], folder, tuple(a if a != source else "<source>" for a in command))
            group = batches.setdefault(key, [[]])
            if len(group[-1]) == 8:
                group.append([])
            group[-1].append((entry, command))
        jobs_list = []
        for (directory, folder, key_command), groups in batches.items():
            for number, members in enumerate(groups):
                if len(members) == 1:
                    jobs_list.append(members)
                    continue
                batch = os.path.join(scratch, hashlib.sha1(
                    (directory + folder + str(number) + repr(key_command)).encode()).hexdigest() + ".cpp")
                with open(batch, "w") as f:
                    for entry, _ in members:
                        path = entry["file"] if os.path.isabs(entry["file"]) else os.path.join(directory, entry["file"])
                        f.write(f'#include "{path}"\n')
                jobs_list.append(members + [(dict(members[0][0], file=batch),
                                             [a if a != members[0][0]["file"] else batch for a in members[0][1]])])

        def check_batch(members):
            if len(members) == 1:
                return [check(members[0])]
            name, code, text = check(members[-1])
            if code == 0 and not text.strip():
                return [(entry["file"], 0, "") for entry, _ in members[:-1]]
            return [check(member) for member in members[:-1]]

        with ThreadPoolExecutor(max_workers=jobs) as pool:
            for results in pool.map(check_batch, jobs_list):
                for name, code, text in results:
                    if code != 0 or text.strip():
                        failed += code != 0
                        sys.stderr.write(f"--- {name}\n{text}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"clang checked {len(entries)} sources: {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
