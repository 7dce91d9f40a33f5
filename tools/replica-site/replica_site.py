"""A replica of the game site's pages for the tests and the demo, on 127.0.0.1.

Each scenario is a site root: http://127.0.0.1:PORT/<scenario> is a game
site address, with /signin, /home, /practice, /profile/<id>, /driver/<id>,
/updatecar, /stafftraining, /facilities and /techd/<id> below it. A root
named <scenario>--down resets every connection that asks for one of its
pages, and <scenario>--down-<page> only those for that page, so that a test
can make any navigation fail without changing what other tests see.

    python3 replica_site.py [--port N] [--port-file FILE]
"""

import socket
import struct
import sys
import urllib.parse
from http.server import BaseHTTPRequestHandler
from pathlib import Path

import pages
from scenarios import SCENARIOS

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent))
from loopback_server import DEMO_ACCOUNT, serve  # noqa: E402

STATIC_TYPES = {".css": "text/css; charset=utf-8", ".js": "text/javascript; charset=utf-8"}
DOWN = "--down"


def split_root(root):
    """The scenario of a root and the page it is down for ("" for every page,
    None when it is up)."""
    name, marker, page = root.partition(DOWN)
    if not marker:
        return name, None
    return name, page.removeprefix("-")


def page_for(root, team, page, ident):
    """The HTML of a page of the team, or None when the site has no such page."""
    fixed = {"home": pages.home, "practice": pages.practice, "updatecar": pages.updatecar,
             "stafftraining": pages.stafftraining, "facilities": pages.facilities}
    by_id = {"profile": (pages.profile, "manager_id"), "driver": (pages.driver, "driver_id"),
             "techd": (pages.techd, "td_id")}
    if page == "signin" and ident is None:
        return pages.signin(root, failed=False)
    if page in fixed and ident is None:
        return fixed[page](root, team)
    if page in by_id and ident is not None:
        render, key = by_id[page]
        if team[key] is not None and ident == str(team[key]):
            return render(root, team)
    return None


def is_account(form):
    fields = urllib.parse.parse_qs(form, keep_blank_values=True, encoding="utf-8", errors="strict")
    return fields.get("email") == [DEMO_ACCOUNT["user"]] and fields.get("password") == [DEMO_ACCOUNT["password"]]


def flag_svg(code):
    hue = sum(map(ord, code)) * 47 % 360
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="24" height="16">'
            f'<rect width="24" height="16" fill="hsl({hue},60%,45%)"/>'
            f'<rect y="6" width="24" height="4" fill="#fff"/></svg>')


def tyre_svg():
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">'
            '<circle cx="12" cy="12" r="11" fill="#222"/><circle cx="12" cy="12" r="6" fill="#d33"/></svg>')


class ReplicaHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "VelmoReplica"

    def do_GET(self):
        self.route(form=None)

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.route(form=self.rfile.read(length).decode("ascii", errors="replace"))

    def route(self, form):
        path = urllib.parse.urlsplit(self.path).path
        if path == "/":
            return self.reply(200, pages.index(SCENARIOS))
        if path.startswith("/static/"):
            return self.static(path.removeprefix("/static/"))
        root, _, rest = path.strip("/").partition("/")
        name, down_page = split_root(root)
        team = SCENARIOS.get(name)
        if team is None:
            return self.reply(404, pages.not_found("complete"))
        page, _, ident = rest.partition("/")
        if down_page is not None and down_page in ("", page):
            return self.reset_connection()
        if page == "signin" and form is not None:
            if is_account(form):
                return self.redirect(f"/{root}/home")
            return self.reply(200, pages.signin(root, failed=True))
        html = page_for(root, team, page, ident or None)
        if html is None:
            return self.reply(404, pages.not_found(root))
        self.reply(200, html)

    def static(self, name):
        if name.startswith("icon/flags/"):
            return self.reply(200, flag_svg(name.removeprefix("icon/flags/")), "image/svg+xml")
        if name.startswith("tyres/"):
            return self.reply(200, tyre_svg(), "image/svg+xml")
        file = HERE / "static" / name
        if "/" in name or file.suffix not in STATIC_TYPES or not file.is_file():
            return self.reply(404, "not found", "text/plain")
        self.reply(200, file.read_text(encoding="utf-8"), STATIC_TYPES[file.suffix])

    def reply(self, status, text, content_type="text/html; charset=utf-8"):
        body = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, location):
        self.send_response(303)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def reset_connection(self):
        # A reset (not an error page) is what makes the browser, and so the
        # driver's navigation command, report a failed navigation.
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.connection.close()
        self.close_connection = True

    def log_message(self, format, *args):
        pass


if __name__ == "__main__":
    serve(ReplicaHandler, "replica of the game site")
