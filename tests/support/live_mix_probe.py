#!/usr/bin/python3
"""The end of a mix in the running program, checked as a person would see it.

Starts build/bin/velmoran on a new program folder whose database holds two
formulas and whose control registry names the control library on the
simulated mixer in real time (libvlmctl_live.so), answers the first run's
language question, then makes three mixes from the Formulas view: one where
"+" is pressed on the panel while it shows "Calculation of data", one with
"-" there, and one with no key.  Each must reach the log-initials dialog,
send no key the mixer does not take there (the library writes each key it
sends to standard error), and be logged exactly once.  The program is left
through File, Exit.  Then it starts again in service mode (the Admin
setting the access code of service.xml): after a mix logged, Get last ID
reads that mix back, which the program must name as logged, its question answered by
Enter (its default) logging nothing, after which a mix still starts and is
logged; and the Debug tab's Minus sends Minus where the "-" key sends
nothing.  It is left through File, Exit again.  Its waits are generous, for a loaded machine, and a key
that such a machine delivers only after "Calculation of data" has gone is
tried again on a new mix of the same formula (three tries at most).

Run it under the accessibility tool (tests/support/atspi), from the project
folder; scripts/deps installs what that needs:

    scripts/deps
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build --target velmoran vlmctl_live
    tests/support/atspi/run_under_atspi.sh --out /tmp/live-mix --timeout 600 \\
        tests/support/live_mix_probe.py [BUILD_DIR]

The out folder gets velmoran.log (the program's output; velmoran-service.log
of the second start), summary.json and a picture of the panel on
"Calculation of data" (calc-KEY.png), of the log-initials dialog
(initials-KEY.png), of the Logs view at the end (logs-view.png), of the
question of Get last ID (logged-already.png) and of the Debug tab
(debug-tab.png), or of the screen where a step failed (failed.png).
Exit status 0 when every check held.
"""
import json
import os
import re
import sqlite3
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "atspi"))
import probe  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(HERE))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SOURCE, "build"))
OUT = os.environ.get("ATSPI_OUT") or tempfile.mkdtemp(prefix="live-mix.")

CUSTOM = ('<CustomMix PreGrind="0" FreeSpin="1">'
          '<Mix LiftRPM="480" MixRPM="600" MixTime="00:00:05" Cycles="0"/></CustomMix>')
# (name, formula type, mix); type 9 runs the formula's own program, type 3
# the mixer's preset.
FORMULAS = [("Zinc salve", 9, CUSTOM), ("Lanolin cream", 3, '<CustomMix PreGrind="0" FreeSpin="1"/>')]
# (formula, key pressed on "Calculation of data": xdotool name, or None)
MIXES = [("Zinc salve", "plus"), ("Lanolin cream", "minus"), ("Zinc salve", None)]
# The waits are generous, for a loaded machine: a control's answer to a click
# (a view, a button, a dialog), and a phase of the mix on the simulated mixer,
# which runs in real time (the longest, the preset program, takes some 40 s).
STEP = 30
PHASE = 180
# A key meant for "Calculation of data" (some 5 s) that a slow machine
# delivers after it has gone tests nothing: that mix is made again.
KEY_TRIES = 3

failures = []
summary = {"home": None, "mixes": []}


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def holds(fn, timeout):
    """Whether fn() comes true within timeout seconds."""
    try:
        probe.until(fn, timeout)
        return True
    except probe.ProbeError:
        return False


def lay_down_home():
    home = tempfile.mkdtemp(prefix="velmoran-live.")
    db = os.path.join(home, "velmoran.db")
    con = sqlite3.connect(db)
    with open(os.path.join(SOURCE, "records", "schema.sql")) as f:
        con.executescript(f.read())
    zinc = con.execute("INSERT INTO Chemical (chm_Name, chm_Lot, chm_Cost, chm_AWP, chm_GUID) "
                       "VALUES ('Zinc oxide', 'Z-17', 10000, 20000, 'live-zinc')").lastrowid
    for name, kind, mix in FORMULAS:
        key = con.execute("INSERT INTO Formula (frm_Name, frm_Quantity, frm_FormType, frm_JarSize, frm_Mix, "
                          "frm_GUID) VALUES (?, 100, ?, 5, ?, ?)", (name, kind, mix, "live-" + name)).lastrowid
        con.execute("INSERT INTO FormChem (FormulaID, ChemicalID, fch_Qty) VALUES (?, ?, 20)", (key, zinc))
    con.commit()
    con.close()
    library = os.path.join(BUILD, "bin", "libvlmctl_live.so")
    with open(os.path.join(home, "controls.json"), "w") as f:
        json.dump({"controls": {"VlmCtl.ctlVelmoran": {"library": library}}}, f)
    return home


def logs(home, lot=None):
    con = sqlite3.connect(os.path.join(home, "velmoran.db"), timeout=10)
    try:
        if lot is None:
            return con.execute("SELECT COUNT(*) FROM Log").fetchone()[0]
        return con.execute("SELECT log_Name, log_Initials, log_Verified FROM Log WHERE log_Lot = ?",
                           (lot,)).fetchall()
    finally:
        con.close()


class Output:
    """The program's output, read from where the last mark was set."""

    def __init__(self, path):
        self.path = path
        self.at = 0

    def mark(self):
        self.at = os.path.getsize(self.path)

    def keys_sent(self):
        with open(self.path, errors="replace") as f:
            f.seek(self.at)
            return re.findall(r"vlmctl_live: sent (.+)", f.read())


def is_inside(node, root):
    while node is not None:
        if node.path == root.path:
            return True
        node = probe.parent(node)
    return False


def start_and_run(home, log_name, steps):
    """Starts the program on home, its output to log_name in the out folder,
    and runs steps(pid, output) against it; true when the program ended after
    them as it should."""
    log_path = os.path.join(OUT, log_name)
    env = dict(os.environ, VELMORAN_HOME=home)
    with open(log_path, "w") as out:
        program = subprocess.Popen([os.path.join(BUILD, "bin", "velmoran")], env=env, stdout=out,
                                   stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    exited = False
    try:
        exited = steps(program.pid, Output(log_path))
    except probe.ProbeError as e:
        check(False, str(e))
        probe.screenshot(os.path.join(OUT, "failed.png"))
    finally:
        try:
            program.wait(20 if exited else 0.1)
        except subprocess.TimeoutExpired:
            if exited:
                check(False, "the program ends after File, Exit")
            program.terminate()
            program.wait(10)
    return exited


def main():
    home = lay_down_home()
    summary["home"] = home
    try:
        if start_and_run(home, "velmoran.log", lambda pid, output: run(pid, home, output)):
            set_service_mode(home)
            start_and_run(home, "velmoran-service.log", lambda pid, output: service(pid, home, output))
    finally:
        summary["failures"] = failures
        probe.write_json(summary, os.path.join(OUT, "summary.json"))
    print("%d failure(s); out %s" % (len(failures), OUT))
    return 1 if failures else 0


def set_service_mode(home):
    """The Admin setting of options.xml made the access code of service.xml.
    The simulated mixer numbers its preparations anew with the program, so
    the logs of the first start are cleared: the lots of the second are new."""
    code = ElementTree.parse(os.path.join(home, "service.xml")).getroot().get("AccessCode")
    path = os.path.join(home, "options.xml")
    options = ElementTree.parse(path)
    options.getroot().find("Options/Admin").text = code
    options.write(path, encoding="utf-8", xml_declaration=True)
    con = sqlite3.connect(os.path.join(home, "velmoran.db"), timeout=10)
    with con:
        con.execute("DELETE FROM LogChem")
        con.execute("DELETE FROM Log")
    con.close()


def main_window(app):
    """The main window, captioned with its view (the window shown while the
    program starts bears the program's name alone), and its panel with the
    text of the panel's display."""
    frame = probe.wait_window(app, re.compile("Control Panel: "), timeout=STEP)
    panel = probe.parent(probe.find(frame, "push button", "Get last ID", timeout=STEP))
    display = [c for c in probe.children(panel) if probe.role(c) == "label"][0]

    def shown():
        return probe.name(probe.fresh(display)).replace("\n", " ")

    probe.until(lambda: "Please make selections" in shown(), PHASE, "the panel to be on")
    return frame, panel, shown


def box_text(box):
    """The texts a message box shows, one a line."""
    return "\n".join(probe.name(o) for o in probe.walk(box) if probe.role(o) == "label" and probe.name(o))


def run(pid, home, output):
    app = probe.find_app(pid=pid, timeout=STEP)
    wizard = probe.wait_window(app, re.compile("Language"), timeout=STEP)
    probe.click(probe.find(wizard, "radio button", "English"))
    frame, panel, shown = main_window(app)
    for formula, key in MIXES:
        tries = 1
        while not mix(app, frame, panel, shown, home, output, formula, key) and tries < KEY_TRIES:
            tries += 1
        if key:
            check(summary["mixes"][-1]["key_on_calculation"],
                  "%s pressed while the panel shows Calculation of data (%d tries)" % (key, tries))

    probe.click(probe.find(frame, "check box", "Logs"))
    last = probe.find(frame, "push button", "Last Record", timeout=STEP)
    probe.until(lambda: probe.enabled(probe.fresh(last)), STEP, "Last Record")
    probe.do_action(last)
    lots = [m["lot"] for m in summary["mixes"]]
    lot_box = probe.find(frame, "text", "Lot #", timeout=STEP, only_showing=True)
    check(holds(lambda: probe.text(probe.fresh(lot_box)) == lots[-1], STEP),
          "the Logs view shows the last mix's log, lot %s" % lots[-1])
    probe.screenshot(os.path.join(OUT, "logs-view.png"))
    made = len(summary["mixes"])
    check(logs(home) == made, "the database holds %d logs, one a mix (holds %d)" % (made, logs(home)))

    probe.do_action(probe.find_path(frame, "menu item:File/menu item:Exit", timeout=STEP))
    return True


def mix(app, frame, panel, shown, home, output, formula, key, reads=2):
    """One mix, checked; whether its key (if any) came on "Calculation of data".
    The link reads the mix's data at its end until its second read (reads);
    a read of Get last ID since the last mix counts as the first."""
    label = key or "none"
    record = {"formula": formula, "key": label}
    summary["mixes"].append(record)
    print("--- %s, key %s on \"Calculation of data\"" % (formula, label), flush=True)
    before = logs(home)

    # The formula in the Formulas view (its records in the order of their
    # names), made from there.  The lower toolbar's moves are on once the
    # view is shown.
    probe.click(probe.find(frame, "check box", "Formulas"))
    first = probe.find(frame, "push button", "First Record", timeout=STEP)
    probe.until(lambda: probe.enabled(probe.fresh(first)), STEP, "First Record")
    name_box = probe.find(frame, "text", "Formula Name", timeout=STEP, only_showing=True)
    names = sorted(name for name, _, _ in FORMULAS)
    move = first
    for name in names[:names.index(formula) + 1]:
        probe.do_action(move)
        probe.until(lambda: probe.text(probe.fresh(name_box)) == name, STEP, "formula %r shown" % name)
        move = probe.find(frame, "push button", "Next Record")
    make = probe.find(frame, "push button", "Make Formula")
    probe.until(lambda: probe.enabled(probe.fresh(make)), STEP, "Make Formula")
    probe.do_action(make)
    quantity = probe.wait_window(app, "Quantity to Make", timeout=STEP)
    probe.do_action(probe.find(quantity, "push button", "OK"))
    probe.wait_gone(quantity, STEP)

    # The panel's OK starts the mix, its OK on "Mount jar" runs it.
    ok = probe.find(panel, "push button", "OK")
    probe.until(lambda: "Press OK" in shown(), STEP, "Press OK to begin the mix")
    probe.until(lambda: probe.enabled(probe.fresh(ok)), STEP, "OK on Press OK")
    output.mark()
    probe.click(ok)
    probe.until(lambda: "Mount jar" in shown(), PHASE, "Mount jar and press OK")
    probe.until(lambda: probe.enabled(probe.fresh(ok)), STEP, "OK on Mount jar")
    probe.click(ok)
    started = time.monotonic()

    if key:
        # Keys reach the panel only from a widget of its own: one has the
        # focus once OK is off for the mix, or the probe gives it one.
        probe.until(lambda: not probe.enabled(probe.fresh(ok)), STEP, "OK off while the mix runs")
        focused = [o for o in probe.walk(panel, only_showing=True) if "focused" in probe.states(o)]
        record["focus"] = ["%s %r" % (probe.role(o), probe.name(o)) for o in focused]
        if not focused:
            probe.focus(probe.find(panel, "page tab list"))
            record["focus"] = ["page tab list (focused by the probe)"]

    probe.until(lambda: "Calculation of data" in shown(), PHASE, "Calculation of data")
    calc = time.monotonic()
    record["seconds_to_calculation"] = round(calc - started, 1)
    if key:
        probe.key(key)
        record["key_after_seconds"] = round(time.monotonic() - calc, 1)
        record["key_on_calculation"] = "Calculation of data" in shown()
        if not record["key_on_calculation"]:
            print("     %s came after Calculation of data had gone (a slow machine): the mix is made again" % key,
                  flush=True)
    probe.screenshot(os.path.join(OUT, "calc-%s.png" % label))

    dialog = probe.wait_window(app, "Log Initials", timeout=PHASE)
    record["calculation_to_dialog_seconds"] = round(time.monotonic() - calc, 1)
    print("     the log-initials dialog opens %.1f s after Calculation of data"
          % record["calculation_to_dialog_seconds"], flush=True)
    record["panel_at_dialog"] = shown()
    # OK on "Mount jar", then the two reads of the mix's data at its end:
    # nothing of the key pressed.
    record["keys_until_dialog"] = output.keys_sent()
    check(record["keys_until_dialog"] == ["OK"] + ["Get last ID"] * reads,
          "sent from the start to the dialog: OK, Get last ID %d time(s) (sent: %s)"
          % (reads, record["keys_until_dialog"]))
    lot = [probe.name(c) for c in probe.children(dialog) if probe.role(c) == "label"][0]
    record["lot"] = lot
    probe.screenshot(os.path.join(OUT, "initials-%s.png" % label))

    output.mark()
    probe.type_text(probe.find(dialog, "text", "Logged"), "jm")
    probe.type_text(probe.find(dialog, "text", "Verified"), "ab")
    probe.do_action(probe.find(dialog, "push button", "OK"))
    probe.wait_gone(dialog, STEP)
    probe.until(lambda: "Please make selections" in shown(), PHASE, "the panel back on its start-up screen")
    time.sleep(3)  # time for a second dialog or log, should one come
    again = [probe.name(w) for w in probe.windows(app) if probe.role(w) in ("dialog", "alert")]
    check(not again, "no dialog after the log (%s)" % again)
    record["keys_after_dialog"] = output.keys_sent()
    check(record["keys_after_dialog"] == ["OK"],
          "the panel is told to leave the end of the mix with one OK (sent: %s)" % record["keys_after_dialog"])
    rows = logs(home, lot)
    check(rows == [(formula, "JM", "AB")], "one log of lot %s: %s" % (lot, rows))
    check(logs(home) == before + 1, "the mix added one log")
    return record.get("key_on_calculation", True)


def service(pid, home, output):
    """Service mode: Get last ID on a mix logged already, and the Debug tab's
    Minus."""
    print("--- service mode: Get last ID, the Debug tab's Minus", flush=True)
    app = probe.find_app(pid=pid, timeout=STEP)
    frame, panel, shown = main_window(app)
    # The simulated mixer starts anew with the program: a mix of its own,
    # logged, is its last.
    mix(app, frame, panel, shown, home, output, "Zinc salve", None)
    lot = summary["mixes"][-1]["lot"]
    before = logs(home)

    # The mixer gives its last mix back: the program names the log that
    # holds its lot, and Enter (No) logs nothing.
    get_id = probe.find(panel, "push button", "Get last ID")
    probe.until(lambda: probe.enabled(probe.fresh(get_id)), STEP, "Get last ID on")
    output.mark()
    probe.click(get_id)
    question = probe.wait_window(app, "Logs", timeout=PHASE)
    said = box_text(question)
    summary["logged_already"] = said
    probe.screenshot(os.path.join(OUT, "logged-already.png"))
    check("This mix is logged already:" in said and "Lot: " + lot in said and "Formula: Zinc salve" in said
          and "Log it again?" in said, "Get last ID names the log of lot %s (said: %r)" % (lot, said))
    probe.key("Return")
    probe.wait_gone(question, STEP)
    probe.until(lambda: "Please make selections" in shown(), PHASE, "the panel back on its start-up screen")
    time.sleep(3)  # time for a dialog or a log, should one come
    others = [probe.name(w) for w in probe.windows(app) if probe.role(w) in ("dialog", "alert")]
    check(not others, "no dialog after the question's default (%s)" % others)
    check(logs(home) == before, "the question's default logs nothing (logs: %d, were %d)" % (logs(home), before))
    check(output.keys_sent() == ["Get last ID"], "sent: Get last ID alone (%s)" % output.keys_sent())
    # The mix left unlogged keeps nothing from the next.
    check(mix(app, frame, panel, shown, home, output, "Zinc salve", None, reads=1), "a mix after the mix left unlogged")

    # The Debug tab's Minus is the technician's: it goes to the mixer on the
    # start-up screen, where the user's "-" key goes nowhere.
    probe.click(probe.find(panel, "page tab", "Debug", timeout=STEP))
    minus = probe.find(panel, "push button", "Minus", timeout=STEP, only_showing=True)
    probe.until(lambda: probe.enabled(probe.fresh(minus)), STEP, "Minus on")
    probe.screenshot(os.path.join(OUT, "debug-tab.png"))
    output.mark()
    probe.click(minus)
    check(holds(lambda: output.keys_sent() == ["Minus"], STEP),
          "the Debug tab's Minus sends Minus (sent: %s)" % output.keys_sent())
    output.mark()
    probe.focus(probe.find(panel, "page tab list"))
    probe.key("minus")
    time.sleep(3)
    check(output.keys_sent() == [], "the \"-\" key sends nothing (sent: %s)" % output.keys_sent())
    check("Please make selections" in shown(), "the panel stays on its start-up screen")

    probe.do_action(probe.find_path(frame, "menu item:File/menu item:Exit", timeout=STEP))
    return True


if __name__ == "__main__":
    sys.exit(main())
