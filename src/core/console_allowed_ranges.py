#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT
"""Writes console_allowed_ranges.inc: the code points that console text shows as they are.

Everything else is escaped: the general categories Cc, Cf, Co, Cs, Cn, Zl, Zp and Zs (the
space U+0020 aside) and the variation selectors, which a terminal draws as nothing, as a line
break or as another character. Run it with the Python whose Unicode version the Qt in use has
(tst_console_code_points compares the table with Qt's own categories for every code point):
    python3 src/core/console_allowed_ranges.py > src/core/console_allowed_ranges.inc
"""

import unicodedata

ESCAPED_CATEGORIES = {"Cc", "Cf", "Co", "Cs", "Cn", "Zl", "Zp", "Zs"}
VARIATION_SELECTORS = [(0xFE00, 0xFE0F), (0xE0100, 0xE01EF)]


def shown_as_is(cp):
    if cp == 0x20:
        return True
    if any(first <= cp <= last for first, last in VARIATION_SELECTORS):
        return False
    return unicodedata.category(chr(cp)) not in ESCAPED_CATEGORIES


def ranges():
    start = None
    for cp in range(0x110000):
        if shown_as_is(cp):
            if start is None:
                start = cp
        elif start is not None:
            yield start, cp - 1
            start = None
    if start is not None:
        yield start, 0x10FFFF


def main():
    # Split so that licence tools read these as the output's header, not as this file's.
    print("// SPDX" "-FileCopyrightText: 2026 Vostrel Network Discoverer contributors")
    print("// SPDX" "-License-Identifier: MIT")
    print(f"// Written by console_allowed_ranges.py from Unicode {unicodedata.unidata_version}.")
    for first, last in ranges():
        print(f"{{0x{first:04X}, 0x{last:04X}}},")


if __name__ == "__main__":
    main()
