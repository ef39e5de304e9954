#!/bin/sh
# Runs one test program with a user directory and a resource directory of its
# own, so that tests running side by side never write where another reads:
# the built resources are linked in, and data/ is a directory of its own with
# a copy of the texts (the engine rewrites data/strings.xml as texts come and
# go). Both go when the program ends.
# VELMORA_RESDIR and VELMORA_TEST_USERDIR name the shared ones on the way in.
base="${VELMORA_TEST_USERDIR%/}"
mkdir -p "$base"
own=$(mktemp -d "$base/run.XXXXXX") || exit 1
res="$own/res"
mkdir -p "$res/data" "$own/user"
for entry in "${VELMORA_RESDIR%/}"/*; do
    name=$(basename "$entry")
    [ "$name" = data ] || ln -s "$entry" "$res/$name"
done
for entry in "${VELMORA_RESDIR%/}"/data/*; do
    name=$(basename "$entry")
    if [ "$name" = strings.xml ]; then cp "$entry" "$res/data/$name"; else ln -s "$entry" "$res/data/$name"; fi
done
VELMORA_RESDIR="$res/" VELMORA_TEST_USERDIR="$own/user/" "$@"
rc=$?
rm -rf "$own"
exit $rc
