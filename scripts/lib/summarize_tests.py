"""Prints `N passed, N failed` over every test case of a run.

A CTest test that wrote a GoogleTest report counts as its cases; any other
CTest test (fixtures, scripts) counts as one case. A CTest failure that its
report does not explain (a crash, a test that did not run) counts as one more
failure."""
import pathlib
import sys
import xml.etree.ElementTree as ET

passed = failed = 0
for folder in map(pathlib.Path, sys.argv[1:]):
    ctest_report = folder / "ctest.xml"
    if not ctest_report.exists():
        print(f"{folder}: no test report (build failed?)")
        failed += 1
        continue
    for case in ET.parse(ctest_report).getroot().iter("testcase"):
        name = case.get("name")
        ctest_failed = case.get("status") != "run" or case.find("failure") is not None or case.find("error") is not None
        gtest_report = folder / f"{name}.xml"
        if gtest_report.exists():
            root = ET.parse(gtest_report).getroot()
            total = int(root.get("tests", 0)) - int(root.get("disabled", 0))
            bad = int(root.get("failures", 0)) + int(root.get("errors", 0))
            skipped = sum(1 for c in root.iter("testcase") if c.find("skipped") is not None)
            passed += total - bad - skipped
            failed += bad + skipped
            if ctest_failed and bad == 0:
                failed += 1
        elif ctest_failed:
            failed += 1
        else:
            passed += 1

print(f"{passed} passed, {failed} failed")
sys.exit(1 if failed else 0)
