#!/usr/bin/env python3
"""Writes the language table of the player: every ISO 639 code a stream may declare
(two-letter, three-letter terminology and bibliographic) with its two-letter code."""
import json
import sys


def main(out_path, *sources):
    table = {}
    for source in sources:
        with open(source, encoding="utf-8") as f:
            data = json.load(f)
        for entries in data.values():
            for entry in entries:
                two = entry.get("alpha_2")
                if not two:
                    continue
                value = {"639-1": two, "name": entry.get("name", "")}
                for key in ("alpha_3", "bibliographic", "alpha_2"):
                    code = entry.get(key)
                    if code and code not in table:
                        table[code] = value
    with open(out_path, "w", encoding="utf-8") as f:
        json.dump(dict(sorted(table.items())), f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main(*sys.argv[1:])
