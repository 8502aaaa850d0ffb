#!/bin/bash
# The sixel picture below scale 1: xterm_sixel.sh's case in an xterm of
# 100 x 40 cells, where the 640 x 480 CPU chart is shown at 600 x 450, each
# pixel the area average of the framebuffer's.
# Usage: xterm_sixel_average.sh <galo_en> [<galo_es>]
GALO_XTERM_SCALE=average exec bash "$(dirname "$0")/xterm_sixel.sh" "$@"
