# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

"""The real binary without a usable display: one sentence on standard error and status 1, never
Qt's abort; an explicit platform (offscreen) still starts the window, which then ends cleanly on
SIGTERM. Nothing is sent: no key is pressed."""

import os
import signal
import subprocess
import sys
import time
import unittest

APP = sys.argv.pop(1)
DISPLAY_VARIABLES = ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                     "XDG_SESSION_TYPE")


def environment(**extra):
    env = {k: v for k, v in os.environ.items() if k not in DISPLAY_VARIABLES}
    env.update(extra)
    return env


def unused_x_display():
    for number in range(5000, 5100):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}"):
            return f":{number}"
    raise RuntimeError("no free X display number")


class NoDisplay(unittest.TestCase):
    def assertOneSentenceAndStatusOne(self, env, detail):
        run = subprocess.run([APP], env=env, capture_output=True, text=True, timeout=30)
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertEqual(run.stdout, "")
        lines = run.stderr.splitlines()
        self.assertEqual(len(lines), 1, run.stderr)
        self.assertRegex(lines[0], r"^vostrel-discoverer: cannot show the window, because there is "
                                   r"no usable display \(.+\)\.$")
        self.assertIn(detail, lines[0])

    def test_no_display_named(self):
        self.assertOneSentenceAndStatusOne(environment(),
                                           "neither DISPLAY nor WAYLAND_DISPLAY is set")

    def test_display_that_does_not_answer(self):
        display = unused_x_display()
        self.assertOneSentenceAndStatusOne(environment(DISPLAY=display), display)

    def test_offscreen_platform_still_starts_the_window(self):
        app = subprocess.Popen([APP], env=environment(QT_QPA_PLATFORM="offscreen"),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            first = app.stdout.readline()
            self.assertRegex(first, r"^Actual screen resolution: \d+\.0 x \d+\.0$")
            time.sleep(0.5)
            self.assertIsNone(app.poll(), "the window did not stay up")
            app.send_signal(signal.SIGTERM)
            self.assertEqual(app.wait(timeout=30), 0)
        finally:
            if app.poll() is None:
                app.kill()
                app.wait()
            app.stdout.close()
            app.stderr.close()


if __name__ == "__main__":
    unittest.main()
