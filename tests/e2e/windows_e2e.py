#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

"""The Windows build of vostrel-discoverer under Wine and a private X server, driven like the Linux
binary in app_e2e.py: started, sized, Refresh pressed, a row clicked, closed with Ctrl+Q.

Run through netns-run (scripts/windows --test does):
    windows_e2e.py window PATH/TO/vostrel-discoverer.exe DEVICES WINE_PREFIX"""

import os
import re
import sys

from app_e2e import SENT_LINE, RunningApp, expected_url, responses
from e2e_support import fail, require_env, run_checks, wait_until

WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lib",
                        "wine-run")


class WineApp(RunningApp):
    """RunningApp with the program started by Wine (wine-run starts wineserver in this
    namespace), in a prefix without an http handler. Its console is in text mode, as a Windows
    program's is: lines end with CRLF."""

    LINE_END = b"\r\n"

    def __init__(self, binary, prefix):
        super().__init__(binary, with_handler=False)
        self.prefix = prefix

    def command(self):
        return [WINE_RUN, "--prefix", self.prefix, "--", self.binary]


def check_window(binary, devices, prefix):
    """The real GetSystemMetrics path reads the 1920x1080 screen, the window gets 1280x720,
    Refresh lists every board, and a click with no http handler is reported on the console."""
    devices = int(devices)
    require_env("SIM_LOG_DIR")
    with WineApp(binary, prefix) as app:
        app.console.wait_for(r"^Actual screen resolution: ", 60)
        first = app.console.lines()[0]
        if first != "Actual screen resolution: 1920.0 x 1080.0":
            fail(f"the first console line was {first!r}")
        app.console.wait_for(r"^Socket bound to port 30303$", 30)
        app.wait_window()
        print(f"window: {app.size[0]}x{app.size[1]} at {app.origin}")
        if app.size != (1280, 720):
            fail(f"the window is {app.size[0]}x{app.size[1]}, expected 1280x720")

        app.press_refresh()
        app.console.wait_for(SENT_LINE, 20)
        app.console.wait_for(r"^Received response: ", 20, count=devices)
        wait_until(lambda: app.row_drawn(devices - 1), 20, f"row {devices} to be drawn")
        if len(responses(app)) != devices:
            fail(f"{len(responses(app))} responses, expected {devices}")

        app.click_row(0)
        url = expected_url(responses(app)[0])
        app.console.wait_for(rf"^Unhandled error: Could not launch {re.escape(url)}$", 30)

        app.close_with_ctrl_q()
        app.console.assert_clean()


if __name__ == "__main__":
    sys.exit(run_checks({"window": check_window}, sys.argv))
