#!/usr/bin/env bash
# Residual nuclei, neutrons, energy balance, no closure failure and a repeated run.
exec "$(dirname "$0")/../cascade_residuals.sh" "$@"
