#!/usr/bin/env bash
# Without nuclear interactions START tabulates no nucleus: no isotope-table span is printed.
if grep -q "Isotope tabulation data start" "$1/fort.11"; then
  echo "isotope tables reported although nuclear interactions are off"
  exit 1
fi
