#!/usr/bin/env python3
"""Lists the variables that engine/, cabinet/, game/ and features/ headers
declare `extern`, and which of them no other product module reads: those
belong inside their module. A product module is a header/source pair under
engine/, cabinet/, game/, features/, app/ or platform/; tests, tools and
benchmarks do not count as readers.

  scripts/header-externs.py           counts, and the private ones by name
  scripts/header-externs.py --check   exits 1 when any is private
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
LAYERS = ["engine", "cabinet", "game", "features"]
PRODUCT = LAYERS + ["app", "platform"]
DECL = re.compile(r"^\s*extern\s+(?!\"C\")[^;(]*?\b([A-Za-z_]\w*)\s*(\[[^\]]*\]\s*)*;", re.M)


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", " ", text)


def main():
    sources = {}
    for layer in PRODUCT:
        for path in sorted((ROOT / layer).rglob("*")):
            if path.suffix in (".h", ".cpp"):
                sources[path] = strip_comments(path.read_text(errors="replace"))
    declared = []  # (layer, header, name)
    for layer in LAYERS:
        for header in sorted((ROOT / layer).glob("*.h")):
            for match in DECL.finditer(sources[header]):
                declared.append((layer, header, match.group(1)))
    private = []
    for layer, header, name in declared:
        module = header.with_suffix("")
        word = re.compile(r"\b%s\b" % re.escape(name))
        readers = [p for p, text in sources.items()
                   if p.with_suffix("") != module and word.search(text)]
        if not readers:
            private.append((layer, header, name))
    by_layer = {layer: sum(1 for d in declared if d[0] == layer) for layer in LAYERS}
    print("extern in headers: %d (%s)" % (len(declared),
          ", ".join("%s %d" % (k, v) for k, v in by_layer.items())))
    print("read by no other product module: %d" % len(private))
    for layer, header, name in private:
        print("  %s: %s" % (header.relative_to(ROOT), name))
    if "--check" in sys.argv[1:] and private:
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
