#!/usr/bin/env bash
# The launcher entry and the metainfo as desktops and software centres read them.
# Arguments: desktop-file-validate, appstreamcli, the entry, the metainfo.
set -euo pipefail
"$1" "$3"
"$2" validate --no-net --pedantic "$4"
