#!/usr/bin/env python3
"""The include check (.ci/layers) on a scratch copy of the tree: a planted upward include, a
planted include of the sides' private folder, planted circles, a C++ file in a folder of no
layer, a layer without its folder and a changed table in docs/layout.md are each named and fail
the check; nothing else changes what it reports.

    layers_test.py <source root> [LayersTest.<case>...]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = None
FOLDERS = ["base", "platform", "text", "common", "console", "xdt", "ergexp", "patimp", "tests",
           "bench"]


def copy_sources(source, target):
    def ignore(folder, names):
        return [n for n in names if n.startswith("build") or (
            os.path.isfile(os.path.join(folder, n)) and not n.endswith((".h", ".cpp")))]

    for folder in FOLDERS:
        shutil.copytree(os.path.join(source, folder), os.path.join(target, folder), ignore=ignore)
    os.makedirs(os.path.join(target, "docs"))
    shutil.copy(os.path.join(source, "docs", "layout.md"), os.path.join(target, "docs"))


class LayersTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="layers-")
        self.addCleanup(shutil.rmtree, self.root)
        copy_sources(SOURCE, self.root)
        self.before = self.check()[1]

    def check(self):
        run = subprocess.run([sys.executable, "-B", os.path.join(SOURCE, ".ci", "layers"),
                              "--root", self.root], capture_output=True, text=True)
        return run.returncode, run.stdout.splitlines()

    def read(self, path):
        with open(os.path.join(self.root, path), encoding="utf-8") as f:
            return f.read()

    def write(self, path, text):
        with open(os.path.join(self.root, path), "w", encoding="utf-8") as f:
            f.write(text)

    def prepend(self, path, line):
        self.write(path, line + "\n" + self.read(path))

    def assert_offences(self, planted):
        code, offences = self.check()
        self.assertEqual(code, 1)
        self.assertEqual(sorted(offences), sorted(self.before + planted))

    def test_the_copy_reports_what_the_tree_reports(self):
        run = subprocess.run([sys.executable, "-B", os.path.join(SOURCE, ".ci", "layers"),
                              "--root", SOURCE], capture_output=True, text=True)
        self.assertEqual(self.before, run.stdout.splitlines())

    def test_upward_includes(self):
        cases = [
            ("base/encoding.cpp", "platform/platform.h", "base/ includes platform/platform.h "
             "(platform/ is not below it)"),
            ("xdt/recode.cpp", "console/console.h", "xdt/ includes console/console.h "
             "(console/ is not below it)"),
            ("platform/paths.cpp", "text/text_file.h", "platform/ includes text/text_file.h "
             "(text/ is not below it)"),
            ("ergexp/abort.cpp", "patimp/exit_codes.h", "ergexp/ includes patimp/exit_codes.h "
             "(patimp/ is not below it)"),
            ("bench/bench_data.cpp", "tests/syscall_faults.h", "bench/ includes "
             "tests/syscall_faults.h (tests/ is not below it)"),
        ]
        for path, header, message in cases:
            with self.subTest(path=path):
                text = self.read(path)
                self.prepend(path, f'#include "{header}"')
                self.assert_offences([f"{path}:1: {message}"])
                self.write(path, text)

    def test_include_of_the_sides_private_folder(self):
        self.prepend("patimp/window.cpp", '#include "platform/internal/screen_buffer.h"')
        self.assert_offences(["patimp/window.cpp:1: patimp/ includes "
                              "platform/internal/screen_buffer.h (platform/internal/ is not "
                              "below it)"])

    def test_circle_of_two_headers(self):
        self.write("common/planted_a.h", '#include "common/planted_b.h"\n')
        self.write("common/planted_b.h", '#include "common/planted_a.h"\n')
        self.assert_offences(["circle: common/planted_a -> common/planted_b -> common/planted_a"])

    def test_circle_through_a_source_and_its_header(self):
        self.write("xdt/planted_a.h", "\n")
        self.write("xdt/planted_a.cpp", '#include "xdt/planted_a.h"\n#include "planted_b.h"\n')
        self.write("xdt/planted_b.h", "\n")
        self.write("xdt/planted_b.cpp", '#include "xdt/planted_b.h"\n')
        self.write("xdt/planted_c.h", '#include "xdt/planted_a.h"\n')
        self.prepend("xdt/planted_b.h", '#include "xdt/planted_c.h"')
        self.assert_offences(["circle: xdt/planted_a -> xdt/planted_b -> xdt/planted_c -> "
                              "xdt/planted_a"])

    def test_folder_in_no_layer(self):
        os.makedirs(os.path.join(self.root, "util"))
        self.write("util/planted.h", "\n")
        self.assert_offences(["util/planted.h: in no layer of .ci/layers"])
        shutil.rmtree(os.path.join(self.root, "xdt"))
        code, offences = self.check()
        self.assertEqual(code, 1)
        self.assertIn("xdt/: a layer of .ci/layers without its folder", offences)

    def test_table_of_the_document(self):
        text = self.read("docs/layout.md")
        for changed in [text.replace("common/              base/, platform/\n",
                                     "common/              base/, platform/, text/\n"),
                        text.replace("tests/               every folder\n", ""),
                        text.replace("<!-- end of .ci/layers --layers -->", "")]:
            with self.subTest(changed=changed[:0]):
                self.assertNotEqual(changed, text)
                self.write("docs/layout.md", changed)
                code, offences = self.check()
                self.assertEqual(code, 1)
                self.assertEqual(len(offences), len(self.before) + 1)
                self.assertTrue(offences[-1].startswith("docs/layout.md: "), offences[-1])
        self.write("docs/layout.md", text)
        self.assertEqual(self.check()[1], self.before)


if __name__ == "__main__":
    SOURCE = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
