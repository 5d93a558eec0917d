#!/usr/bin/env bash
# desktop-file-validate and appstreamcli validate on a desktop entry and a
# metainfo file, which must name the project's licence. The metadata is
# checked offline: its screenshot's address is not fetched.
set -euo pipefail
desktop=$1 metainfo=$2
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"
grep -qF '<project_license>MIT</project_license>' "$metainfo" ||
  { echo "$metainfo: no project_license MIT" >&2; exit 1; }
