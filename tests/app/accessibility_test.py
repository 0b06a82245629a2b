#!/usr/bin/python3
"""What a screen reader finds in the window, read through AT-SPI: the main
window is a frame named by its title; the links are links (or buttons) named
by their captions, with a press action that works; the lists, combo boxes,
tabs, the folder tree and the check boxes have names, and so have the controls
of the difficult sentences view.

    accessibility_test.py PROGRAM DOCUMENT

Runs on an X server with an AT-SPI bus (accessibility_test.sh starts one).
Needs Debian's python3-pyatspi.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

TIMEOUT = 20
LINKS = ["Print Veltrana", "Printer Font", "About", "Show difficult sentences", "View all word occurrences"]
NAMED = [
    (pyatspi.ROLE_LIST, "Documents"),
    (pyatspi.ROLE_LIST, "Repeated words"),
    (pyatspi.ROLE_LIST, "Phrases"),
    (pyatspi.ROLE_CHECK_BOX, "Hide common words"),
    (pyatspi.ROLE_COMBO_BOX, "Folder"),
    (pyatspi.ROLE_COMBO_BOX, "Document type"),
    (pyatspi.ROLE_PAGE_TAB, "Document"),
    (pyatspi.ROLE_PAGE_TAB, "Word Frequency"),
]
SENTENCES_NAMED = [
    (pyatspi.ROLE_TABLE, "Standard scores"),
    (pyatspi.ROLE_SPIN_BUTTON, "Target grade"),
    (pyatspi.ROLE_COMBO_BOX, "Language"),
    (pyatspi.ROLE_TREE, "Hardest sentences"),
    (pyatspi.ROLE_LIST, "Hard words"),
    (pyatspi.ROLE_TEXT, "Text by sentence"),
    (pyatspi.ROLE_CHECK_BOX, "Passive voice"),
    (pyatspi.ROLE_CHECK_BOX, "Adverbs"),
    (pyatspi.ROLE_CHECK_BOX, "Complex words"),
    (pyatspi.ROLE_CHECK_BOX, "Wordy phrases"),
]
# Roles that a screen reader cannot describe without a name.
NEED_NAMES = {pyatspi.ROLE_LIST, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE,
              pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_LINK, pyatspi.ROLE_PUSH_BUTTON}

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL: " + what)


def wait_for(find):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        found = find()
        if found:
            return found
        time.sleep(0.2)
    return None


def nodes(root):
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        yield node
        try:
            stack.extend(node[i] for i in range(node.childCount))
        except Exception:
            pass


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def find(root, role=None, name=None):
    for node in nodes(root):
        # A list refilled (the phrases, made after the scan) or a folder
        # model that loads while the walk goes on removes objects under it:
        # those are skipped.
        try:
            if (role is None or node.getRole() == role) and (name is None or node.name == name):
                return node
        except Exception:
            continue
    return None


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(node, name="Press"):
    if node is None:
        return False
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            return action.doAction(i)
    return False


def under_combo(node):
    parent = node.parent
    while parent is not None:
        if parent.getRole() == pyatspi.ROLE_COMBO_BOX:
            return True
        parent = parent.parent
    return False


def main():
    program, document = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="veltrana-atspi-")
    try:
        # A copy of its own, so that its settings file stays in the copy.
        copy = os.path.join(work, "veltrana")
        shutil.copy2(program, copy)
        env = dict(os.environ, HOME=os.path.join(work, "home"), XDG_RUNTIME_DIR=os.path.join(work, "run"),
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        os.makedirs(env["HOME"])
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        title = os.path.basename(document) + " - Veltrana"
        window = subprocess.Popen([copy, document], env=env)
        try:
            app = wait_for(lambda: application(window.pid))
            check(app is not None, "the program is on the AT-SPI bus")
            if app is None:
                return
            frame = wait_for(lambda: find(app, name=title))
            check(frame is not None, "a window named " + title)
            if frame is None:
                return
            check(frame.getRole() == pyatspi.ROLE_FRAME, "the main window is a frame, not " + frame.getRoleName())

            for caption in LINKS:
                link = find(frame, name=caption)
                check(link is not None, "link " + caption)
                if link is None:
                    continue
                check(link.getRole() in (pyatspi.ROLE_LINK, pyatspi.ROLE_PUSH_BUTTON),
                      caption + " is a link or a button, not " + link.getRoleName())
                check("Press" in actions(link), caption + " has a press action")
            for role, name in NAMED:
                check(find(frame, role, name) is not None, "%s named %s" % (role, name))
            for node in nodes(frame):
                # The drop-down lists are named by their combo boxes.
                try:
                    unnamed = node.getRole() in NEED_NAMES and not node.name and not under_combo(node)
                    role = node.getRoleName()
                except Exception:
                    continue  # gone since the walk reached it
                if unnamed:
                    check(False, "an unnamed " + role)

            # The press action acts as a click: About opens its box.
            press(find(frame, name="About"))
            about = wait_for(lambda: next((n for n in nodes(app) if n.name.startswith("About Veltrana")), None))
            check(about is not None, "the About link's press action opens the About box")
            if about is not None:
                ok = find(about, pyatspi.ROLE_PUSH_BUTTON)
                check(ok is not None, "the About box has a button")
                if ok is not None:
                    press(ok)

            # The difficult sentences view, opened by its link's press action.
            press(find(frame, name="Show difficult sentences"))
            view = wait_for(lambda: next((n for n in nodes(app) if n.name == "Difficult sentences"
                                          and n.getRole() == pyatspi.ROLE_DIALOG), None))
            check(view is not None, "the link's press action opens the difficult sentences view")
            if view is not None:
                for role, name in SENTENCES_NAMED:
                    check(find(view, role, name) is not None, "the view's %s named %s" % (role, name))
                for node in nodes(view):
                    if (node.getRole() in NEED_NAMES | {pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TABLE}
                            and not node.name and not under_combo(node)):
                        check(False, "an unnamed " + node.getRoleName() + " in the view")
                press(find(view, pyatspi.ROLE_PUSH_BUTTON, "Close"))
                check(wait_for(lambda: find(app, pyatspi.ROLE_DIALOG, "Difficult sentences") is None) is True,
                      "the view's Close button closes it")

            # The folder tree, once the picker shows it. On a busy machine a
            # walk can miss the picker while the lists refill, and the press
            # then shows nothing: it is found first, and pressed again while
            # no tree shows.
            picker = wait_for(lambda: find(frame, pyatspi.ROLE_COMBO_BOX, "Folder"))
            check(picker is not None, "the folder picker is named Folder")
            tree = None
            deadline = time.monotonic() + TIMEOUT
            while picker is not None and tree is None and time.monotonic() < deadline:
                press(picker, "ShowMenu")
                for _ in range(15):
                    tree = find(app, pyatspi.ROLE_TREE, "Folders") or find(app, pyatspi.ROLE_TREE_TABLE, "Folders")
                    if tree is not None:
                        break
                    time.sleep(0.2)
            check(tree is not None, "the folder tree is named Folders")
        finally:
            window.terminate()
            window.wait(TIMEOUT)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
    print("%d failures" % len(failures))
    sys.exit(1 if failures else 0)
