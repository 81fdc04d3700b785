#!/usr/bin/env python3
"""Checks the application's layers and folders; ctest runs it as check_layers.

    scripts/check-layers.py [source root]
    scripts/check-layers.py --objects BUILD [source root]

Reads the two folder lists of app/CMakeLists.txt (ORVANE_DOCUMENT_FOLDERS
make the document core, ORVANE_UI_FOLDERS the user interface) and every
#include "..." of app/, then fails (exit status 1, one line per fault) when
  - a folder of app/ with sources is in neither list or in both, or a listed
    folder is missing;
  - a folder includes a folder the matrix below does not allow (so a core
    folder includes no UI folder);
  - an include cycle crosses folders: a class (its header with the .cpp files
    named after it) that reaches itself again through another folder.
The include graph is taken per class, not per file: a .cpp belongs to the
header in its folder whose name is the longest prefix of its own.

A call needs no include where a file declares what it calls itself, so with
--objects the script also reads the symbols of every object file of BUILD's
application libraries (`nm`; a build without batches,
-DORVANE_UNITY_BUILD=OFF, so that an object is one source file) and fails
when a file refers to a symbol that a file of a folder it may not include
defines. The toolkit's generated code (moc, resources) is left out: it calls
the members of the class it was made for.
"""

import collections
import os
import re
import subprocess
import sys

# Which folders each folder may include besides itself, lowest first
# (options/colour is a folder of its own). The core: the product's identity
# and log at the bottom, the option values and the file formats beside each
# other, the model on them. The UI on the core: the hooked boxes and the
# resources, the workspace, the files and services, the panels and the
# colour workspace on the workspace, the shell on top.
CORE = {"product", "values", "formats", "model"}
ALLOWED = {
    "product": set(),
    "values": {"product"},
    "formats": {"product"},
    "model": {"product", "values", "formats"},
    "resources": set(),
    "dialogs": CORE,
    "workspace": CORE | {"resources"},
    "files": CORE | {"dialogs"},
    "options": CORE | {"workspace"},
    "options/colour": CORE | {"workspace"},
    "shell": CORE | {"resources", "dialogs", "workspace", "files", "options", "options/colour"},
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
LIST = re.compile(r"set\((ORVANE_DOCUMENT_FOLDERS|ORVANE_UI_FOLDERS)\b(.*?)\)", re.S)


def read_lists(cmake_path):
    text = re.sub(r"#[^\n]*", "", open(cmake_path, encoding="utf-8").read())
    lists = {}
    for name, body in LIST.findall(text):
        lists[name] = body.split()
    for name in ("ORVANE_DOCUMENT_FOLDERS", "ORVANE_UI_FOLDERS"):
        if name not in lists:
            raise SystemExit("check-layers: %s has no set(%s ...)" % (cmake_path, name))
    return lists["ORVANE_DOCUMENT_FOLDERS"], lists["ORVANE_UI_FOLDERS"]


def app_files(app):
    found = []
    for folder, _, names in os.walk(app):
        for name in names:
            if name.endswith((".h", ".cpp")):
                found.append(os.path.relpath(os.path.join(folder, name), app).replace(os.sep, "/"))
    return sorted(found)


def folder_of(path):
    return os.path.dirname(path)


def unit_of(path, headers):
    folder, name = folder_of(path), os.path.basename(path).rsplit(".", 1)[0]
    if path.endswith(".cpp"):
        owners = [h for h in headers.get(folder, ()) if name.startswith(h)]
        if owners:
            name = max(owners, key=len)
    return folder + "/" + name


def strongly_connected(nodes, edges):
    index, low, stack, on_stack, result = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        # Iterative Tarjan: the graph may be deeper than Python's recursion.
        work = [(v, iter(sorted(edges[v])))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, successors = work[-1]
            advanced = False
            for w in successors:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(sorted(edges[w]))))
                    advanced = True
                    break
                if w in on_stack:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    component.append(w)
                    if w == node:
                        break
                result.append(sorted(component))

    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return result


def check(root):
    app = os.path.join(root, "app")
    core_list, ui_list = read_lists(os.path.join(app, "CMakeLists.txt"))
    files = app_files(app)
    errors = []

    core, ui = set(core_list), set(ui_list)
    for folder in sorted(core & ui):
        errors.append("app/%s/: in both ORVANE_DOCUMENT_FOLDERS and ORVANE_UI_FOLDERS" % folder)
    for folder in sorted({folder_of(path) for path in files} - core - ui):
        errors.append("app/%s/: in no layer; add it to ORVANE_DOCUMENT_FOLDERS or ORVANE_UI_FOLDERS "
                      "in app/CMakeLists.txt and to this script's matrix" % (folder or "."))
    for folder in sorted((core | ui) - {folder_of(path) for path in files}):
        errors.append("app/CMakeLists.txt: lists the folder app/%s/, which holds no source" % folder)
    if core != CORE:
        errors.append("app/CMakeLists.txt: ORVANE_DOCUMENT_FOLDERS (%s) is not this script's core (%s)"
                      % (" ".join(sorted(core)), " ".join(sorted(CORE))))
    for folder in sorted((core | ui) - set(ALLOWED)):
        errors.append("app/%s/: has no row in the matrix of scripts/check-layers.py" % folder)

    present = set(files)
    headers = collections.defaultdict(list)
    for path in files:
        if path.endswith(".h"):
            headers[folder_of(path)].append(os.path.basename(path)[:-2])

    edges = collections.defaultdict(set)
    crossing = collections.defaultdict(list)  # (unit, unit) -> "file -> include"
    for path in files:
        text = open(os.path.join(app, path), encoding="utf-8", errors="replace").read()
        for included in INCLUDE.findall(text):
            if included not in present:
                continue  # the engine's zembra.h, base/, platform/, tests' own
            source_folder, target_folder = folder_of(path), folder_of(included)
            if source_folder in core and target_folder not in core:
                errors.append('app/%s: includes "%s", a UI file (orvane_ui); the document core '
                              "(orvane_document) includes no UI file: talk upward through a hook, an "
                              "interface or a signal" % (path, included))
            elif source_folder != target_folder and target_folder not in ALLOWED.get(source_folder, ()):
                errors.append('app/%s: includes "%s": folder %s may not include folder %s'
                              % (path, included, source_folder or ".", target_folder or "."))
            a, b = unit_of(path, headers), unit_of(included, headers)
            if a != b:
                edges[a].add(b)
                if source_folder != target_folder:
                    crossing[(a, b)].append('app/%s -> "%s"' % (path, included))

    units = {unit_of(path, headers) for path in files}
    for component in strongly_connected(units, edges):
        folders = sorted({folder_of(u) for u in component})
        if len(folders) < 2:
            continue
        members = set(component)
        by_pair = collections.defaultdict(list)
        for (a, b), lines in sorted(crossing.items()):
            if a in members and b in members:
                by_pair[(folder_of(a), folder_of(b))].extend(lines)
        # The lighter direction of a folder pair is usually the one to cut:
        # it is listed whole, the heavier one by its first includes.
        parts = []
        for (a, b), lines in sorted(by_pair.items(), key=lambda item: len(item[1])):
            shown = lines if len(lines) <= 3 else lines[:3] + ["..."]
            parts.append("%s -> %s (%d): %s" % (a, b, len(lines), "; ".join(shown)))
        errors.append("include cycle across folders %s through %d classes; its includes across folders: %s"
                      % (", ".join(folders), len(component), " | ".join(parts)))
    return errors


OBJECT = re.compile(r"/orvane_(?:formats|document|ui)\.dir/(.+)\.cpp\.o$")


def object_files(build):
    found = {}
    for folder, _, names in os.walk(build):
        for name in names:
            full = os.path.join(folder, name).replace(os.sep, "/")
            match = OBJECT.search(full)
            if match and "_autogen/" not in full:
                found[full] = match.group(1) + ".cpp"
    return found


def symbols(path, *options):
    done = subprocess.run(["nm", "--format=posix", *options, path], capture_output=True, text=True, check=True)
    return [line.split()[0] for line in done.stdout.splitlines() if line.strip()]


def check_objects(build, root):
    if any(re.search(r"/orvane_(?:formats|document|ui)\.dir/Unity/", p)
           for p in (os.path.join(f, n).replace(os.sep, "/") for f, _, ns in os.walk(build) for n in ns)):
        return ["%s: built in batches, where an object holds several sources; build it with "
                "-DORVANE_UNITY_BUILD=OFF" % build]
    # An object whose source has moved or gone is left over from an older build.
    objects = {path: source for path, source in object_files(build).items()
               if os.path.exists(os.path.join(root, "app", source))}
    if not objects:
        return ["%s: holds no object file of orvane_formats, orvane_document or orvane_ui" % build]
    defined = {}
    for path, source in objects.items():
        for name in symbols(path, "--defined-only", "--extern-only"):
            defined.setdefault(name, source)
    errors = []
    for path, source in sorted(objects.items(), key=lambda item: item[1]):
        taken = collections.defaultdict(list)
        for name in symbols(path, "--undefined-only"):
            owner = defined.get(name)
            if owner and folder_of(owner) != folder_of(source):
                taken[owner].append(name)
        for owner, names in sorted(taken.items()):
            if folder_of(owner) not in ALLOWED.get(folder_of(source), ()):
                shown = subprocess.run(["c++filt"], input="\n".join(sorted(names)[:3]), capture_output=True,
                                       text=True).stdout.split("\n")
                errors.append("app/%s: refers to %s of app/%s: folder %s may not use folder %s"
                              % (source, ", ".join(n for n in shown if n), owner, folder_of(source),
                                 folder_of(owner)))
    return errors


def main():
    args = sys.argv[1:]
    build = None
    if args[:1] == ["--objects"] and len(args) >= 2:
        build, args = args[1], args[2:]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    errors = check(root)
    if build:
        errors += check_objects(build, root)
    for line in errors:
        print("check-layers: " + line)
    if errors:
        print("check-layers: %d fault(s)" % len(errors))
        return 1
    print("check-layers: layers and folders hold")
    return 0


if __name__ == "__main__":
    sys.exit(main())
