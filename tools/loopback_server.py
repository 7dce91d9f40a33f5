"""What the two local stand-ins share: the demo account they both know, and
serving a handler on 127.0.0.1 with its port announced in a file."""

import argparse
import json
import os
import sys
from http.server import ThreadingHTTPServer
from pathlib import Path

DEMO_ACCOUNT = json.loads((Path(__file__).resolve().parent / "demo-account.json").read_text(encoding="utf-8"))


def serve(handler_class, description, **server_attributes):
    """Serves until the process ends. The port file appears whole, only once
    the server listens, so that a starter may read it as soon as it exists."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--port", type=int, default=0, help="port to listen on (default: a free one)")
    parser.add_argument("--port-file", help="file to write the port into once the server listens")
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", args.port), handler_class)
    server.daemon_threads = True
    for name, value in server_attributes.items():
        setattr(server, name, value)
    port = server.server_address[1]
    if args.port_file:
        partial = f"{args.port_file}.partial"
        Path(partial).write_text(f"{port}\n")
        os.replace(partial, args.port_file)
    print(f"{description} on http://127.0.0.1:{port}/", file=sys.stderr, flush=True)
    server.serve_forever()
