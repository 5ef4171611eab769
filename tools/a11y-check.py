#!/usr/bin/python3
"""What a screen reader meets in the real window, read through AT-SPI as Orca reads it.

Walks the tree and fails on a focusable object whose role a reader does not announce, that has
no name, or that lacks the action its keyboard path (its description) promises. Then does the
four tasks through AT-SPI alone and checks what would be announced at each step: Graphics View
set to a colour-table entry, an entry put into an index slot, Elements changed, the file saved;
and a colour through its picker, which must be said once the picker closes.

Run by tools/a11y-check.sh, inside a D-Bus session and an X server.
"""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402

import pyatspi  # noqa: E402

# Roles that Orca speaks when the object takes the focus. A filler, panel or unknown object is
# passed over in silence.
ANNOUNCED = {
    pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_LIST_ITEM,
    pyatspi.ROLE_TEXT,
    pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_PAGE_TAB_LIST,
    pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_MENU,
    pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_MENU_BAR,
    pyatspi.ROLE_IMAGE,
    pyatspi.ROLE_LIST,
}

# What a role's keyboard path (Space) is, whatever the description says: one of these actions.
ROLE_ACTIONS = {
    pyatspi.ROLE_PUSH_BUTTON: ("Press",),
    pyatspi.ROLE_RADIO_BUTTON: ("Press", "Toggle"),
    pyatspi.ROLE_CHECK_BOX: ("Toggle", "Press"),
    pyatspi.ROLE_PAGE_TAB: ("Press",),
    pyatspi.ROLE_SPIN_BUTTON: ("Increase",),
}

# Keys a description promises, and the action that must stand for each.
DESCRIBED_ACTIONS = {
    "Ctrl+C": "Copy",
    "Ctrl+V": "Paste",
    "Space or Enter": "Press",
}

failures = []
announced = []  # what a reader would say, in order
focused = [None]


def fail(text):
    failures.append(text)
    print("FAIL: " + text, flush=True)


def say(text):
    announced.append(text)
    print("  says: " + text, flush=True)


def pump(seconds=0.3):
    """Lets events arrive: the bus delivers them on the GLib main loop."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def actions(obj):
    try:
        a = obj.queryAction()
    except NotImplementedError:
        return {}
    return {a.getName(i): i for i in range(a.nActions)}


def do_modal(obj, name):
    """An action that opens a modal dialog: Qt answers the call only once the dialog is closed,
    so the call times out while the dialog is there to be read."""
    try:
        return do(obj, name)
    except GLib.GError:
        return True


def do(obj, name):
    found = actions(obj)
    if name not in found:
        fail("%s has no %s action (it has %s)" % (describe(obj), name, sorted(found)))
        return False
    obj.queryAction().doAction(found[name])
    return True


def describe(obj):
    return "%s %r" % (obj.getRoleName(), obj.name)


def spoken(obj):
    """Roughly what Orca says when the object takes the focus."""
    parts = [obj.name, obj.getRoleName()]
    state = obj.getState()
    if obj.getRole() == pyatspi.ROLE_PAGE_TAB and state.contains(pyatspi.STATE_SELECTED):
        parts.append("selected")
    if state.contains(pyatspi.STATE_CHECKABLE) or obj.getRole() == pyatspi.ROLE_RADIO_BUTTON:
        parts.append("checked" if state.contains(pyatspi.STATE_CHECKED) else "not checked")
    try:
        v = obj.queryValue()
        parts.append("%g" % v.currentValue)
    except NotImplementedError:
        pass
    if obj.description:
        parts.append(obj.description)
    return ", ".join(p for p in parts if p)


def on_event(event):
    src = event.source
    try:
        if event.type.startswith("object:state-changed:focused"):
            if event.detail1:
                focused[0] = src
                say("focus: " + spoken(src))
        elif event.type.startswith("object:property-change:accessible-name"):
            if src.getRole() == pyatspi.ROLE_FRAME:
                say("title: " + src.name)
            elif focused[0] is not None and src == focused[0]:
                say("name: " + src.name)
        elif event.type.startswith("object:property-change:accessible-value"):
            if focused[0] is not None and src == focused[0]:
                say("value: %g" % src.queryValue().currentValue)
        elif event.type.startswith("object:state-changed:checked"):
            if focused[0] is not None and src == focused[0] and event.detail1:
                say("checked: " + src.name)
    except Exception:  # an object that went away meanwhile
        pass


def find_app(timeout=30):
    desktop = pyatspi.Registry.getDesktop(0)
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for app in desktop:
            if app is not None and app.name == "korvix-config":
                for frame in app:
                    if frame is not None and frame.getRole() == pyatspi.ROLE_FRAME:
                        return app, frame
        time.sleep(0.3)
    raise SystemExit("the window did not appear on the accessibility bus")


def walk(obj, depth=0):
    yield obj
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def check_tree(frame):
    focusable = 0
    for obj in walk(frame):
        state = obj.getState()
        if not state.contains(pyatspi.STATE_FOCUSABLE):
            continue
        focusable += 1
        role = obj.getRole()
        if role not in ANNOUNCED:
            fail("focusable %s: a reader does not announce this role" % describe(obj))
        if not obj.name.strip():
            fail("focusable %s has no name" % describe(obj))
        need = [ROLE_ACTIONS[role]] if role in ROLE_ACTIONS else []
        for keys, action in DESCRIBED_ACTIONS.items():
            if keys in obj.description:
                need.append((action,))
        if not state.contains(pyatspi.STATE_ENABLED):
            continue  # a disabled control offers no action, whatever its keys would do
        have = actions(obj)
        for choices in need:
            if not any(action in have for action in choices):
                fail("focusable %s lacks %s (has %s)" % (describe(obj), "/".join(choices),
                                                         sorted(have)))
    print("%d focusable objects checked" % focusable, flush=True)
    if focusable < 60:
        fail("only %d focusable objects: the tree is not the window's" % focusable)
    for obj in walk(frame):
        if obj.name in ("Scroll Left", "Scroll Right") and not obj.getState().contains(
            pyatspi.STATE_SHOWING
        ):
            fail("hidden %s is in the tree" % describe(obj))


def by_name(frame, prefix, role=None):
    for obj in walk(frame):
        if obj.name.startswith(prefix) and (role is None or obj.getRole() == role):
            return obj
    fail("no %s named %r" % (role, prefix))
    raise SystemExit(1)


def select_page(frame, caption):
    tab = by_name(frame, caption, pyatspi.ROLE_PAGE_TAB)
    del announced[:]
    do(tab, "Press")
    pump()
    # The focus, when the old page held it, goes to the strip: its new tab is what is said.
    if announced:
        expect("focus: %s, page tab, selected" % caption, "page switch")
    if not tab.getState().contains(pyatspi.STATE_SELECTED):
        fail("the %r tab is not selected after its press" % caption)
    strip = tab.parent
    selected = [t for t in strip if t.getState().contains(pyatspi.STATE_SELECTED)]
    if len(selected) != 1:
        fail("%d tabs are selected" % len(selected))
    claims = [o for o in [strip] + list(strip) if o.getState().contains(pyatspi.STATE_FOCUSED)]
    if len(claims) > 1:
        fail("%d objects of the tab list claim the focus" % len(claims))


def focus(obj):
    obj.queryComponent().grabFocus()
    pump()
    if focused[0] != obj:
        fail("%s did not take the focus" % describe(obj))


def expect(text, what):
    heard = [a for a in announced if text in a]
    if not heard:
        fail("%s: nothing announced with %r" % (what, text))
    elif len(heard) > 1 and not text.startswith("focus"):
        fail("%s: said %d times: %r" % (what, len(heard), heard[0]))


def find_dialog(app, timeout=10):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        pump(0.2)
        for window in app:
            if window is not None and window.getRole() in (
                pyatspi.ROLE_DIALOG,
                pyatspi.ROLE_ALERT,
                pyatspi.ROLE_FILE_CHOOSER,
            ):
                return window
    fail("no dialog opened: %s" % [describe(w) for w in app if w is not None])
    raise SystemExit(1)


def picker(app, frame):
    """The Black colour through its picker: what is said once the picker closes."""
    print("Picker: Black to (16, 32, 48)", flush=True)
    select_page(frame, "User Interface")
    black = by_name(frame, "Black color", pyatspi.ROLE_PUSH_BUTTON)
    focus(black)
    do_modal(black, "Press")
    dialog = find_dialog(app)
    for part, value in (("Red", 16), ("Green", 32), ("Blue", 48)):
        box = by_name(dialog, part, pyatspi.ROLE_SPIN_BUTTON)
        box.queryValue().currentValue = value
    pump()
    del announced[:]
    do(by_name(dialog, "OK", pyatspi.ROLE_PUSH_BUTTON), "Press")
    pump(1.0)
    expect("Black color: red 16, green 32, blue 48", "the picker's colour")
    if focused[0] is None or not focused[0].name.startswith("Black color"):
        fail("the focus did not come back to the Black color box")


def copy_paste(entry, target):
    """Copies the focused entry, then pastes it on target: what the reader says is what the
    paste caused."""
    do(entry, "Copy")
    focus(target)
    del announced[:]
    do(target, "Paste")
    pump()


def tasks(frame, ini):
    # 1. Graphics View set to colour-table entry 3: copy the entry's swatch, paste on the view.
    print("Task 1: Graphics View to entry 3", flush=True)
    select_page(frame, "User Interface")
    view = by_name(frame, "Graphics View color", pyatspi.ROLE_LIST_ITEM)
    entry = by_name(frame, "Color table entry 3:", pyatspi.ROLE_LIST_ITEM)
    focus(entry)
    expect("Color table entry 3", "focus on the entry")
    copy_paste(entry, view)
    expect("name: Graphics View color: entry 3", "paste on Graphics View")

    # 2. Entry 5 into index slot 7.
    print("Task 2: entry 5 into index slot 7", flush=True)
    select_page(frame, "Color Table")
    entry = by_name(frame, "Color table entry 5:", pyatspi.ROLE_RADIO_BUTTON)
    slot = by_name(frame, "Color table index 7:", pyatspi.ROLE_LIST_ITEM)
    focus(entry)
    expect("checked", "focus selects the entry")
    copy_paste(entry, slot)
    expect("name: Color table index 7: entry 5", "paste on index slot 7")

    # 3. Elements changed to 12000.
    print("Task 3: Elements to 12000", flush=True)
    select_page(frame, "Start Up Options")
    box = by_name(frame, "Maximum Number of Elements", pyatspi.ROLE_SPIN_BUTTON)
    focus(box)
    del announced[:]
    try:
        box.queryValue().currentValue = 12000
    except NotImplementedError:
        box.queryEditableText().setTextContents("12000")
    pump()
    expect("12000", "Elements changed")

    # 4. Save: the title loses its unsaved mark; the focus stays.
    print("Task 4: save", flush=True)
    del announced[:]
    before = focused[0]
    save = by_name(frame, "Save", pyatspi.ROLE_MENU_ITEM)
    do(save, "Press")
    pump(1.0)
    expect("title: ", "save")
    if focused[0] != before:
        fail("the save moved the focus")
    with open(ini, encoding="latin-1") as f:
        text = f.read()
    for key in ("12000", "BackgroundColor=3"):
        if key not in text:
            fail("the saved file lacks %r" % key)


def main():
    binary, ini = sys.argv[1], sys.argv[2]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    app = subprocess.Popen([binary, ini], env=env)
    try:
        pyatspi.Registry.registerEventListener(
            on_event,
            "object:state-changed:focused",
            "object:state-changed:checked",
            "object:property-change:accessible-name",
            "object:property-change:accessible-value",
        )
        app_obj, frame = find_app()
        pump(1.0)
        check_tree(frame)
        tasks(frame, ini)
        picker(app_obj, frame)
        # The clock is not spoken: nothing but the window's own changes in three quiet seconds.
        del announced[:]
        pump(3.0)
        if announced:
            fail("announced while nothing happened: %s" % announced)
    finally:
        app.terminate()
        try:
            app.wait(10)
        except subprocess.TimeoutExpired:
            app.kill()
    if failures:
        print("%d failure(s)" % len(failures))
        sys.exit(1)
    print("a11y check passed")


if __name__ == "__main__":
    main()
