"""Every message the program can show stands in the README's message table,
so that the players' guide cannot fall behind the code.

A message is a string literal of the program's windows, jobs and requests
(app/, collect/, service/) that reads as a sentence to a person: it starts
with "ERROR:", or with a capital letter and holds or ends a sentence, or it
is the text of a start-up error box. A message built around a value (a host
name) is checked by its fixed part."""

import re
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SOURCE_FOLDERS = ("app", "collect", "service")

LITERAL = re.compile(r'(?:\bL)?"((?:[^"\\\n]|\\.)*)"')
ADJACENT = re.compile(r'"\s*(?:\bL)?"')
LINE_COMMENT = re.compile(r"//[^\n]*")


def code_without_comments(text):
    # Comments first, but not a "//" inside a literal (an https address).
    kept = []
    for line in text.splitlines():
        position = 0
        in_literal = False
        while position < len(line):
            char = line[position]
            if char == "\\" and in_literal:
                position += 2
                continue
            if char == '"':
                in_literal = not in_literal
            elif not in_literal and line.startswith("//", position):
                break
            position += 1
        kept.append(line[:position])
    return "\n".join(kept)


def unescape(literal):
    return literal.replace("\\n", "\n").replace('\\"', '"').replace("\\\\", "\\")


def normalized(text):
    # The message box's paragraph break and line breaks read as spaces in a table.
    return " ".join(text.split())


def messages_in(path):
    code = ADJACENT.sub("", code_without_comments(path.read_text(encoding="utf-8")))
    found = []
    for match in LITERAL.finditer(code):
        text = unescape(match.group(1))
        before = code[max(0, match.start() - 20) : match.start()]
        error_box = "ShowSystemError(" in before
        sentence = text[:1].isupper() and " " in text.strip() and (text.rstrip().endswith(".") or ". " in text)
        if text.startswith("ERROR:") or sentence or error_box:
            found.append(text)
    return found


def program_messages():
    messages = {}
    for folder in SOURCE_FOLDERS:
        for path in sorted((ROOT / folder).glob("*.[ch]*")):
            for text in messages_in(path):
                messages.setdefault(normalized(text), path.relative_to(ROOT))
    return messages


def message_table():
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    section = readme.split("### Messages", 1)[1].split("\n## ", 1)[0]
    return [normalized(cell) for cell in re.findall(r"`([^`]+)`", section)]


class PlayerGuideTest(unittest.TestCase):
    def test_the_scan_finds_messages_of_each_kind(self):
        messages = program_messages()
        for expected in (
            "Gadgets update completed.",
            "ERROR: Failed to initialize WebDriver",
            "ERROR: Could not find or load... <Manager ID>.",
            "Google Chrome is required. Please download and install the latest version of Google Chrome.",
        ):
            self.assertIn(expected, messages)

    def test_every_message_of_the_program_is_in_the_table(self):
        table = message_table()
        missing = [
            f"{source}: {text}"
            for text, source in program_messages().items()
            if not any(cell.startswith(text.rstrip()) for cell in table)
        ]
        self.assertEqual(missing, [], "messages the README's table does not explain")


if __name__ == "__main__":
    unittest.main()
