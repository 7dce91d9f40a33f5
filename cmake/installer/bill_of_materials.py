"""Writes the bill of materials of what the programs contain, an SPDX 2.3
document in its JSON form.

Each --library is NAME|LICENCE|ORIGIN|FILES: LICENCE an SPDX licence
expression; ORIGIN the file of an installed Debian package that the build
used, or a folder that scripts/setup made from a Debian source package (its
debian-source record names the package and version, its copyright file is
beside it); FILES the paragraph of that Debian copyright file that covers the
library, or nothing where the file is free text, as GCC's is. The document's
time is SOURCE_DATE_EPOCH and its namespace is drawn from its content, so
that the same sources give the same document."""
import argparse
import json
import os
import pathlib
import platform
import re
import subprocess
import time
import urllib.parse
import uuid


def deb822(text):
    """The paragraphs of a Debian control-style file, each a dict of its fields."""
    paragraphs, fields, name = [], {}, None
    for line in text.splitlines():
        if not line.strip():
            if fields:
                paragraphs.append(fields)
            fields, name = {}, None
        elif line[0] in " \t":
            fields[name] += "\n" + line.strip()
        else:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    if fields:
        paragraphs.append(fields)
    return paragraphs


def copyright_text(copyright_file, files):
    text = copyright_file.read_text(encoding="utf-8")
    if not files:
        # The first statement, from its "Copyright (C)" to the end of its paragraph.
        for paragraph in re.split(r"\n\s*\n", text):
            statement = re.search(r"Copyright \(C\).*", paragraph, re.DOTALL)
            if statement:
                return " ".join(statement.group(0).split())
        raise SystemExit(f"{copyright_file} has no copyright statement")
    for paragraph in deb822(text):
        if files in paragraph.get("Files", "").split():
            return paragraph["Copyright"].strip()
    raise SystemExit(f"{copyright_file} has no paragraph for the files {files}")


def query(*arguments):
    return subprocess.run(["dpkg-query", *arguments], check=True, capture_output=True, text=True).stdout


def installed_package(path):
    """The Debian package that installed the file, its version and architecture, its source and that version."""
    # As dpkg lists it: a compiler names its libraries through "..".
    owner = query("--search", os.path.normpath(path)).partition(": ")[0]
    fields = ("Package", "Version", "Architecture", "source:Package", "source:Version")
    shown = query("--show", "--showformat=" + "\n".join(f"${{{field}}}" for field in fields), owner)
    return shown.split("\n")


def purl(distro, name, version, architecture):
    """The package URL that names a Debian package."""
    return (
        f"pkg:deb/{distro['ID']}/{urllib.parse.quote(name, safe='')}@{urllib.parse.quote(version, safe='')}"
        f"?arch={architecture}&distro={distro['ID']}-{distro['VERSION_ID']}"
    )


def package_id(name):
    """SPDX IDs take letters, digits, "." and "-" only: libstdc++ is libstdcplusplus."""
    return f"SPDXRef-Package-{name.replace('+', 'plus')}"


def library_package(library, distro):
    name, licence, origin, files = library.split("|")
    origin = pathlib.Path(origin)
    if origin.is_dir():
        record = deb822((origin / "debian-source").read_text(encoding="utf-8"))[0]
        version = record["Version"]
        locator = purl(distro, record["Source"], version, "source")
        copyright_file = origin / "copyright"
        part = "" if files == "*" else f", its files {files}"
        source_info = f"built for the programs from Debian's source package {record['Source']} {version}{part}"
    else:
        package, version, architecture, source, source_version = installed_package(origin)
        locator = purl(distro, package, version, architecture)
        copyright_file = pathlib.Path("/usr/share/doc", package, "copyright")
        source_info = (
            f"Debian's package {package} {version} (its {origin.name}), "
            f"built from its source package {source} {source_version}"
        )
    return {
        "SPDXID": package_id(name),
        "name": name,
        "versionInfo": version,
        "supplier": "Organization: Debian",
        "downloadLocation": "NOASSERTION",
        "filesAnalyzed": False,
        "sourceInfo": source_info,
        "licenseConcluded": licence,
        "licenseDeclared": licence,
        "copyrightText": copyright_text(copyright_file, files),
        "externalRefs": [
            {"referenceCategory": "PACKAGE-MANAGER", "referenceType": "purl", "referenceLocator": locator}
        ],
        "primaryPackagePurpose": "LIBRARY",
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--product", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--supplier", required=True)
    parser.add_argument("--library", action="append", required=True)
    parser.add_argument("--output", required=True, type=pathlib.Path)
    arguments = parser.parse_args()

    created = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(int(os.environ["SOURCE_DATE_EPOCH"])))
    distro = platform.freedesktop_os_release()
    product = {
        "SPDXID": package_id(arguments.product),
        "name": arguments.product,
        "versionInfo": arguments.version,
        "supplier": f"Organization: {arguments.supplier}",
        "downloadLocation": "NOASSERTION",
        "filesAnalyzed": False,
        "licenseConcluded": "NOASSERTION",
        "licenseDeclared": "NOASSERTION",
        "copyrightText": "NOASSERTION",
        "primaryPackagePurpose": "APPLICATION",
    }
    libraries = [library_package(library, distro) for library in arguments.library]
    relationships = [
        {"spdxElementId": "SPDXRef-DOCUMENT", "relationshipType": "DESCRIBES", "relatedSpdxElement": product["SPDXID"]}
    ] + [
        {"spdxElementId": product["SPDXID"], "relationshipType": "CONTAINS", "relatedSpdxElement": library["SPDXID"]}
        for library in libraries
    ]
    name = f"{arguments.product}-{arguments.version}"
    creators = [f"Organization: {arguments.supplier}", f"Tool: {arguments.product}-build-{arguments.version}"]
    content = {
        "creationInfo": {"created": created, "creators": creators},
        "packages": [product] + libraries,
        "relationships": relationships,
    }
    namespace = uuid.uuid5(uuid.NAMESPACE_URL, json.dumps(content, sort_keys=True))
    document = {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": name,
        "documentNamespace": f"https://spdx.org/spdxdocs/{name}-{namespace}",
        **content,
    }
    arguments.output.write_text(json.dumps(document, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
