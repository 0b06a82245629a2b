#!/bin/bash
# The install and the package: cmake --install into a temporary prefix holds
# the man pages, the bash completion, the AppStream entry, the desktop entry
# and the Python module, and each works there; cpack -G DEB builds a package
# of them with the dependencies of its shared libraries.
# install_test.sh BUILD_DIR PYTHON DOCUMENT
set -euo pipefail
build=$1 python=$2 document=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/veltrana-cli bin/veltrana share/man/man1/veltrana-cli.1 share/man/man1/veltrana.1 \
    share/bash-completion/completions/veltrana-cli share/metainfo/org.brenmoor.veltrana.metainfo.xml \
    share/applications/veltrana.desktop; do
    [ -s "$prefix/$file" ] || fail "the install has no $file"
done

# The man pages are made from the programs' help.
MANWIDTH=80 man -l "$prefix/share/man/man1/veltrana-cli.1" 2>/dev/null | grep -q -- '--occurrences WORD' ||
    fail "the man page of veltrana-cli lacks its options"
MANWIDTH=80 man -l "$prefix/share/man/man1/veltrana-cli.1" 2>/dev/null | grep -A1 '^SYNOPSIS' | grep -q 'veltrana-cli \[--json' ||
    fail "the man page of veltrana-cli lacks its synopsis"

# Software centres take the AppStream entry; the desktop entry has one main
# category.
appstreamcli validate --no-net "$prefix/share/metainfo/org.brenmoor.veltrana.metainfo.xml" >/dev/null ||
    fail "appstreamcli refuses the metainfo file"
grep -qx 'Categories=Office;' "$prefix/share/applications/veltrana.desktop" || fail "the desktop entry's categories"

# The completion offers the options, the choices of --type, and files
# elsewhere.
completions() {
    (
        # shellcheck disable=SC1091
        source "$prefix/share/bash-completion/completions/veltrana-cli"
        COMP_WORDS=("$@")
        COMP_CWORD=$(($# - 1))
        _veltrana_cli 2>/dev/null
        printf '%s\n' "${COMPREPLY[@]}"
    )
}
[ "$(completions veltrana-cli --ty)" = "--type" ] || fail "completion of --ty: $(completions veltrana-cli --ty)"
[ "$(completions veltrana-cli -r --type ma)" = "markdown" ] || fail "completion of --type ma"
[ "$(completions veltrana-cli --no)" = "--no-linebreak-sentences" ] || fail "completion of --no"
[ -z "$(completions veltrana-cli --jobs '')" ] || fail "completion of a number"

# The installed module reads a document through the installed readers'
# module, as the installed program does.
module=$(find "$prefix" -name '_veltrana*.so' -printf '%h\n')
[ -n "$module" ] || fail "the install has no Python module"
PYTHONPATH=$(dirname "$module") "$python" - "$document" "$prefix/bin/veltrana-cli" <<'PY' || fail "the installed module"
import json, subprocess, sys
import veltrana
document, cli = sys.argv[1:]
want = json.loads(subprocess.run([cli, "--json", document], capture_output=True, check=True).stdout)
assert veltrana.analyse(document) == want
PY

# The package.
(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/package" >"$tmp/cpack.log" 2>&1) ||
    { cat "$tmp/cpack.log" >&2; fail "cpack -G DEB"; }
deb=$(find "$tmp/package" -maxdepth 1 -name '*.deb')
[ -n "$deb" ] || fail "cpack made no .deb"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libqt6widgets6 libpoppler-cpp0v5 libzip4 python3 fonts-liberation2; do
    grep -q "$needed" <<<"$depends" || fail "the package does not depend on $needed: $depends"
done
listing=$(dpkg-deb -c "$deb")
# Under /usr, the module where Debian's interpreter looks.
for file in bin/veltrana-cli lib/veltrana/veltrana-readers.so share/man/man1/veltrana.1 \
    share/metainfo/org.brenmoor.veltrana.metainfo.xml share/bash-completion/completions/veltrana-cli \
    lib/python3/dist-packages/veltrana/__init__.py lib/python3/dist-packages/veltrana/_veltrana; do
    grep -q " \./usr/$file" <<<"$listing" || fail "the package has no /usr/$file"
done
echo "install and package: fine"
