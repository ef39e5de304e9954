#!/bin/sh
# Runs one test program with a user directory and a resource directory of its
# own, so that tests running side by side never write where another reads:
# the built resources are linked in, and data/ is a directory of its own with
# a copy of the texts (the engine rewrites data/strings.xml as texts come and
# go). Layouts/ and gfx/particles/ are directories of their own too, of links:
# tests write layouts and effects of their own there, and others list them.
# Both go when the program ends.
# VELMORA_RESDIR and VELMORA_TEST_USERDIR name the shared ones on the way in.
# It runs once for every test: it starts as few programs as it can.

# Links every entry but those named in the first argument (separated by
# spaces) into a directory, with one ln.
link_all_but() {
    skip=" $1 "
    into=$2
    shift 2
    for entry; do
        shift
        case "$skip" in
            *" ${entry##*/} "*) ;;
            *) set -- "$@" "$entry" ;;
        esac
    done
    [ $# -eq 0 ] || ln -s "$@" "$into"
}

base="${VELMORA_TEST_USERDIR%/}"
shared="${VELMORA_RESDIR%/}"
own=$(mktemp -d "$base/run.XXXXXX" 2>/dev/null || { mkdir -p "$base" && mktemp -d "$base/run.XXXXXX"; }) || exit 1
res="$own/res"
mkdir "$res" "$res/data" "$res/Layouts" "$res/gfx" "$res/gfx/particles" "$own/user" || exit 1
link_all_but "data Layouts gfx" "$res" "$shared"/* || exit 1
link_all_but strings.xml "$res/data" "$shared"/data/* || exit 1
link_all_but "" "$res/Layouts" "$shared"/Layouts/* || exit 1
link_all_but particles "$res/gfx" "$shared"/gfx/* || exit 1
link_all_but "" "$res/gfx/particles" "$shared"/gfx/particles/* || exit 1
if [ -e "$shared/data/strings.xml" ]; then cp "$shared/data/strings.xml" "$res/data/" || exit 1; fi
VELMORA_RESDIR="$res/" VELMORA_TEST_USERDIR="$own/user/" "$@"
rc=$?
rm -rf "$own"
exit $rc
