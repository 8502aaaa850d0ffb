#!/bin/bash
# The sixel picture at scale 2: xterm_sixel.sh's case in an xterm of
# 216 x 76 cells, where the 640 x 480 chart is shown at 1280 x 960.
# Usage: xterm_sixel_scale2.sh <galo_en> [<galo_es>]
GALO_XTERM_SCALE=2 exec bash "$(dirname "$0")/xterm_sixel.sh" "$@"
