#!/usr/bin/env python3
"""Runs the tests of the given labels once more, each with a fresh empty home of its own and
no XDG folders set, and fails if any of them leaves something in that home.

  home_untouched.py CTEST BUILD_DIR LABEL...

Each test gets the environment CTest gives it (its ENVIRONMENT property over this one) in its
working directory, so a test that keeps its files in a scratch folder of its own passes and one
that writes into the user's home (Qt's QtProject.conf, a cache) is named with what it left.
Whether a test itself passes is the suite's business, not this check's.
"""
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SELF = "home_untouched"


def prop(test, name, default=None):
    for p in test.get("properties", []):
        if p["name"] == name:
            return p["value"]
    return default


def leftovers(home):
    found = []
    for root, dirs, files in os.walk(home):
        found += [os.path.relpath(os.path.join(root, n), home) for n in dirs + files]
    return sorted(found)


def run(test, base_env, scratch):
    home = tempfile.mkdtemp(prefix="home-", dir=scratch)
    env = dict(base_env, HOME=home)
    for item in prop(test, "ENVIRONMENT", []):
        key, _, value = item.partition("=")
        env[key] = value
    timeout = prop(test, "TIMEOUT", 300)
    try:
        subprocess.run(test["command"], cwd=prop(test, "WORKING_DIRECTORY"), env=env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=timeout)
    except subprocess.TimeoutExpired:
        pass
    return test["name"], env["HOME"], leftovers(home)


def main():
    ctest, build, labels = sys.argv[1], sys.argv[2], set(sys.argv[3:])
    listing = json.loads(subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                                        check=True, capture_output=True, text=True).stdout)
    tests = [t for t in listing["tests"]
             if t["name"] != SELF and labels & set(prop(t, "LABELS", [])) and
             not prop(t, "DISABLED", False)]
    if not tests:
        print("FAIL: no tests with labels " + ", ".join(sorted(labels)))
        return 1

    base_env = {k: v for k, v in os.environ.items()
                if not k.startswith("XDG_") or k == "XDG_RUNTIME_DIR"}
    scratch = tempfile.mkdtemp(prefix="lumidrop-homes-")
    started = time.time()
    try:
        with concurrent.futures.ThreadPoolExecutor(max(2, (os.cpu_count() or 2) // 2)) as pool:
            results = list(pool.map(lambda t: run(t, base_env, scratch), tests))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    failed = False
    for name, home, left in results:
        if left:
            failed = True
            print("FAIL: %s wrote into its home: %s" % (name, ", ".join(left[:10])))
    # The chooser does save its custom colours: in a scratch home the suite gave the test.
    saved = [t["name"] for t in tests
             for item in prop(t, "ENVIRONMENT", []) if item.startswith("XDG_CONFIG_HOME=")
             if os.path.exists(os.path.join(item.partition("=")[2], "QtProject.conf")) and
             os.path.getmtime(os.path.join(item.partition("=")[2], "QtProject.conf")) >= started]
    if not saved:
        failed = True
        print("FAIL: no test's scratch home received the chooser's QtProject.conf")
    print("%d tests run with a fresh home; %s; the chooser's colours went to the scratch "
          "home of %s" % (len(tests), "some wrote into it" if failed else "every home stayed empty",
                          ", ".join(saved) or "none"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
