#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives LMK Lumikon as a screen reader user does, through the desktop's accessibility bus
(AT-SPI) alone: reads the main window's names, opens a picture through "Bilddatei öffnen" and
the file dialog, turns it gray through "Bearbeiten" -> "In Graustufenbild umwandeln", takes that
back with "Rückgängig", and checks the status fields' texts and their announcements on the way.

    screen_reader_road.py PROGRAM PICTURE

Runs inside a private D-Bus session with DISPLAY set (see screen_reader_road.sh). Exits 0 on
success; on failure prints what it waited for and what the window showed instead, and exits 1.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

WINDOW_TITLE = "LMK Lumikon (64-bit) - LMK Software"
RIBBON = ["Foto scannen", "Bilddatei öffnen", "Bearbeiten", "Rückgängig", "Ansicht", "Archiv",
          "Foto drucken", "Foto speichern", "Hilfethemen", "Info", "Programm beenden"]
QUICK = ["Bildgröße ändern", "Farben, Helligkeit und Kontrast anpassen", "Bild schärfen",
         "Bild stufenweise glätten", "Bild um 90º nach links drehen", "Bild um 90º nach rechts drehen",
         "Horizontal spiegeln", "Vertikal spiegeln", "Bildausschnitt", "Bildfehler korrigieren",
         "In Graustufenbild umwandeln", "Invertieren (Negativbild/Tonwertumkehr)", "Text einfügen",
         "Bilderrahmen wählen", "Bild mit Schatten"]
START_TIMEOUT = 60    # the program's start on a busy machine, with its accessibility bus
STEP_TIMEOUT = 30     # each step of the road


class RoadFailure(Exception):
    pass


def pump():
    """Lets the accessibility library deliver the events that have arrived."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, timeout=STEP_TIMEOUT, shown=None):
    """Polls `probe` until it returns something true and returns that; fails naming `what`."""
    deadline = time.monotonic() + timeout
    while True:
        pump()
        try:
            found = probe()
        except Exception:  # an object that went away while it was read: look again
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            detail = f"\n  the program showed: {shown()}" if shown else ""
            raise RoadFailure(f"timed out after {timeout} s waiting for {what}{detail}")
        time.sleep(0.1)


def descendants(root, role=None, name=None):
    found = []
    try:
        for child in root:
            if child is None:
                continue
            if (role is None or child.getRoleName() == role) and (name is None or child.name == name):
                found.append(child)
            found.extend(descendants(child, role, name))
    except Exception:
        pass
    return found


def states(acc):
    return {pyatspi.stateToString(s) for s in acc.getState().getStates()}


def press(acc, action="Press"):
    iface = acc.queryAction()
    names = [iface.getName(i) for i in range(iface.nActions)]
    if action not in names:
        raise RoadFailure(f"'{acc.name}' ({acc.getRoleName()}) offers no action {action}, only {names}")
    iface.doAction(names.index(action))


class Road:
    def __init__(self, program, picture):
        self.picture = picture
        self.notes = []         # texts of the message boxes answered on the way
        self.announced = []     # (role, name) of every name change the program announced
        self.menus = []         # popup menus, known to the screen reader only by their showing up
        pyatspi.Registry.registerEventListener(self.on_name_changed, "object:property-change:accessible-name")
        pyatspi.Registry.registerEventListener(self.on_shown, "object:state-changed:showing")
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
        self.process = subprocess.Popen([program], env=env)

    def on_name_changed(self, event):
        try:
            self.announced.append((event.source.getRoleName(), event.source.name))
        except Exception:
            pass

    def on_shown(self, event):
        try:
            if event.detail1 and event.source.getRoleName() in ("menu", "popup menu"):
                self.menus.append(event.source)
        except Exception:
            pass

    def app(self):
        if self.process.poll() is not None:
            raise RoadFailure(f"the program ended with exit code {self.process.returncode}")
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "LMK Lumikon":
                return app
        return None

    def windows(self):
        app = self.app()
        return [w for w in app if w is not None] if app else []

    def shown(self):
        return [(w.getRoleName(), w.name) for w in self.windows()]

    def answer_notes(self):
        """Presses OK on each message box ("Information", "Fehlermeldung") the start shows."""
        for window in self.windows():
            if window.getRoleName() == "alert":
                self.notes.extend(label.name for label in descendants(window, "label"))
                for button in descendants(window, "push button", "OK"):
                    press(button)
                return None
        return True

    def main_window(self):
        for window in self.windows():
            if window.getRoleName() == "frame" and window.name == WINDOW_TITLE:
                return window
        return None

    def run(self):
        frame = wait_for("the main window", lambda: self.answer_notes() and self.main_window(),
                         START_TIMEOUT, self.shown)
        wait_for("the start's message boxes answered", self.answer_notes, STEP_TIMEOUT, self.shown)

        # The main window's names, as the screen reader reads them.
        buttons = {b.name: b for b in descendants(frame, "push button")}
        missing = [n for n in RIBBON + QUICK if n not in buttons]
        if missing:
            raise RoadFailure(f"buttons without their names: {missing}; named: {sorted(buttons)}")
        labels = descendants(frame, "label")
        source = next((l for l in labels if l.name == "Kein Bild vorhanden"), None)
        size = next((l for l in labels if l.name == "Bitte scannen Sie ein Foto oder öffnen Sie eine Bilddatei..."), None)
        dpi = next((l for l in labels if l.name == "300 DPI"), None)
        if not (source and size and dpi):
            raise RoadFailure(f"status fields not readable; labels: {[l.name for l in labels]}")
        if "sensitive" in states(buttons["Rückgängig"]):
            raise RoadFailure("'Rückgängig' is offered before any change")
        archive = descendants(frame, "list", "Bilderarchiv")
        if not archive:
            raise RoadFailure("the archive list is not readable")
        print("read: %d ribbon and %d quick buttons, status fields, archive list" % (len(RIBBON), len(QUICK)))

        # "Bilddatei öffnen" -> the file dialog -> the picture's full path -> "Öffnen".
        press(buttons["Bilddatei öffnen"])
        dialog = wait_for("the file dialog 'Bilddatei öffnen'",
                          lambda: next((w for w in self.windows() if w.name == "Bilddatei öffnen"), None),
                          shown=self.shown)
        field = wait_for("the file name field", lambda: self.file_name_field(dialog))
        field.queryEditableText().setTextContents(self.picture)
        open_button = wait_for("an enabled 'Öffnen' button", lambda: next(
            (b for b in descendants(dialog, "push button", "Öffnen") if "sensitive" in states(b)), None))
        press(open_button)
        picture_name = os.path.basename(self.picture)
        wait_for(f"the source field to read '{picture_name}'", lambda: source.name == picture_name,
                 shown=lambda: source.name)
        wait_for("the size field to read '64 x 48 Pixel'", lambda: size.name == "64 x 48 Pixel",
                 shown=lambda: size.name)
        wait_for("the new status texts to be announced",
                 lambda: ("label", picture_name) in self.announced and ("label", "64 x 48 Pixel") in self.announced,
                 shown=lambda: self.announced)
        tile = wait_for(f"the picture's tile '{picture_name}' in the archive",
                        lambda: descendants(archive[0], "list item", picture_name))
        print(f"opened: {source.name}, {size.name}; archive tile {tile[0].name}")

        # "Bearbeiten" -> "In Graustufenbild umwandeln".
        undo = buttons["Rückgängig"]
        wait_for("'Bearbeiten' to be enabled", lambda: "sensitive" in states(buttons["Bearbeiten"]))
        press(buttons["Bearbeiten"])
        entry = wait_for("the menu entry 'In Graustufenbild umwandeln'", lambda: next(
            (e for m in self.menus for e in descendants(m, "menu item", "In Graustufenbild umwandeln")
             if "showing" in states(e)), None), shown=lambda: [(m.name, m.childCount) for m in self.menus])
        press(entry, entry.queryAction().getName(0))
        wait_for("'Rückgängig' to be offered after the change", lambda: "sensitive" in states(undo))
        if size.name != "64 x 48 Pixel" or source.name != picture_name:
            raise RoadFailure(f"the status fields changed with the gray picture: {source.name}, {size.name}")
        print("grayed: 'Rückgängig' offered")

        # "Rückgängig" takes it back and is no longer offered.
        press(undo)
        wait_for("'Rückgängig' to be withdrawn after the undo", lambda: "sensitive" not in states(undo))
        if size.name != "64 x 48 Pixel" or source.name != picture_name:
            raise RoadFailure(f"the status fields changed with the undo: {source.name}, {size.name}")
        print("undone: 'Rückgängig' withdrawn, status", source.name, size.name)

    @staticmethod
    def file_name_field(dialog):
        # Qt's own file dialog: the editable text field named by its label "Dateiname:".
        fields = [t for t in descendants(dialog, "text") if "editable" in states(t) and "showing" in states(t)]
        named = [t for t in fields if "Dateiname" in (t.name or "")]
        return (named or fields[-1:] or [None])[0]

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def main():
    program, picture = sys.argv[1], sys.argv[2]
    road = Road(program, picture)
    try:
        road.run()
    except RoadFailure as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        return 1
    finally:
        road.close()
    if road.notes:
        print("answered at start:", " | ".join(n.splitlines()[0] for n in road.notes if n))
    print("the road through the accessibility bus passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
