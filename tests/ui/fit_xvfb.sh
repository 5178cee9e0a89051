#!/usr/bin/env bash
# Runs a widget test in an X server of its own whose desktop has larger
# fonts: Xft.dpi 120 with Qt's scale factor rounded to 1, and a 12-point
# desktop font, set as KDE sets it.
# Usage: fit_xvfb.sh path/to/test
set -euo pipefail
test=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
# shellcheck source=../xvfb-lib.sh
. "$here/../xvfb-lib.sh"
require_tools Xvfb xprop
x_session "" "$@"
x_resources Xft.dpi 120
kde_settings "$work/config" light "DejaVu Sans,12"
cd "$work"
QT_SCALE_FACTOR_ROUNDING_POLICY=Round QT_QPA_PLATFORMTHEME=kde KDE_SESSION_VERSION=5 XDG_CONFIG_HOME=$work/config \
    "$test"
