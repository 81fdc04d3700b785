#!/usr/bin/env python3
"""scripts/check-layers.py against small application trees written here:
a tree that keeps the layers passes, and each planted fault fails it with
its own line."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")

CMAKE = """set(ORVANE_DOCUMENT_FOLDERS product values formats model)
set(ORVANE_UI_FOLDERS dialogs workspace files options shell)
"""

# One class a folder, each including what its folder may include.
TREE = {
    "product/Log.h": "",
    "product/Log.cpp": '#include "product/Log.h"\n',
    "values/Value.h": '#include "product/Log.h"\n',
    "formats/Format.h": '#include "product/Log.h"\n',
    "model/Model.h": '#include "values/Value.h"\n#include "formats/Format.h"\n',
    "model/Model.cpp": '#include "model/Model.h"\n#include "product/Log.h"\n',
    "model/ModelParts.cpp": '#include "model/Model.h"\n',
    "dialogs/Box.h": '#include "model/Model.h"\n',
    "workspace/View.h": '#include "model/Model.h"\n',
    "files/Handler.h": '#include "model/Model.h"\n#include "dialogs/Box.h"\n',
    "options/Panel.h": '#include "workspace/View.h"\n',
    "shell/Window.h": '#include "files/Handler.h"\n#include "options/Panel.h"\n',
    "shell/Window.cpp": '#include "shell/Window.h"\n#include <QWidget>\n#include "zembra.h"\n',
    "shell/main.cpp": '#include "shell/Window.h"\n',
}


class CheckLayersTest(unittest.TestCase):
    def run_on(self, changes, cmake=CMAKE):
        with tempfile.TemporaryDirectory() as root:
            files = dict(TREE)
            files.update(changes)
            for path, text in list(files.items()) + [("CMakeLists.txt", cmake)]:
                if text is None:
                    continue
                full = os.path.join(root, "app", path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as out:
                    out.write(text)
            done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
            return done.returncode, done.stdout + done.stderr

    def test_a_tree_that_keeps_the_layers_passes(self):
        status, output = self.run_on({})
        self.assertEqual(status, 0, output)
        self.assertIn("layers and folders hold", output)

    def test_each_planted_fault_fails_with_its_line(self):
        cases = [
            # (what is planted, a line the report must hold)
            ({"model/ModelParts.cpp": '#include "model/Model.h"\n#include "shell/Window.h"\n'},
             'app/model/ModelParts.cpp: includes "shell/Window.h", a UI file'),
            ({"product/Log.h": '#include "model/Model.h"\n'},
             'app/product/Log.h: includes "model/Model.h": folder product may not include folder model'),
            ({"formats/Format.h": '#include "values/Value.h"\n'},
             "folder formats may not include folder values"),
            ({"workspace/View.h": '#include "model/Model.h"\n#include "options/Panel.h"\n'},
             "folder workspace may not include folder options"),
            ({"files/Handler.h": '#include "shell/Window.h"\n'},
             "include cycle across folders files, shell"),
            ({"extra/Thing.h": ""}, "app/extra/: in no layer"),
        ]
        for planted, expected in cases:
            with self.subTest(planted=sorted(planted)):
                status, output = self.run_on(planted)
                self.assertEqual(status, 1, output)
                self.assertIn(expected, output)

    def test_the_folder_lists_are_held_against_the_tree_and_the_matrix(self):
        cases = [
            # (the lists, what is planted, a line the report must hold)
            (CMAKE.replace("options shell", "options shell model"), {}, "app/model/: in both"),
            (CMAKE.replace("options shell", "options shell gone"), {},
             "lists the folder app/gone/, which holds no source"),
            (CMAKE.replace("formats model)", "formats model dialogs)").replace("UI_FOLDERS dialogs ", "UI_FOLDERS "),
             {}, "is not this script's core"),
            (CMAKE.replace("options shell", "options shell extra"), {"extra/Thing.h": ""},
             "app/extra/: has no row in the matrix"),
        ]
        for cmake, planted, expected in cases:
            with self.subTest(expected=expected):
                status, output = self.run_on(planted, cmake)
                self.assertEqual(status, 1, output)
                self.assertIn(expected, output)


# Object files of a build without batches, from sources that include nothing:
# each declares what it calls, which only the symbols can show.
OBJECTS = {
    "orvane_document.dir/model/Model.cpp": "void modelStep() {}\n",
    "orvane_ui.dir/shell/Window.cpp": "void modelStep();\nvoid windowStep() { modelStep(); }\n",
}


@unittest.skipUnless(shutil.which("c++") and shutil.which("nm"), "needs a compiler and nm")
class CheckLayerObjectsTest(unittest.TestCase):
    def run_on(self, sources):
        with tempfile.TemporaryDirectory() as root:
            for path, text in list(TREE.items()) + [("CMakeLists.txt", CMAKE)]:
                full = os.path.join(root, "app", path)
                os.makedirs(os.path.dirname(full), exist_ok=True)
                with open(full, "w", encoding="utf-8") as out:
                    out.write(text)
            build = os.path.join(root, "build")
            for path, text in sources.items():
                source = os.path.join(root, "src", os.path.basename(path))
                os.makedirs(os.path.dirname(source), exist_ok=True)
                with open(source, "w", encoding="utf-8") as out:
                    out.write(text)
                target = os.path.join(build, "app", "CMakeFiles", path + ".o")
                os.makedirs(os.path.dirname(target), exist_ok=True)
                subprocess.run(["c++", "-c", source, "-o", target], check=True)
            done = subprocess.run([sys.executable, SCRIPT, "--objects", build, root], capture_output=True,
                                  text=True)
            return done.returncode, done.stdout + done.stderr

    def test_calls_downward_pass(self):
        status, output = self.run_on(OBJECTS)
        self.assertEqual(status, 0, output)

    def test_a_call_upward_without_an_include_fails(self):
        status, output = self.run_on({
            "orvane_document.dir/model/Model.cpp": "void windowStep();\nvoid modelStep() { windowStep(); }\n",
            "orvane_ui.dir/shell/Window.cpp": "void windowStep() {}\n",
        })
        self.assertEqual(status, 1, output)
        self.assertIn("app/model/Model.cpp: refers to windowStep() of app/shell/Window.cpp: "
                      "folder model may not use folder shell", output)

    def test_a_batched_build_is_refused(self):
        status, output = self.run_on({"orvane_ui.dir/Unity/unity_0_cxx.cxx": "void step() {}\n"})
        self.assertEqual(status, 1, output)
        self.assertIn("built in batches", output)


if __name__ == "__main__":
    unittest.main()
