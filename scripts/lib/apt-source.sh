# Fetches and unpacks a Debian source package into DEST/src. Source entries
# are derived from the machine's own apt sources, so that no mirror is named
# in the repository.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

enable_source_entries() {
    apt-get source --print-uris "$1" >/dev/null 2>&1 && return
    local src_list=/etc/apt/sources.list.d/velmo-analyzer-src.sources
    local tmp
    tmp="$(mktemp)"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && [ "$f" != "$src_list" ] && sed -e 's/^Types:.*/Types: deb-src/' "$f" >>"$tmp" && echo >>"$tmp"
    done
    if [ -f /etc/apt/sources.list ]; then
        grep -E '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' >"${tmp}.list" || true
        [ -s "${tmp}.list" ] && as_root cp "${tmp}.list" /etc/apt/sources.list.d/velmo-analyzer-src.list
        rm -f "${tmp}.list"
    fi
    [ -s "$tmp" ] && as_root cp "$tmp" "$src_list"
    rm -f "$tmp"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
}

# fetch_source_package PACKAGE DEST [VERSION]: without a version, apt picks
# the newest, which a security suite may list before its mirror holds it.
fetch_source_package() {
    local package="$1" dest="$2" version="${3:-}"
    enable_source_entries "$package"
    (cd "$dest" && apt-get source --download-only "$package${version:+=$version}" >/dev/null 2>&1 &&
        dpkg-source --no-check -x ./"${package}"_*.dsc src >/dev/null) || {
        echo "setup: cannot fetch Debian's $package source package" >&2
        return 1
    }
}

# keep_source_record TREE DEST RECIPE: writes beside what setup made from an
# unpacked source package the package's name and version (debian-source) and
# its copyright file, which the bill of materials reads, and the hash of the
# RECIPE script that made it. Written last, the record also marks the folder
# as complete.
keep_source_record() {
    local tree="$1" dest="$2" recipe="$3"
    cp "$tree/debian/copyright" "$dest/copyright"
    sha256sum <"$recipe" >"$dest/recipe"
    dpkg-parsechangelog -l "$tree/debian/changelog" | grep -E '^(Source|Version):' >"$dest/debian-source.new"
    mv "$dest/debian-source.new" "$dest/debian-source"
}

# made_by_recipe DEST RECIPE: whether DEST is complete and was made by this
# RECIPE, so that a cache made by an earlier recipe is made anew.
made_by_recipe() {
    local dest="$1" recipe="$2"
    [ -f "$dest/debian-source" ] && [ "$(cat "$dest/recipe" 2>/dev/null)" = "$(sha256sum <"$recipe")" ]
}
