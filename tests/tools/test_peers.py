"""Addresses of the peers that the CTest fixtures started (see tools/fixtures)."""

import os
from pathlib import Path


def peer_url(peer):
    folder = os.environ.get("VELMO_TEST_PEERS")
    if not folder:
        raise RuntimeError("VELMO_TEST_PEERS is not set: run this test through ctest")
    port_file = Path(folder) / f"{peer}.port"
    if not port_file.is_file():
        raise RuntimeError(f"{port_file} is missing: the {peer} fixture did not run")
    return f"http://127.0.0.1:{port_file.read_text().strip()}"
