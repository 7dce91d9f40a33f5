"""Chrome for Testing's two places, its index and its archives, as one local
HTTPS site for the driver download tests: one port for each kind of server
certificate that make-test-tls issues, each port in its own file beside
PORT_FILE (PEER.KIND.port; PORT_FILE itself names the trusted one, and is
written last). Every connection and request is added to PEER.requests as
"KIND accept" or "KIND GET PATH", so a test can tell what reached the site.

Paths, on every port:
  /chrome-for-testing/latest-versions-per-milestone-with-downloads.json
      the published index, with this site in place of storage.googleapis.com;
      ?bucket=NAME names the archives in bucket NAME instead
  /<bucket>/<version>/win64/chromedriver-win64.zip   the archive, in any bucket
Any path also takes ?redirects=N (redirects N times to itself, then answers),
?redirect-to=LOCATION (redirects there) and ?trickle (the whole answer, one
byte a second).

Started --offline, the site is as good as unreachable: it reads each request
and drops its connection unanswered, until /stand-in/online is asked for."""

import argparse
import os
import ssl
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from urllib.parse import parse_qs

KINDS = ("trusted", "untrusted-ca", "other-name", "expired")
INDEX_PATH = "/chrome-for-testing/latest-versions-per-milestone-with-downloads.json"
PUBLISHED_ARCHIVES = "https://storage.googleapis.com/chrome-for-testing-public/"
ARCHIVE_NAME = "/win64/chromedriver-win64.zip"


class RequestLog:
    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        path.write_text("")

    def add(self, line):
        with self.lock, self.path.open("a", encoding="utf-8") as log:
            log.write(line + "\n")


class Network:
    def __init__(self, online):
        self.online = online


class Site(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, kind, port, certificates, index, archive, log, network):
        super().__init__(("127.0.0.1", port), Handler)
        self.kind = kind
        self.network = network
        self.index = index
        self.archive = archive
        self.log = log
        self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.context.load_cert_chain(certificates / f"{kind}.crt", certificates / f"{kind}.key")

    @property
    def port(self):
        return self.server_address[1]

    def get_request(self):
        connection, address = self.socket.accept()
        self.log.add(f"{self.kind} accept")
        # The handshake runs on the connection's own thread, so that a client
        # that refuses the certificate holds up no other.
        return self.context.wrap_socket(connection, server_side=True, do_handshake_on_connect=False), address

    def handle_error(self, request, client_address):
        """Refused certificates and dropped connections are what the tests make."""


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        site = self.server
        site.log.add(f"{site.kind} GET {self.path}")
        if self.path == "/stand-in/online":
            site.network.online = True
            return self.answer(200, b"online")
        if not site.network.online:
            self.close_connection = True
            return None
        path, _, query = self.path.partition("?")
        options = parse_qs(query, keep_blank_values=True)
        origin = f"https://localhost:{site.port}"
        redirects = int(options.get("redirects", ["0"])[0])
        if redirects > 0:
            return self.answer(302, b"", {"Location": f"{origin}{path}?redirects={redirects - 1}"})
        if "redirect-to" in options:
            return self.answer(302, b"", {"Location": options["redirect-to"][0]})
        if path == INDEX_PATH:
            bucket = options.get("bucket", ["chrome-for-testing-public"])[0]
            body = site.index.replace(PUBLISHED_ARCHIVES, f"{origin}/{bucket}/").encode()
        elif path.endswith(ARCHIVE_NAME):
            body = site.archive
        else:
            return self.answer(404, b"not found")
        if "trickle" in options:
            return self.trickle(body)
        return self.answer(200, body)

    def answer(self, status, body, headers=None):
        self.send_response(status)
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def trickle(self, body):
        whole = f"HTTP/1.1 200 OK\r\nContent-Length: {len(body)}\r\n\r\n".encode() + body
        for byte in whole:
            self.wfile.write(bytes([byte]))
            time.sleep(1)

    def log_message(self, format, *args):
        """The request log above is the one the tests read."""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0, help="the trusted server's port (0: a free one)")
    parser.add_argument("--offline", action="store_true", help="start as if the network were down")
    parser.add_argument("--port-file", required=True, type=Path)
    parser.add_argument("--content", required=True, type=Path, help="make-test-tls's output folder")
    args = parser.parse_args()
    peer = args.port_file.with_suffix("")
    log = RequestLog(peer.with_suffix(".requests"))
    index = (args.content / INDEX_PATH.rsplit("/", 1)[1]).read_text(encoding="utf-8")
    archive = (args.content / "chromedriver-win64.zip").read_bytes()
    network = Network(online=not args.offline)
    sites = [
        Site(kind, args.port if kind == KINDS[0] else 0, args.content, index, archive, log, network)
        for kind in KINDS
    ]
    for site in sites:
        threading.Thread(target=site.serve_forever, daemon=True).start()
    for site in sites[1:]:
        write_whole(Path(f"{peer}.{site.kind}.port"), site.port)
    write_whole(args.port_file, sites[0].port)
    threading.Event().wait()


def write_whole(path, port):
    """A reader never sees a port file half written."""
    partial = Path(f"{path}.partial")
    partial.write_text(f"{port}\n")
    os.replace(partial, path)


if __name__ == "__main__":
    main()
