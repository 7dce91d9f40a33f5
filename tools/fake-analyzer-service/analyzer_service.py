"""A stand-in for the analyzer service on 127.0.0.1, for the demo and for
end-to-end runs: it answers the program's two requests as the real service
would.

    GET /registration.php?a0=28&a1=...&a6=...    sign-up
    GET /gadgetsupdate.php?a0=28&a1=...&a80=...  gadget upload
    GET /stand-in/last-upload                    the last gadget upload as a readable table
    GET /stand-in/uploads                        how many gadget uploads came so far
    GET /stand-in/forget                         forget the races stored so far

It knows the demo account from the start, and a sign-up adds an account. A
race counts as stored once a manager has uploaded for a day and hour. It
keeps everything in memory and writes no request, query or password
anywhere; the table masks the password.

    python3 analyzer_service.py [--port N] [--port-file FILE]
"""

import base64
import binascii
import re
import sys
import threading
from http.server import BaseHTTPRequestHandler
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from loopback_server import DEMO_ACCOUNT, serve  # noqa: E402
from parameters import GADGET_PARAMETERS, INTEGER, PASSWORD, REAL, SIGNUP_PARAMETERS, TEXT

VERSION = "28"
VALUE_FORMS = {INTEGER: re.compile(r"-?[0-9]+"), REAL: re.compile(r"-?[0-9]+\.[0-9]+")}
MASK = "********"


class Refused(Exception):
    """The request is answered with this phrase instead of being accepted."""


def decode_text(value):
    try:
        return base64.b64decode(value, validate=True).decode("utf-8")
    except (binascii.Error, UnicodeDecodeError):
        raise Refused("Invalid data format") from None


def read_query(query, parameters):
    """The query's values in parameter order, texts decoded; numbers are
    checked for their form and kept as sent."""
    pairs = [pair.partition("=") for pair in query.split("&")]
    if pairs[0][0] != "a0":
        raise Refused("Invalid data format")
    if pairs[0][2] != VERSION:
        raise Refused("Invalid version")
    if [name for name, _, _ in pairs] != [f"a{i}" for i in range(len(parameters))]:
        raise Refused("Invalid data format")
    values = []
    for (_, _, value), (_, kind) in zip(pairs, parameters):
        if kind in (TEXT, PASSWORD):
            values.append(decode_text(value))
        elif VALUE_FORMS[kind].fullmatch(value):
            values.append(value)
        else:
            raise Refused("Invalid data format")
    return values


def printable(text):
    return "".join(c if c.isprintable() else "?" for c in text)


def upload_table(values):
    rows = [("Parameter", "Meaning", "Value")]
    for i, ((meaning, kind), value) in enumerate(zip(GADGET_PARAMETERS, values)):
        rows.append((f"a{i}", meaning, MASK if kind == PASSWORD else printable(value)))
    widths = [max(len(row[column]) for row in rows) for column in range(2)]
    return "".join(f"{p:<{widths[0]}}  {m:<{widths[1]}}  {v}\n" for p, m, v in rows)


class AnalyzerService:
    def __init__(self):
        self.lock = threading.Lock()
        self.accounts = {DEMO_ACCOUNT["user"]: DEMO_ACCOUNT["password"]}
        self.races = set()
        self.last_upload = None
        self.uploads = 0

    def sign_up(self, query):
        _, _, user, password, *_ = read_query(query, SIGNUP_PARAMETERS)
        with self.lock:
            known = self.accounts.get(user)
            if known is None:
                self.accounts[user] = password
                return "Your account has been created and a verification email has been sent."
        if known == password:
            return "You have already created and activated your account."
        return "You have requested a change to your password."

    def upload_gadgets(self, query):
        with self.lock:
            self.uploads += 1
        values = read_query(query, GADGET_PARAMETERS)
        _, manager, user, password, _, _, day, hour = values[:8]
        with self.lock:
            self.last_upload = upload_table(values)
            if self.accounts.get(user) != password:
                raise Refused("Invalid username/password")
            race = (user, manager, day, hour)
            if race in self.races:
                raise Refused("The race already exists in database")
            self.races.add(race)
        return "Success"

    def forget_races(self):
        with self.lock:
            self.races.clear()
        return "Races forgotten."

    def upload_count(self):
        with self.lock:
            return f"{self.uploads}\n"

    def last_upload_table(self):
        with self.lock:
            return self.last_upload or "No gadget upload received yet.\n"


class ServiceHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "VelmoAnalyzerStandIn"
    sys_version = ""

    def do_GET(self):
        service = self.server.service
        path, _, query = self.path.partition("?")
        routes = {
            "/registration.php": lambda: service.sign_up(query),
            "/gadgetsupdate.php": lambda: service.upload_gadgets(query),
            "/stand-in/last-upload": service.last_upload_table,
            "/stand-in/uploads": service.upload_count,
            "/stand-in/forget": service.forget_races,
        }
        if path not in routes:
            return self.reply(404, "Not found")
        try:
            self.reply(200, routes[path]())
        except Refused as refusal:
            self.reply(200, str(refusal))

    def reply(self, status, text):
        body = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        pass


if __name__ == "__main__":
    serve(ServiceHandler, "analyzer service stand-in", service=AnalyzerService())
