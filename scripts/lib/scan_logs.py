"""Fails the run when a test account's password, or its Base64 form, shows
in any log of the test run. Findings name the log, the line and the kind of
value, never the value. The result is written as a one-case CTest report into
REPORT_DIR, so that the run's summary counts it.

    scan_logs.py REPORT_DIR LOG...
"""
import base64
import json
import pathlib
import sys
from xml.sax.saxutils import quoteattr

ROOT = pathlib.Path(__file__).resolve().parents[2]
# The fixture account that signs in to the replica, and the passwords that
# the tests fill into records and fields by hand.
HAND_FILLED = ["pa+ss/word?>", "pa55word", "n3w-secret", "s3cret"]


def secrets():
    account = json.loads((ROOT / "tools" / "demo-account.json").read_text(encoding="utf-8"))
    for number, password in enumerate([account["password"]] + HAND_FILLED, start=1):
        raw = password.encode("utf-8")
        yield f"test password {number}", raw
        yield f"test password {number} in Base64", base64.b64encode(raw)
        yield f"test password {number} with blanks typed as %20", raw.replace(b" ", b"%20")


def findings(logs):
    known = [(kind, value) for kind, value in secrets() if value]
    for log in logs:
        for number, line in enumerate(log.read_bytes().splitlines(), start=1):
            for kind, value in known:
                if value in line:
                    yield f"{log}:{number}: {kind}"


def main():
    report_dir = pathlib.Path(sys.argv[1])
    logs = [pathlib.Path(name) for name in sys.argv[2:] if pathlib.Path(name).is_file()]
    found = list(findings(logs))
    for finding in found:
        print(f"credential in a log: {finding}")
    print(f"scanned {len(logs)} logs for test credentials: {len(found)} found")
    report_dir.mkdir(parents=True, exist_ok=True)
    failure = f"<failure message={quoteattr(f'{len(found)} credentials in the logs')}/>" if found else ""
    (report_dir / "ctest.xml").write_text(
        '<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="log-scan">'
        f'<testcase name="no_credential_in_logs" status="run">{failure}</testcase></testsuite>\n',
        encoding="utf-8")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
