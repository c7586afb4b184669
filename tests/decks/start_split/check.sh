#!/usr/bin/env bash
# 2.5e9 histories are 2 thousand millions and 500,000,000: after the first history the progress
# line, in its text form, shows 2,499,999,999 left.
cd "$1" || exit 1
grep -Eq '^ {14}1\. {11}2499999999\. ' fort.11 || { echo "no text-form progress line"; exit 1; }
