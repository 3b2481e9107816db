"""Every CTest test of a build runs marked unattended (QUILLORY_UNATTENDED=1),
so that no dialog of a program a test starts waits for a person, whatever
display the test sees: reads `ctest --show-only=json-v1` and names the tests
whose environment lacks it.

    python3 every_test_unattended.py CTEST BUILD_DIR
"""
import json
import subprocess
import sys

SETTING = "QUILLORY_UNATTENDED=1"


def environment(test):
    for prop in test.get("properties", []):
        if prop["name"] == "ENVIRONMENT":
            return prop["value"]
    return []


def main():
    ctest, build = sys.argv[1], sys.argv[2]
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    tests = json.loads(listing)["tests"]
    missing = [t["name"] for t in tests if SETTING not in environment(t)]
    if not tests or missing:
        print("without %s: %s" % (SETTING, ", ".join(missing) or "(no tests listed)"))
        return 1
    print("%d tests, each with %s" % (len(tests), SETTING))
    return 0


if __name__ == "__main__":
    sys.exit(main())
