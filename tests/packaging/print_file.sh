#!/usr/bin/env bash
# Stands in for the symbol lister: prints the given file.
cat "$1"
