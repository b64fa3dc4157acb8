#!/usr/bin/env python3
"""Checks a written recompute report: every in-page link finds its anchor and every image is one of
the icon files beside the report, which ImageMagick reads as GIF. Prints one line per fault."""
import html.parser
import os
import subprocess
import sys


class Collect(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.ids, self.links, self.images = set(), [], []

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids.add(a["id"])
        if tag == "a" and a.get("href", "").startswith("#"):
            self.links.append(a["href"][1:])
        if tag == "img":
            self.images.append(a.get("src", ""))


def main(report, icons):
    folder = os.path.dirname(os.path.abspath(report))
    c = Collect()
    with open(report, encoding="utf-8") as f:
        c.feed(f.read())
    names = set(icons)
    for link in c.links:
        if link not in c.ids:
            print("link without anchor: #" + link)
    for src in c.images:
        if src not in names:
            print("image not of the icons: " + src)
        elif not os.path.exists(os.path.join(folder, src)):
            print("image not beside the report: " + src)
    for name in icons:
        path = os.path.join(folder, name)
        kind = subprocess.run(["identify", "-format", "%m\n", path], capture_output=True, text=True).stdout
        if not kind.startswith("GIF"):
            print("not a GIF: " + name)
    print("links=%d images=%d" % (len(c.links), len(c.images)))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
