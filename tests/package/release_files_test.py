"""cpack makes the same packages from one build wherever and whenever it runs,
and writes beside them SHA256SUMS and the SPDX bill of materials.

The build is packed twice, into two folders, seconds apart and under another
umask, and the two are compared byte for byte. What two builds of one commit
in two places could still differ in cannot show here, so it is looked for
directly: a folder the build worked in, inside a shipped file, or a time
other than the sources' in the ZIP or in a program's header. The installer
holds the same staged files as the ZIP. A third packing, with
SOURCE_DATE_EPOCH set, must take that time instead of the commit's."""

import argparse
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile
from pathlib import Path

parser = argparse.ArgumentParser()
for option in ("cpack", "source", "build", "cache", "version", "curl-header", "zlib-header", "minizip", "compiler"):
    parser.add_argument(f"--{option}", required=True)
ARGS, unittest_args = parser.parse_known_args()

NAME = f"VelmoAnalyzer-{ARGS.version}"
ZIP = f"{NAME}-win64.zip"
INSTALLER = f"{NAME}-win64-setup.exe"
SUMS = "SHA256SUMS"
BILL = f"{NAME}.spdx.json"
FOLDERS = Path(ARGS.build) / "release-test"
FIRST, SECOND, WITH_EPOCH = FOLDERS / "first", FOLDERS / "second", FOLDERS / "with-epoch"
# Any time that is not a commit's, with odd seconds to show that the ZIP keeps it exactly.
GIVEN_EPOCH = 1600000001
# What the build links into the programs: the libraries, then the toolchain's runtimes.
LIBRARIES = ("libcurl", "zlib", "minizip", "picojson", "libstdc++", "libgcc", "mingw-w64-runtime", "winpthreads")


def pack(folder, epoch=None, generator=None, umask=0o022):
    shutil.rmtree(folder, ignore_errors=True)
    environment = {key: value for key, value in os.environ.items() if key != "SOURCE_DATE_EPOCH"}
    if epoch is not None:
        environment["SOURCE_DATE_EPOCH"] = str(epoch)
    command = [ARGS.cpack, "--config", f"{ARGS.build}/CPackConfig.cmake", "-B", str(folder)]
    if generator:
        command += ["-G", generator]
    subprocess.run(command, env=environment, check=True, stdout=subprocess.DEVNULL,
                   preexec_fn=lambda: os.umask(umask))


def setUpModule():
    started = time.monotonic()
    pack(FIRST)
    # A stamp of the packing's own time would then differ, even at the ZIP's two seconds.
    time.sleep(max(0.0, 3 - (time.monotonic() - started)))
    pack(SECOND, umask=0o077)
    pack(WITH_EPOCH, epoch=GIVEN_EPOCH, generator="ZIP")


def commit_time():
    return int(subprocess.run(["git", "-C", ARGS.source, "log", "-1", "--format=%ct"],
                              check=True, capture_output=True, text=True).stdout)


def zip_extra_fields(member):
    fields, extra = {}, member.extra
    while extra:
        kind, size = struct.unpack_from("<HH", extra)
        fields[kind] = extra[4:4 + size]
        extra = extra[4 + size:]
    return fields


def pe_header(data):
    """The PE header's time stamp, its checksum field, and the checksum the bytes have."""
    header = struct.unpack_from("<I", data, 0x3C)[0]
    checksum_at = header + 24 + 64
    padded = data + b"\0" * (len(data) % 2)
    words = struct.unpack(f"<{len(padded) // 2}H", padded)
    total = sum(words) - sum(struct.unpack_from("<2H", data, checksum_at))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    (stamp,) = struct.unpack_from("<I", data, header + 8)
    (written,) = struct.unpack_from("<I", data, checksum_at)
    return stamp, written, total + len(data)


def shipped_programs(zip_path):
    with zipfile.ZipFile(zip_path) as package:
        return {name: package.read(name) for name in package.namelist() if name.endswith(".exe")}


class ReproducibleTest(unittest.TestCase):
    def test_two_packings_give_the_same_bytes(self):
        for name in (ZIP, INSTALLER, SUMS, BILL):
            with self.subTest(file=name):
                first, second = ((folder / name).read_bytes() for folder in (FIRST, SECOND))
                self.assertEqual(hashlib.sha256(first).hexdigest(), hashlib.sha256(second).hexdigest())

    def test_zip_members_in_name_order_with_only_the_given_time(self):
        for folder, epoch in ((SECOND, commit_time()), (WITH_EPOCH, GIVEN_EPOCH)):
            with zipfile.ZipFile(folder / ZIP) as package:
                members = package.infolist()
            self.assertEqual([member.filename for member in members], sorted(member.filename for member in members))
            for member in members:
                with self.subTest(folder=folder.name, member=member.filename):
                    # The DOS time counts in two seconds; the extended time stamp is exact.
                    self.assertEqual(member.date_time, time.gmtime(epoch - epoch % 2)[:6])
                    self.assertEqual(zip_extra_fields(member), {0x5455: struct.pack("<BI", 1, epoch)})

    def test_programs_stamped_with_the_given_time_and_their_true_checksum(self):
        for folder, epoch in ((SECOND, commit_time()), (WITH_EPOCH, GIVEN_EPOCH)):
            for name, data in shipped_programs(folder / ZIP).items():
                with self.subTest(folder=folder.name, program=name):
                    stamp, written, true = pe_header(data)
                    self.assertEqual(stamp, epoch)
                    self.assertEqual(written, true)

    def test_installer_checksum_if_written_is_true(self):
        _, written, true = pe_header((SECOND / INSTALLER).read_bytes())
        self.assertIn(written, (0, true))

    def test_no_folder_of_the_build_in_a_shipped_file(self):
        folders = {ARGS.source, ARGS.build, ARGS.cache, tempfile.gettempdir() + "/"}
        with zipfile.ZipFile(SECOND / ZIP) as package:
            for member in package.infolist():
                data = package.read(member)
                for folder in folders:
                    with self.subTest(member=member.filename, folder=folder):
                        named = any(encoded in data for encoded in (folder.encode(), folder.encode("utf-16-le")))
                        self.assertFalse(named, "the folder is named inside")


class SumsTest(unittest.TestCase):
    def test_sha256sum_checks_both_packages(self):
        checked = subprocess.run(["sha256sum", "-c", SUMS], cwd=SECOND, capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        self.assertEqual(checked.stdout.splitlines(), [f"{INSTALLER}: OK", f"{ZIP}: OK"])


class BillOfMaterialsTest(unittest.TestCase):
    SPDX_ID = re.compile(r"^SPDXRef-[A-Za-z0-9.-]+$")
    AGENT = re.compile(r"(Person|Organization|Tool): \S.*")

    @classmethod
    def setUpClass(cls):
        cls.document = json.loads((SECOND / BILL).read_text(encoding="utf-8"))
        cls.packages = {package["name"]: package for package in cls.document["packages"]}

    def test_document_has_the_fields_spdx_requires(self):
        document = self.document
        self.assertEqual(document["spdxVersion"], "SPDX-2.3")
        self.assertEqual(document["dataLicense"], "CC0-1.0")
        self.assertEqual(document["SPDXID"], "SPDXRef-DOCUMENT")
        self.assertEqual(document["name"], NAME)
        self.assertRegex(document["documentNamespace"], r"^https://[^#\s]+$")
        self.assertEqual(document["creationInfo"]["created"],
                         time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(commit_time())))
        self.assertTrue(document["creationInfo"]["creators"])
        for creator in document["creationInfo"]["creators"]:
            self.assertRegex(creator, self.AGENT)

    def test_each_package_has_the_fields_spdx_requires(self):
        ids = [package["SPDXID"] for package in self.document["packages"]]
        self.assertEqual(len(ids), len(set(ids)))
        for package in self.document["packages"]:
            with self.subTest(package=package.get("name")):
                self.assertRegex(package["SPDXID"], self.SPDX_ID)
                self.assertTrue(package["name"])
                self.assertTrue(package["downloadLocation"])
                # Without the files there is nothing to take a verification code of.
                self.assertIs(package["filesAnalyzed"], False)
                self.assertNotIn("packageVerificationCode", package)
                self.assertRegex(package["supplier"], self.AGENT)
                for field in ("versionInfo", "licenseConcluded", "licenseDeclared", "copyrightText"):
                    self.assertTrue(package[field], field)

    def test_describes_the_program_which_contains_the_libraries_and_runtimes_only(self):
        ids = {package["name"]: package["SPDXID"] for package in self.document["packages"]}
        self.assertEqual(set(ids), {"VelmoAnalyzer", *LIBRARIES})
        expected = [("SPDXRef-DOCUMENT", "DESCRIBES", ids["VelmoAnalyzer"])]
        expected += [(ids["VelmoAnalyzer"], "CONTAINS", ids[library]) for library in LIBRARIES]
        relationships = [(relation["spdxElementId"], relation["relationshipType"], relation["relatedSpdxElement"])
                         for relation in self.document["relationships"]]
        self.assertCountEqual(relationships, expected)

    def test_libraries_at_the_versions_the_build_used(self):
        def header_version(header, macro):
            return re.search(rf'#define {macro} "([^"]+)"', Path(header).read_text()).group(1)

        def debian_version(record):
            return re.search(r"^Version: (\S+)$", record, re.MULTILINE).group(1)

        def compiler_says(*macros):
            """The macros as the compiler expands them, with the runtime's header read."""
            source = "#include <_mingw.h>\n" + " ".join(macros) + "\n"
            expanded = subprocess.run([ARGS.compiler, "-E", "-P", "-x", "c++", "-"], input=source,
                                      check=True, capture_output=True, text=True).stdout
            return ".".join(expanded.split()[-len(macros):])

        # Upstream's version from the header compiled against, or the Debian package's own. Debian's
        # mingw-w64 GCC calls itself "12-posix", so only its major version is known to it.
        runtime = compiler_says("__MINGW64_VERSION_MAJOR", "__MINGW64_VERSION_MINOR", "__MINGW64_VERSION_BUGFIX")
        gcc = compiler_says("__GNUC__")
        expected = {
            "libcurl": header_version(ARGS.curl_header, "LIBCURL_VERSION"),
            "zlib": header_version(ARGS.zlib_header, "ZLIB_VERSION"),
            "minizip": debian_version((Path(ARGS.minizip) / "debian-source").read_text()),
            "picojson": subprocess.run(["dpkg-query", "--show", "--showformat=${Version}", "picojson-dev"],
                                       check=True, capture_output=True, text=True).stdout,
            "libstdc++": gcc,
            "libgcc": gcc,
            "mingw-w64-runtime": runtime,
            "winpthreads": runtime,
        }
        for library, version in expected.items():
            with self.subTest(library=library):
                # Debian's version of that release: maybe an epoch, a repacking suffix, a revision.
                self.assertRegex(self.packages[library]["versionInfo"],
                                 rf"^(\d+:)?{re.escape(version)}([+.~][^-]*)?(-[^-]+)?$")
                purl = self.packages[library]["externalRefs"][0]["referenceLocator"]
                self.assertRegex(purl, r"^pkg:deb/debian/([a-z0-9.-]|%2B)+@[^?]+\?arch=[a-z0-9]+&distro=debian-\d+$")

    def test_every_licence_file_in_the_package_has_a_package_in_the_document(self):
        def words(text):
            return " ".join(text.split())

        statements = [words(package["copyrightText"]) for package in self.document["packages"]
                      if package["copyrightText"] != "NOASSERTION"]
        with zipfile.ZipFile(SECOND / ZIP) as package:
            licences = [member for member in package.namelist() if "/licences/" in member and member[-1] != "/"]
            self.assertTrue(licences)
            for member in licences:
                with self.subTest(licence=member):
                    # Each is the Debian copyright file that the package's copyright statement was read from.
                    text = words(package.read(member).decode("utf-8"))
                    self.assertTrue(any(statement in text for statement in statements),
                                    "no package's copyright statement is in it")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *unittest_args], verbosity=2)
