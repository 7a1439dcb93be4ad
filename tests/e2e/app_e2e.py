#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

"""The real vostrel-discoverer binary under a private X server in the app namespace, driven with
clicks and key presses while its console is read back line by line.

Run through netns-run; every check takes the path of the binary as its first argument."""

import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time

from e2e_support import (CheckFailed, ConsoleReader, Xvfb, fail, request_lines, require_env, run_checks,
                         wait_until)

WINDOW_TITLE = "Vostrel Network Discoverer"
SENT_LINE = r"^Sent 28 bytes to 255\.255\.255\.255:30303$"

# The table's heading and rows are 40 px high; positions of the controls and of the table area are
# measured on the screen (see Layout), not assumed.
HEADING_HEIGHT = 40
ROW_HEIGHT = 40
FIRST_COLUMN_X = 40
# Only the Refresh button has a run of the accent colour this long on one pixel row.
BUTTON_MIN_RUN = 70

ACCENT = (0xBE, 0x42, 0x3D)

# Programs xdg-open and friends fall back to when no handler is configured. They are shadowed so
# that a check can never start a real browser of this machine; a call is recorded as a failure.
BROWSER_NAMES = (
    "x-www-browser", "www-browser", "sensible-browser", "gnome-www-browser", "firefox",
    "firefox-esr", "iceweasel", "seamonkey", "mozilla", "epiphany", "konqueror", "chromium",
    "chromium-browser", "google-chrome", "links2", "elinks", "links", "lynx", "w3m", "gio",
    "gvfs-open", "kde-open", "kde-open5", "exo-open", "gnome-open", "kfmclient", "open",
)


def write_script(path, text):
    with open(path, "w", encoding="utf-8") as script:
        script.write(text)
    os.chmod(path, 0o755)


class DesktopSandbox:
    """Private XDG directories, an optional recording http handler and browser stand-ins."""

    def __init__(self, root, with_handler):
        self.root = root
        self.recorded = os.path.join(root, "opened-urls")
        self.forbidden = os.path.join(root, "forbidden-launches")
        for name in ("data", "config", "data-dirs", "config-dirs", "runtime", "bin", "home"):
            os.makedirs(os.path.join(root, name), mode=0o700)
        bin_dir = os.path.join(root, "bin")
        for name in BROWSER_NAMES:
            write_script(os.path.join(bin_dir, name),
                         f'#!/bin/sh\necho "$0 $*" >> "{self.forbidden}"\nexit 1\n')
        if with_handler:
            recorder = os.path.join(bin_dir, "record-url")
            write_script(recorder, f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{self.recorded}"\n')
            applications = os.path.join(root, "data", "applications")
            os.makedirs(applications)
            with open(os.path.join(applications, "vostrel-url-recorder.desktop"), "w",
                      encoding="utf-8") as desktop:
                desktop.write("[Desktop Entry]\nType=Application\nName=URL recorder\n"
                              f"Exec={recorder} %u\nMimeType=x-scheme-handler/http;\n"
                              "NoDisplay=true\n")
            with open(os.path.join(root, "config", "mimeapps.list"), "w",
                      encoding="utf-8") as mimeapps:
                mimeapps.write("[Default Applications]\n"
                               "x-scheme-handler/http=vostrel-url-recorder.desktop\n")

    def environment(self, display):
        env = dict(os.environ)
        for name in ("BROWSER", "DEFAULT_BROWSER", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
                     "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                     "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY"):
            env.pop(name, None)
        env.update({
            "DISPLAY": display,
            "QT_QPA_PLATFORM": "xcb",
            "HOME": os.path.join(self.root, "home"),
            "XDG_DATA_HOME": os.path.join(self.root, "data"),
            "XDG_CONFIG_HOME": os.path.join(self.root, "config"),
            "XDG_DATA_DIRS": os.path.join(self.root, "data-dirs"),
            "XDG_CONFIG_DIRS": os.path.join(self.root, "config-dirs"),
            "XDG_RUNTIME_DIR": os.path.join(self.root, "runtime"),
            "PATH": os.path.join(self.root, "bin") + ":" + env.get("PATH", "/usr/bin:/bin"),
        })
        return env

    def opened_urls(self):
        return request_lines(self.recorded)

    def assert_no_browser_started(self):
        launches = request_lines(self.forbidden)
        if launches:
            fail(f"a browser fallback was started: {launches}")


class RunningApp:
    """The discoverer on its own Xvfb display, with its console read line by line, or with its
    standard output on `stdout` (an open file descriptor) when the check gives one."""

    LINE_END = b"\n"

    def __init__(self, binary, with_handler=False, stdout=None):
        self.binary = binary
        self.with_handler = with_handler
        self.stdout = stdout

    def __enter__(self):
        self.scratch = tempfile.mkdtemp(prefix="vostrel-e2e.")
        self.sandbox = DesktopSandbox(self.scratch, self.with_handler)
        self.xvfb = Xvfb(1920, 1080).__enter__()
        self.env = self.sandbox.environment(self.xvfb.display)
        self._layout = None
        own_console = self.stdout is None
        self.process = subprocess.Popen(self.command(), env=self.env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE if own_console else self.stdout,
                                        stderr=subprocess.PIPE, cwd=self.scratch)
        self.console = (ConsoleReader(self.process.stdout, "app", self.LINE_END) if own_console
                        else None)
        self.errors = ConsoleReader(self.process.stderr, "app stderr", self.LINE_END)
        return self

    def command(self):
        """What starts the app: the binary itself here."""
        return [self.binary]

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.console:
            self.console.wait_closed(5)
        self.xvfb.__exit__(*exc)
        shutil.rmtree(self.scratch, ignore_errors=True)
        return False

    def quit(self):
        """Ends the app as a desktop session does (SIGTERM) and expects it to close its window,
        dispose of the page, report the closed socket (when its console is read) and exit 0."""
        self.process.send_signal(signal.SIGTERM)
        try:
            status = self.process.wait(10)
        except subprocess.TimeoutExpired:
            fail("the app did not exit within 10 s of SIGTERM")
        if status != 0:
            fail(f"the app exited with status {status} after SIGTERM")
        if self.console is None:
            return
        self.console.wait_closed(5)
        if not self.console.lines() or self.console.lines()[-1] != "Socket closed.":
            fail(f"the last console line was {self.console.lines()[-1:]!r}, expected 'Socket closed.'")

    def xdotool(self, *args, retry_vanished=False):
        """xdotool's output. A search reads every window on the display, and one that closes
        meanwhile (Wine makes and drops helper windows as it starts) ends it with BadWindow:
        with `retry_vanished` such a search is made again, for up to 10 s."""
        deadline = time.monotonic() + 10
        while True:
            result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                                    text=True, timeout=30)
            if result.returncode == 0:
                return result.stdout
            if not (retry_vanished and "BadWindow" in result.stderr and
                    time.monotonic() < deadline):
                fail(f"xdotool {' '.join(args)} failed: {result.stderr.strip()}")
            time.sleep(0.2)

    def wait_started(self):
        self.console.wait_for(r"^Actual screen resolution: 1920\.0 x 1080\.0$", 20)
        self.console.wait_for(r"^Socket bound to port 30303$", 20)
        self.wait_window()

    def wait_window(self):
        ids = self.xdotool("search", "--sync", "--onlyvisible", "--name",
                           f"^{re.escape(WINDOW_TITLE)}$", retry_vanished=True).split()
        self.window = ids[0]
        geometry = dict(line.split("=", 1) for line in
                        self.xdotool("getwindowgeometry", "--shell", self.window).split())
        self.origin = (int(geometry["X"]), int(geometry["Y"]))
        self.size = (int(geometry["WIDTH"]), int(geometry["HEIGHT"]))
        self.xdotool("windowfocus", "--sync", self.window)

    def click(self, x, y):
        self.xdotool("mousemove", "--window", self.window, str(x), str(y), "click", "1")

    def key(self, name):
        self.xdotool("key", "--clearmodifiers", name)

    def right_click_row(self, index):
        top = self.layout().table_top + HEADING_HEIGHT + ROW_HEIGHT * index
        self.xdotool("mousemove", "--window", self.window, str(FIRST_COLUMN_X),
                     str(top + ROW_HEIGHT // 2), "click", "3")

    def window_property(self, name, window=None):
        """One property of a window as xprop prints it, without its name and type."""
        env = dict(self.env, LC_ALL="C.UTF-8")
        result = subprocess.run(["xprop", "-notype", "-id", window or self.window, name], env=env,
                                capture_output=True, timeout=10)
        text = result.stdout.decode("utf-8", errors="replace").strip()
        if result.returncode != 0 or " = " not in text:
            fail(f"xprop could not read {name}: {text} {result.stderr.decode(errors='replace')}")
        return text.split(" = ", 1)[1]

    def caption(self):
        """The window's name as the window manager and screen readers get it."""
        return self.window_property("_NET_WM_NAME").strip('"')

    def visible_windows(self, title):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                 f"^{re.escape(title)}$"], env=self.env, capture_output=True,
                                text=True, timeout=30)
        return result.stdout.split()

    def clipboard(self):
        """The text on the X clipboard, as another program pastes it."""
        result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env,
                                capture_output=True, timeout=10)
        return result.stdout.decode("utf-8", errors="replace") if result.returncode == 0 else None

    def close_with_ctrl_q(self):
        """Ctrl+Q closes the window the normal way: the page is disposed of and its socket's end
        reported before the app exits by itself."""
        self.key("ctrl+q")
        try:
            status = self.process.wait(10)
        except subprocess.TimeoutExpired:
            fail("the app did not exit within 10 s of Ctrl+Q")
        self.console.wait_closed(5)
        if status != 0:
            fail(f"the app exited with status {status} after Ctrl+Q")
        if not self.console.lines() or self.console.lines()[-1] != "Socket closed.":
            fail(f"the last console line was {self.console.lines()[-1:]!r}, expected 'Socket closed.'")

    def grab(self):
        """The window's pixels as they are on the screen now."""
        width, height = self.size
        crop = f"{width}x{height}+{self.origin[0]}+{self.origin[1]}"
        raw = subprocess.run(["import", "-display", self.xvfb.display, "-window", "root",
                              "-crop", crop, "+repage", "-depth", "8", "rgb:-"],
                             capture_output=True, check=True, timeout=30).stdout
        if len(raw) != width * height * 3:
            fail(f"screen grab has {len(raw)} bytes, expected {width * height * 3}")
        return Grab(width, height, raw)

    def layout(self):
        """The layout of the first complete frame: the window may be mapped before it is drawn."""
        def measured():
            try:
                return Layout(self.grab())
            except CheckFailed:
                return None

        if self._layout is None:
            self._layout = wait_until(measured, 10, "the window to show its controls and table",
                                      interval=0.1)
        return self._layout

    def submit_port_field(self):
        layout = self.layout()
        self.click(layout.port_field_x + 30, layout.control_middle)
        self.key("Return")

    def enter_port(self, port):
        """Types `port` over the focused port field and sends it with Enter."""
        self.key("ctrl+a")
        self.xdotool("type", "--delay", "20", str(port))
        self.key("Return")

    def press_refresh(self):
        layout = self.layout()
        self.click(layout.button_middle, layout.control_middle)

    def click_row(self, index):
        top = self.layout().table_top + HEADING_HEIGHT + ROW_HEIGHT * index
        self.click(FIRST_COLUMN_X, top + ROW_HEIGHT // 2)

    def row_drawn(self, index):
        """Whether row `index` (0-based) shows text in its first column."""
        top = self.layout().table_top + HEADING_HEIGHT + ROW_HEIGHT * index
        grab = self.grab()
        return any(not grab.white(x, y)
                   for y in range(top + 8, top + ROW_HEIGHT - 8)
                   for x in range(FIRST_COLUMN_X - 20, FIRST_COLUMN_X + 60))

    def save_screenshot(self, path):
        width, height = self.size
        crop = f"{width}x{height}+{self.origin[0]}+{self.origin[1]}"
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        subprocess.run(["import", "-display", self.xvfb.display, "-window", "root", "-crop",
                        crop, "+repage", path], check=True, timeout=30)
        print(f"screenshot saved to {path}")


class Grab:
    """RGB pixels of the window."""

    def __init__(self, width, height, raw):
        self.width = width
        self.height = height
        self.raw = raw

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.raw[at:at + 3])

    def white(self, x, y):
        return all(c >= 0xF8 for c in self.pixel(x, y))

    def accent(self, x, y):
        return all(abs(a - b) <= 12 for a, b in zip(self.pixel(x, y), ACCENT))

    def longest_accent_run(self, y):
        best, start = None, None
        for x in range(self.width + 1):
            inside = x < self.width and self.accent(x, y)
            if inside and start is None:
                start = x
            elif not inside and start is not None:
                if best is None or x - 1 - start > best[1] - best[0]:
                    best = (start, x - 1)
                start = None
        return best


class Layout:
    """Where the controls and the table are, found on a screen grab of the window: the Refresh
    button is the one long run of the accent colour, the port field is the first thing left of it
    on the same row, and the table area's frame is the first line below the controls."""

    def __init__(self, grab):
        width, height = grab.width, grab.height
        button_rows = []
        for y in range(height // 2):
            run = grab.longest_accent_run(y)
            if run and run[1] - run[0] >= BUTTON_MIN_RUN:
                button_rows.append((y, run))
        if not button_rows:
            fail("could not find the Refresh button on the screen")
        top, bottom = button_rows[0][0], button_rows[-1][0]
        left, right = button_rows[0][1]
        self.control_middle = (top + bottom) // 2
        self.button_middle = (left + right) // 2
        self.port_field_x = next(
            (x for x in range(left) if not grab.white(x, self.control_middle)), None)
        if self.port_field_x is None:
            fail("could not find the port field left of the Refresh button")
        frame_x = 10
        self.table_top = next(
            (y for y in range(bottom + 1, height) if not grab.white(frame_x, y)), None)
        if self.table_top is None:
            fail("could not find the table area below the controls")


def responses(app):
    return [line for line in app.console.lines() if line.startswith("Received response: ")]


def discover(app, devices):
    """Submits the port field once and waits for every device's answer."""
    app.submit_port_field()
    app.console.wait_for(SENT_LINE, 10)
    app.console.wait_for(r"^Received response: ", 10, count=devices)
    # The table redraws on the next frame after the state changes; clicks and screen grabs need
    # the last row on the screen.
    wait_until(lambda: app.row_drawn(devices - 1), 10, f"row {devices} to be drawn")


def check_discover(binary, devices):
    """One Enter in the port field sends one request; every device answers and is listed; every
    console line, even for hostile payloads, is one clean line."""
    devices = int(devices)
    log = os.path.join(require_env("SIM_LOG_DIR"), "requests.log")
    app_addr = require_env("APP_ADDR")
    with RunningApp(binary) as app:
        app.wait_started()
        if any(re.match(SENT_LINE, line) for line in app.console.lines()):
            fail("a request was sent before the user asked for one")

        discover(app, devices)
        # The logging simulator writes a request down before it answers, and its answers are
        # in, so any earlier request from the app would be in the log by now.
        if request_lines(log) != [f"request from {app_addr}:30303"]:
            fail(f"request log {request_lines(log)!r}, expected exactly one request from "
                 f"{app_addr}:30303")
        if len(responses(app)) != devices:
            fail(f"{len(responses(app))} responses, expected {devices}")

        app.press_refresh()
        app.console.wait_for(SENT_LINE, 10, count=2)
        app.console.wait_for(r"^Received response: ", 10, count=2 * devices)
        if len(request_lines(log)) != 2:
            fail(f"request log {request_lines(log)!r} after Refresh, expected two requests")

        app.quit()
        app.console.assert_clean()


def expected_url(line):
    """The URL a click should open for the device of this console line: the reported address or
    the sender, the reported port unless it is http's own."""
    ip = re.search(r" ip:(\S+)", line)
    port = re.search(r" Port:(\S+)", line)
    sender = re.search(r" from (\S+)$", line)
    address = ip.group(1) if ip else sender.group(1)
    if port and port.group(1) != "80":
        address += ":" + port.group(1)
    return "http://" + address


def check_open_url(binary, devices):
    """A click on each row hands exactly that device's URL to the desktop's http handler."""
    devices = int(devices)
    with RunningApp(binary, with_handler=True) as app:
        app.wait_started()
        discover(app, devices)
        expected = [expected_url(line) for line in responses(app)]
        for row in range(devices):
            app.click_row(row)
            wait_until(lambda: len(app.sandbox.opened_urls()) > row, 15,
                       f"the handler to receive the URL of row {row + 1}")
        if app.sandbox.opened_urls() != expected:
            fail(f"opened {app.sandbox.opened_urls()!r}, expected {expected!r}")
        app.sandbox.assert_no_browser_started()
        app.console.assert_clean()


def check_no_handler(binary):
    """With no http handler a click is reported on the console, nothing is launched and the
    window stays usable."""
    dev_addr = require_env("DEV_ADDR")
    with RunningApp(binary, with_handler=False) as app:
        app.wait_started()
        discover(app, 1)
        app.click_row(0)
        app.console.wait_for(rf"^Unhandled error: Could not launch http://{re.escape(dev_addr)}$",
                             15)
        app.press_refresh()
        app.console.wait_for(SENT_LINE, 10, count=2)
        app.console.wait_for(r"^Received response: ", 10, count=2)
        app.sandbox.assert_no_browser_started()
        if app.sandbox.opened_urls():
            fail(f"something was opened: {app.sandbox.opened_urls()!r}")
        app.console.assert_clean()


def discover_unseen(app, devices, requests):
    """Lists the devices without reading the console: the window must show every row and each
    simulator must log the request, whatever happens to the app's standard output."""
    log = os.path.join(require_env("SIM_LOG_DIR"), "requests.log")
    wait_until(lambda: len(request_lines(log)) == requests, 10, f"request {requests} to arrive")
    wait_until(lambda: app.row_drawn(devices - 1), 20, f"row {devices} to be drawn")


def check_stalled_reader(binary, devices):
    """Standard output on a FIFO that nobody reads: a long hostile answer fills it at once, yet
    the window lists every device, answers Refresh and quits on request."""
    devices = int(devices)
    scratch = tempfile.mkdtemp(prefix="vostrel-fifo.")
    try:
        fifo = os.path.join(scratch, "console")
        os.mkfifo(fifo)
        # Opened for reading so that the app can open it, and then never read.
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        writer = os.open(fifo, os.O_WRONLY)
        try:
            with RunningApp(binary, stdout=writer) as app:
                os.close(writer)
                writer = -1
                app.wait_window()
                app.submit_port_field()
                discover_unseen(app, devices, 1)
                stalled = fcntl.ioctl(reader, termios.FIONREAD, b"\0\0\0\0")
                waiting = int.from_bytes(stalled, sys.byteorder)
                capacity = fcntl.fcntl(reader, fcntl.F_GETPIPE_SZ)
                if waiting < capacity - 4096:
                    fail(f"only {waiting} of {capacity} bytes wait in the FIFO: the reader did "
                         "not stall, so this check proves nothing")
                app.press_refresh()
                discover_unseen(app, devices, 2)
                app.quit()
        finally:
            os.close(reader)
            if writer != -1:
                os.close(writer)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def check_closed_early(binary, devices):
    """Standard output closed by its reader after two lines, as `| head -n 2` does: console
    output ends and the app goes on: it lists devices, answers Refresh and exits 0 on request
    (not killed by SIGPIPE)."""
    devices = int(devices)
    read_end, write_end = os.pipe()
    try:
        with RunningApp(binary, stdout=write_end) as app:
            os.close(write_end)
            write_end = -1
            head = b""
            while head.count(b"\n") < 2:
                chunk = os.read(read_end, 4096)
                if not chunk:
                    fail(f"the console ended after {head!r}")
                head += chunk
            os.close(read_end)
            read_end = -1
            app.wait_window()
            app.submit_port_field()
            discover_unseen(app, devices, 1)
            app.press_refresh()
            discover_unseen(app, devices, 2)
            if app.process.poll() is not None:
                fail(f"the app ended with status {app.process.returncode}")
            app.quit()
    finally:
        for fd in (read_end, write_end):
            if fd != -1:
                os.close(fd)


def check_keyboard(binary, devices):
    """From the port field, Tab reaches the table through the tick box and the button; Down moves
    the row cursor and Enter hands that row's URL to the desktop's http handler; Ctrl+Q closes."""
    devices = int(devices)
    with RunningApp(binary, with_handler=True) as app:
        app.wait_started()
        discover(app, devices)
        expected = [expected_url(line) for line in responses(app)]
        # The focus is in the port field after its Enter.
        for _ in range(3):
            app.key("Tab")
        app.key("Down")
        app.key("Return")
        wait_until(lambda: app.sandbox.opened_urls(), 15, "the handler to receive a URL")
        if app.sandbox.opened_urls() != [expected[1]]:
            fail(f"opened {app.sandbox.opened_urls()!r}, expected the second row's {expected[1]!r}")
        app.sandbox.assert_no_browser_started()
        app.close_with_ctrl_q()
        app.console.assert_clean()


def row_values(line):
    """The IP Address, Host Name and MAC Address of the device of a console line."""
    answer = re.match(r"^Received response: (\S+) (\S+)", line)
    return expected_url(line)[len("http://"):], answer.group(1), answer.group(2)


def check_menu_copy(binary, devices):
    """The row menu copies to the X clipboard: opened by a right-click, and by the Menu key on
    the keyboard's row cursor, then worked with the keyboard."""
    devices = int(devices)
    with RunningApp(binary) as app:
        app.wait_started()
        discover(app, devices)
        rows = [row_values(line) for line in responses(app)]

        # Right-click the second row; the menu opens with no item active, so the third Down
        # reaches "Copy IP Address" (the separator is skipped).
        app.right_click_row(1)
        for key in ("Down", "Down", "Down", "Return"):
            app.key(key)
        wait_until(lambda: app.clipboard() == rows[1][0], 10,
                   f"the clipboard to hold {rows[1][0]!r}")

        # The right-click left the table with the focus and its cursor on the second row: Up
        # moves it to the first, and the Menu key opens that row's menu, where the sixth Down is
        # "Copy Row".
        for key in ("Up", "Menu"):
            app.key(key)
        for key in ["Down"] * 6 + ["Return"]:
            app.key(key)

        def copied_row():
            text = app.clipboard() or ""
            cells = text.split("\t")
            return cells if len(cells) == 4 and tuple(cells[:3]) == rows[0] else None

        wait_until(copied_row, 10, f"the clipboard to hold the first row {rows[0]!r}")
        if app.sandbox.opened_urls():
            fail(f"the menu opened a page: {app.sandbox.opened_urls()!r}")
        app.quit()
        app.console.assert_clean()


def startup_wm_class(desktop_file):
    with open(desktop_file, encoding="utf-8") as entry:
        found = re.search(r"^StartupWMClass=(.*)$", entry.read(), re.M)
    if not found:
        fail(f"{desktop_file} has no StartupWMClass")
    return found.group(1)


def check_caption(binary, devices, desktop_file):
    """The desktop entry's StartupWMClass is the class of the running window's WM_CLASS; the
    caption counts the devices, F1 opens the About box and Escape closes it, and a port that
    nobody answers on is named in the caption three seconds after Enter."""
    devices = int(devices)
    with RunningApp(binary) as app:
        app.wait_started()
        wm_class = re.findall(r'"([^"]*)"', app.window_property("WM_CLASS"))
        if len(wm_class) != 2 or wm_class[1] != startup_wm_class(desktop_file):
            fail(f"WM_CLASS is {wm_class!r}; the desktop entry's StartupWMClass is "
                 f"{startup_wm_class(desktop_file)!r}")
        if app.caption() != WINDOW_TITLE:
            fail(f"the caption at start is {app.caption()!r}")

        discover(app, devices)
        counted = f"{WINDOW_TITLE} \u2014 {devices} devices"
        wait_until(lambda: app.caption() == counted, 10, f"the caption {counted!r}")

        about = f"About {WINDOW_TITLE}"
        if app.visible_windows(about):
            fail("the About box was open before F1")
        app.key("F1")
        wait_until(lambda: app.visible_windows(about), 10, "F1 to open the About box")
        app.key("Escape")
        wait_until(lambda: not app.visible_windows(about), 10, "Escape to close the About box")

        layout = app.layout()
        app.click(layout.port_field_x + 30, layout.control_middle)
        app.enter_port(30399)
        app.console.wait_for(r"^Sent 28 bytes to 255\.255\.255\.255:30399$", 10)
        silence = f"{WINDOW_TITLE} \u2014 no answer on port 30399 (F1 for help)"
        wait_until(lambda: app.caption() == silence, 10, f"the caption {silence!r}")

        # A port the socket layer refuses: nothing goes out, and the caption never says that
        # the port was silent.
        app.enter_port(99999)
        app.console.wait_for(r"^Socket not initialized or broadcast not enabled$", 10)
        not_sent = f"{WINDOW_TITLE} \u2014 no request sent to port 99999 (the console says why)"
        wait_until(lambda: app.caption() == not_sent, 10, f"the caption {not_sent!r}")
        time.sleep(3.5)  # past the wait for answers, which must not start for this request
        if app.caption() != not_sent:
            fail(f"after a refused port the caption became {app.caption()!r}")
        # A port that binds again sends again, and the caption counts the answers.
        app.enter_port(30303)
        app.console.wait_for(r"^Sent 28 bytes to 255\.255\.255\.255:30303$", 10)
        wait_until(lambda: app.caption() == counted, 10, f"the caption {counted!r}")
        app.quit()
        app.console.assert_clean()


def check_screenshot(binary, devices, path):
    """Not a test (see update-screenshot): lists the devices and saves the window."""
    with RunningApp(binary) as app:
        app.wait_started()
        discover(app, int(devices))
        app.save_screenshot(path)


if __name__ == "__main__":
    sys.exit(run_checks({
        "discover": check_discover,
        "open-url": check_open_url,
        "no-handler": check_no_handler,
        "stalled-reader": check_stalled_reader,
        "closed-early": check_closed_early,
        "keyboard": check_keyboard,
        "menu-copy": check_menu_copy,
        "caption": check_caption,
        "screenshot": check_screenshot,
    }, sys.argv))
