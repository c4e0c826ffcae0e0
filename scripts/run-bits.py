#!/usr/bin/env python3
"""Fails when a script cannot be run as the README shows: a file under
scripts/ that starts with "#!", or a scripts/<name> the README runs directly
(not through bash or python3), without its run bit."""
import os
import re
import sys

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
scripts = os.path.join(root, "scripts")
missing = set()
for name in os.listdir(scripts):
    path = os.path.join(scripts, name)
    if os.path.isfile(path):
        with open(path, "rb") as f:
            if f.read(2) == b"#!" and not os.access(path, os.X_OK):
                missing.add(name)
# A command in an indented block or in backticks that starts with the script
# itself, perhaps after variable settings.
with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
    for name in re.findall(r"(?:^    |`)(?:\w+=\S* )*scripts/([\w.-]+)", f.read(), re.M):
        if not os.access(os.path.join(scripts, name), os.X_OK):
            missing.add(name)
for name in sorted(missing):
    print(f"scripts/{name} is missing or has no run bit", file=sys.stderr)
sys.exit(1 if missing else 0)
