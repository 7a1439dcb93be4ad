#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

"""The real vostrel-discoverer on several network cards under a private X server: one Refresh
lists the board of every link, only the board whose address lies outside its card's network
carries the warning mark beside its address, and its row menu copies the command that reaches it.

Run through netns-links; the check takes the path of the binary and the number of boards."""

import re
import sys

from app_e2e import HEADING_HEIGHT, ROW_HEIGHT, SENT_LINE, RunningApp, responses
from e2e_support import fail, run_checks, wait_until

ANSWER = re.compile(r"^Received response: (\S+) (\S+) .* from (\S+)$")
OFF_SUBNET_SENDER = "10.0.0.5"
# The harness's second link, 192.168.214.1/24, is the card the off-subnet board answers on.
OFF_SUBNET_FIX = "sudo ip address add 10.0.0.254/24 dev vapp1"
# From a menu with no item active: the ninth Down reaches "Copy Fix Command" (separators skipped).
DOWNS_TO_COPY_FIX = 9
# The mark sits in the IP cell's left padding, left of the address text.
MARK_BAND = range(0, 36)


def listed(app):
    """(host, sender) of each row in row order: the order in which each MAC first answered."""
    rows, seen = [], set()
    for line in responses(app):
        match = ANSWER.match(line)
        if match and match.group(2) not in seen:
            seen.add(match.group(2))
            rows.append((match.group(1), match.group(3)))
    return rows


def mark_pixels(app, row):
    """How many strongly coloured pixels the row shows left of its address: the text is grey
    and the page white, so only the warning mark is coloured there."""
    top = app.layout().table_top + HEADING_HEIGHT + ROW_HEIGHT * row
    grab = app.grab()
    count = 0
    for y in range(top + 4, top + ROW_HEIGHT - 4):
        for x in MARK_BAND:
            red, green, blue = grab.pixel(x, y)
            count += max(red, green, blue) - min(red, green, blue) > 80
    return count


def check_links(binary, boards):
    boards = int(boards)
    with RunningApp(binary) as app:
        app.wait_started()
        app.press_refresh()
        app.console.wait_for(SENT_LINE, 10)
        app.console.wait_for(r"^Received response: ", 10, count=boards)
        rows = listed(app)
        if len(rows) != boards:
            fail(f"{len(rows)} rows listed, expected one board per link: {rows!r}")
        wait_until(lambda: app.row_drawn(boards - 1), 10, f"row {boards} to be drawn")
        for row, (host, sender) in enumerate(rows):
            pixels = mark_pixels(app, row)
            if sender == OFF_SUBNET_SENDER and pixels < 10:
                fail(f"row {row} ({host} from {sender}) shows no warning mark")
            if sender != OFF_SUBNET_SENDER and pixels > 0:
                fail(f"row {row} ({host} from {sender}) shows {pixels} coloured pixels left of "
                     "its address, expected none")
        off_subnet = [sender for _, sender in rows].index(OFF_SUBNET_SENDER)
        app.right_click_row(off_subnet)
        for key in ["Down"] * DOWNS_TO_COPY_FIX + ["Return"]:
            app.key(key)
        wait_until(lambda: app.clipboard() == OFF_SUBNET_FIX, 10,
                   f"the clipboard to hold {OFF_SUBNET_FIX!r}")
        app.quit()
        app.console.assert_clean()


if __name__ == "__main__":
    sys.exit(run_checks({"links": check_links}, sys.argv))
