"""Reading and driving the running program through the accessibility bus.

What the probes under tests/support use, run with Debian's /usr/bin/python3
(python3-gi, gir1.2-atspi-2.0) inside the display and buses that
run_under_atspi.sh beside this file sets up.  Qt 6.4 names a widget by its
visible text ('&' dropped), a line edit by its accessible name; a
QMainWindow is a "frame", a QDialog a "dialog", a QMessageBox an "alert".
A name to match is a str (equal), a compiled re (search) or None (any).
Every find reads the program anew; until() polls.
"""
import json
import re
import subprocess
import time
from collections import deque

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# The program's own thread may wait on the mixer (two seconds at the end of
# a mix, a reply) and answers only then: a call it leaves unanswered for 20 s
# (30 s just after it started) fails, which a loaded machine does not reach.
ANSWER_MS = 20000
Atspi.set_timeout(ANSWER_MS, 30000)


class ProbeError(Exception):
    pass


def _safe(f, default=None):
    """f(), or default when the object went away meanwhile; a program that
    does not answer is an error."""
    try:
        return f()
    except Exception as e:
        if "Did not receive a reply" in str(e) or "Timeout" in str(e):
            raise ProbeError("the program did not answer (busy or hung): %s" % e) from None
        return default


def fresh(obj):
    """obj, with what libatspi keeps of it and below it dropped."""
    _safe(obj.clear_cache)
    return obj


def role(obj):
    return _safe(obj.get_role_name, "")


def name(obj):
    return _safe(obj.get_name, "") or ""


def parent(obj):
    return _safe(obj.get_parent)


def states(obj):
    found = _safe(obj.get_state_set)
    return {Atspi.StateType(s).value_nick for s in found.get_states()} if found else set()


def enabled(obj):
    """Whether the widget takes input; a gone object is an error, not False."""
    s = states(obj)
    if "defunct" in s:
        raise ProbeError("%r is gone, or its program did not answer" % name(obj))
    return "enabled" in s and "sensitive" in s


def showing(obj):
    return "showing" in states(obj)


def text(obj):
    """The text of a line edit or label, else the name."""
    t = _safe(obj.get_text_iface)
    if t:
        return _safe(lambda: t.get_text(0, t.get_character_count()), "")
    return name(obj)


def children(obj):
    count = _safe(obj.get_child_count, 0) or 0
    found = (_safe(lambda i=i: obj.get_child_at_index(i)) for i in range(count))
    return [c for c in found if c is not None]


def extents(obj):
    """(x, y, width, height) on the screen, or None."""
    c = _safe(obj.get_component_iface)
    e = _safe(lambda: c.get_extents(Atspi.CoordType.SCREEN)) if c else None
    return (e.x, e.y, e.width, e.height) if e else None


def write_json(data, path):
    with open(path, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def _match(value, want):
    if want is None:
        return True
    if isinstance(want, re.Pattern):
        return want.search(value or "") is not None
    return value == want


def until(fn, timeout, what="it"):
    """fn()'s first true value, polled every 0.1 s; ProbeError after timeout s."""
    end = time.monotonic() + timeout
    while True:
        got = fn()
        if got:
            return got
        if time.monotonic() >= end:
            raise ProbeError("timed out after %.1fs waiting for %s" % (timeout, what))
        time.sleep(0.1)


def find_app(pid, timeout=20):
    """The program of that process id, once it is on the accessibility bus."""
    def look():
        desktop = fresh(Atspi.get_desktop(0))
        return next((a for a in children(desktop) if _safe(a.get_process_id) == pid), None)
    return until(look, timeout, "the program (pid %d) on the accessibility bus" % pid)


def walk(root, only_showing=False, include_root=True):
    """Every node under root, breadth first; a child is read only when its turn
    comes, so a find that ends early reads no big table."""
    fresh(root)
    queue = deque([root])
    if not include_root:
        queue = deque(children(root))
    while queue:
        node = queue.popleft()
        if only_showing and node is not root and not showing(node):
            continue
        yield node
        queue.extend(children(node))


def find(root, role_=None, name_=None, timeout=0.0, only_showing=False):
    """The first node under root of that role and name, waited for up to timeout s."""
    def look():
        return next((o for o in walk(root, only_showing) if _match(role(o), role_) and _match(name(o), name_)),
                    None)
    return until(look, timeout, "[%s] %r" % (role_, name_))


def find_path(root, path, timeout=0.0):
    """'role:name/role:name': each step among the descendants of the one
    before ('menu item:File/menu item:Exit')."""
    def look():
        node = root
        for step in path.split("/"):
            role_, _, name_ = step.partition(":")
            node = next((o for o in walk(node, include_root=False)
                         if _match(role(o), role_ or None) and _match(name(o), name_ or None)), None)
            if node is None:
                return None
        return node
    return until(look, timeout, "path %r" % path)


def windows(app):
    return children(fresh(app))


def wait_window(app, title, timeout=10):
    """A top-level window of app with that title, once it shows."""
    return until(lambda: next((w for w in windows(app) if _match(name(w), title) and showing(w)), None),
                 timeout, "window %r" % (title,))


def wait_gone(obj, timeout=10):
    return until(lambda: not showing(obj), timeout, "%s %r to go" % (role(obj), name(obj)))


_bus = None


def _a11y_bus():
    """A connection of our own to the accessibility bus."""
    global _bus
    if _bus is None:
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                     GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, ANSWER_MS, None).unpack()[0]
        _bus = Gio.DBusConnection.new_for_address_sync(
            address,
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)
    return _bus


def do_action(obj, action="Press"):
    """Runs a named action without waiting for it to end.  Qt 6.4 answers an
    action only once its slot returns, which for one that opens a modal dialog
    is when the dialog closes; so the call goes without asking for an answer,
    and a read of the same object is awaited, which Qt serves once the action
    ran or from inside the dialog's loop.  A disabled widget lists no action:
    an error here.  A push button's Press clicks it some 100 ms later: wait
    for its effect."""
    a = _safe(obj.get_action_iface)
    names = [Atspi.Action.get_action_name(a, i) for i in range(a.get_n_actions())] if a else []
    if action not in names:
        raise ProbeError("%s %r has no action %r (has %s)" % (role(obj), name(obj), action, names))
    bus, dest = _a11y_bus(), obj.app.bus_name
    message = Gio.DBusMessage.new_method_call(dest, obj.path, "org.a11y.atspi.Action", "DoAction")
    message.set_body(GLib.Variant("(i)", (names.index(action),)))
    message.set_flags(Gio.DBusMessageFlags.NO_REPLY_EXPECTED)
    bus.send_message(message, Gio.DBusSendMessageFlags.NONE)
    try:
        bus.call_sync(dest, obj.path, "org.freedesktop.DBus.Properties", "Get",
                      GLib.Variant("(ss)", ("org.a11y.atspi.Accessible", "Name")), None,
                      Gio.DBusCallFlags.NONE, ANSWER_MS, None)
    except GLib.Error:
        pass  # the object went with its action (a dialog's OK)


def focus(obj):
    c = _safe(obj.get_component_iface)
    return bool(c and _safe(c.grab_focus))


def _xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, timeout=30)


def click(obj):
    """A real mouse click in the middle of the widget."""
    e = extents(obj)
    if not e or e[2] <= 0 or e[3] <= 0:
        raise ProbeError("%s %r has no place on the screen" % (role(obj), name(obj)))
    _xdotool("mousemove", "--sync", e[0] + e[2] // 2, e[1] + e[3] // 2)
    _xdotool("click", 1)


def key(*keys):
    """X key names: key('Return'), key('plus'), key('ctrl+a')."""
    _xdotool("key", *keys)


def type_text(obj, value):
    """Clicks obj, selects all it holds and types value over it, as a person would."""
    click(obj)
    key("ctrl+a")
    _xdotool("type", "--delay", 10, value)


def screenshot(path):
    """The whole screen as a PNG."""
    subprocess.run(["import", "-window", "root", path], check=True, timeout=30)
    return path
