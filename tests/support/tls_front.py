"""A TLS front for the tests of the HTTPS requests: it ends TLS with one of
the certificates of make-test-certificates and relays the plain bytes to a
fake service of the test's own, both ways, so that the test's fake reads the
request and sends the reply, whatever that is (trickled, large, cut off).

A test opens a control connection to the port of PORT_FILE and writes
"KIND TARGET_PORT\\n". The front answers "PORT\\n": a new TLS port that serves
the certificate of KIND and relays each connection to 127.0.0.1:TARGET_PORT,
until the test closes its control connection. KIND is one of the
certificates (trusted, untrusted-ca, other-name, expired); tls1.1: the
trusted certificate over TLS 1.1 at most; or asks-certificate: the trusted
certificate, asking the client for an optional certificate of its own, as a
server set up for client certificates does. Nothing that is relayed is kept
or written anywhere."""

import argparse
import os
import select
import socket
import ssl
import struct
import threading
import warnings
from pathlib import Path

CERTIFICATES = ("trusted", "untrusted-ca", "other-name", "expired")
OLD_PROTOCOL = "tls1.1"
ASKS_CERTIFICATE = "asks-certificate"


def server_context(certificates, kind):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    if kind == OLD_PROTOCOL:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            context.minimum_version = ssl.TLSVersion.TLSv1
            context.maximum_version = ssl.TLSVersion.TLSv1_1
        context.set_ciphers("DEFAULT:@SECLEVEL=0")
        kind = "trusted"
    elif kind == ASKS_CERTIFICATE:
        context.verify_mode = ssl.CERT_OPTIONAL
        context.load_verify_locations(certificates / "test-tls-root.pem")
        kind = "trusted"
    context.load_cert_chain(certificates / f"{kind}.crt", certificates / f"{kind}.key")
    return context


class Relay:
    """One client connection: TLS on memory buffers, so that one thread
    moves the bytes of both sides as they come, each side's end included."""

    def __init__(self, client, context, target_port):
        self.client = client
        self.target_port = target_port
        self.incoming = ssl.MemoryBIO()
        self.outgoing = ssl.MemoryBIO()
        self.tls = context.wrap_bio(self.incoming, self.outgoing, server_side=True)
        self.handshaken = False
        self.service = None
        self.client_sending = True
        self.service_sending = True

    def run(self):
        try:
            while self.client_sending or (self.service is not None and self.service_sending):
                watched = [self.client] if self.client_sending else []
                if self.service is not None and self.service_sending:
                    watched.append(self.service)
                ready, _, _ = select.select(watched, [], [])
                if self.client in ready:
                    self.from_client()
                if self.service is not None and self.service in ready:
                    self.from_service()
        except (ssl.SSLError, OSError):
            pass  # a refused certificate, a client gone or a service that reset: the tests' cases
        finally:
            for side in (self.service, self.client):
                if side is not None:
                    side.close()

    def from_client(self):
        data = self.client.recv(65536)
        if data:
            self.incoming.write(data)
        else:
            self.incoming.write_eof()
            self.client_sending = False
        try:
            if not self.handshaken:
                self.tls.do_handshake()
                self.handshaken = True
            # An end without close_notify reads as nothing.
            while plain := self.tls.read(65536):
                self.to_service(plain)
            self.client_sending = False
        except ssl.SSLWantReadError:
            pass
        except (ssl.SSLZeroReturnError, ssl.SSLEOFError):
            self.client_sending = False
        self.flush()
        if not self.client_sending and self.service is not None:
            self.service.shutdown(socket.SHUT_WR)

    def to_service(self, plain):
        # The service hears of a client only once it has sent something: a
        # client that refuses the certificate after the handshake sends nothing.
        if self.service is None:
            self.service = socket.create_connection(("127.0.0.1", self.target_port))
        self.service.sendall(plain)

    def from_service(self):
        try:
            data = self.service.recv(65536)
        except ConnectionResetError:
            # The client sees the reset the service made.
            self.client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            raise
        if data:
            self.tls.write(data)
            self.flush()
            return
        self.service_sending = False
        try:
            self.tls.unwrap()
        except ssl.SSLWantReadError:
            pass  # ours is out; the client's close_notify comes when it closes
        self.flush()
        self.client.shutdown(socket.SHUT_WR)

    def flush(self):
        pending = self.outgoing.read()
        if pending:
            self.client.sendall(pending)


def serve_front(control, certificates):
    """One control connection: its front lives as long as it stays open."""
    with control:
        request = control.makefile("r").readline().split()
        if len(request) != 2 or request[0] not in CERTIFICATES + (OLD_PROTOCOL, ASKS_CERTIFICATE):
            return
        kind, target_port = request[0], int(request[1])
        context = server_context(certificates, kind)
        listener = socket.create_server(("127.0.0.1", 0))
        control.sendall(f"{listener.getsockname()[1]}\n".encode())
        threading.Thread(target=accept_all, args=(listener, context, target_port), daemon=True).start()
        while control.recv(1024):
            pass
        # Shut down first, so that the accepting thread wakes and ends.
        listener.shutdown(socket.SHUT_RDWR)
        listener.close()


def accept_all(listener, context, target_port):
    while True:
        try:
            client, _ = listener.accept()
        except OSError:
            return
        threading.Thread(target=Relay(client, context, target_port).run, daemon=True).start()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0, help="the control port (0: a free one)")
    parser.add_argument("--port-file", required=True, type=Path)
    parser.add_argument("--certificates", required=True, type=Path, help="make-test-certificates's output folder")
    args = parser.parse_args()
    listener = socket.create_server(("127.0.0.1", args.port))
    partial = Path(f"{args.port_file}.partial")
    partial.write_text(f"{listener.getsockname()[1]}\n")
    os.replace(partial, args.port_file)
    while True:
        control, _ = listener.accept()
        threading.Thread(target=serve_front, args=(control, args.certificates), daemon=True).start()


if __name__ == "__main__":
    main()
