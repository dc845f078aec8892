#!/bin/bash
# Prints a system-table fixture once for each environment, REAL then TEST: @ENV@ becomes
# the environment, @E@ and @e@ its first letter in upper and lower case.
set -euo pipefail
for env in REAL TEST; do
  letter=${env:0:1}
  sed -e "s/@ENV@/$env/g" -e "s/@E@/$letter/g" -e "s/@e@/${letter,,}/g" "$1"
done
