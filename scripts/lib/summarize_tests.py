"""Prints `N passed, N failed` over every test case of a run, and names each
case that failed or was skipped: a skip fails the run too, since what it
skipped was not checked.

A CTest test that wrote a GoogleTest report counts as its cases; any other
CTest test (fixtures, scripts) counts as one case. A CTest failure that its
report does not explain (a crash, a test that did not run) counts as one more
failure."""
import pathlib
import sys
import xml.etree.ElementTree as ET

passed = 0
not_passed = []
for folder in map(pathlib.Path, sys.argv[1:]):
    ctest_report = folder / "ctest.xml"
    if not ctest_report.exists():
        not_passed.append(f"{folder}: no test report (build failed?)")
        continue
    for case in ET.parse(ctest_report).getroot().iter("testcase"):
        name = case.get("name")
        ctest_failed = case.get("status") != "run" or case.find("failure") is not None or case.find("error") is not None
        gtest_report = folder / f"{name}.xml"
        if gtest_report.exists():
            root = ET.parse(gtest_report).getroot()
            bad = 0
            for gtest_case in root.iter("testcase"):
                if gtest_case.get("status") == "notrun":
                    continue
                case_name = f"{name}: {gtest_case.get('classname')}.{gtest_case.get('name')}"
                if gtest_case.find("skipped") is not None:
                    not_passed.append(f"{case_name} (skipped)")
                elif gtest_case.find("failure") is not None or gtest_case.find("error") is not None:
                    not_passed.append(f"{case_name} (failed)")
                    bad += 1
                else:
                    passed += 1
            if ctest_failed and bad == 0:
                not_passed.append(f"{name} (failed outside its cases)")
        elif ctest_failed:
            not_passed.append(f"{name} (failed)")
        else:
            passed += 1

for line in not_passed:
    print(f"not passed: {line}")
print(f"{passed} passed, {len(not_passed)} failed")
sys.exit(1 if not_passed else 0)
