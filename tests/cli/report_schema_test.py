#!/usr/bin/env python3
"""The reports other programs read, read by other programs' parsers.

Every JSON report of a table of modes (--diff's too) is valid against docs/report.schema.json by
python3-jsonschema (and the schema against its meta-schema); cloc-yaml and cloc-xml parse with
PyYAML and ElementTree, their entries add up to their SUM and to the JSON summary, and their
keys are those of cloc's own --by-file and per-language reports on the same tree, less the
documented differences.

    report_schema_test.py KELVANE_CLI SCHEMA
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

import jsonschema
import yaml

PROGRAM, SCHEMA = sys.argv[1], sys.argv[2]
# cloc's header keys that a report which must be the same on every run leaves out or renames.
CLOC_ONLY_HEADER = {"cloc_url", "cloc_version", "elapsed_seconds", "files_per_second",
                    "lines_per_second"}
failures = []


def fail(what):
    failures.append(what)
    print("FAIL: " + what, file=sys.stderr)


def run(*args):
    result = subprocess.run([PROGRAM, "--encoding", "utf-8", *args], capture_output=True,
                            env={**os.environ, "LANG": "C.UTF-8", "LANGUAGE": ""})
    if result.returncode != 0:
        fail(f"{args}: exit {result.returncode}: {result.stderr!r}")
    return result.stdout


def write(root, path, text):
    full = os.path.join(root, os.fsdecode(path)) if isinstance(path, str) else \
        os.path.join(os.fsencode(root), path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as file:
        file.write(text)


def check_json(validator, args):
    text = run("--format", "json", *args)
    report = json.loads(text)
    for error in validator.iter_errors(report):
        fail(f"json {args}: {error.json_path}: {error.message}")
    return report


def sums(entries, keys):
    return {key: sum(int(entry[key]) for entry in entries) for key in keys}


def check_yaml(args, summary):
    document = yaml.safe_load(run("--format", "cloc-yaml", *args))
    header = document.pop("header")
    total = document.pop("SUM")
    if header["n_files"] != summary["files"] or header["n_lines"] != summary["total"]:
        fail(f"yaml {args}: header {header} against {summary}")
    want = {"blank": summary["blank"], "comment": summary["comment"], "code": summary["code"],
            "nFiles": summary["files"]}
    if total != want:
        fail(f"yaml {args}: SUM {total} against {want}")
    added = sums(document.values(), ["blank", "comment", "code"])
    if added != {key: want[key] for key in added}:
        fail(f"yaml {args}: entries add up to {added}, SUM is {total}")
    return header, document


def check_xml(args, summary):
    root = ElementTree.fromstring(run("--format", "cloc-xml", *args))
    entries = list(root[1])
    total = entries.pop().attrib
    want = {key: str(summary[key]) for key in ("blank", "comment", "code")}
    if {key: total[key] for key in want} != want:
        fail(f"xml {args}: total {total} against {summary}")
    added = sums([entry.attrib for entry in entries], ["blank", "comment", "code"])
    if {key: str(value) for key, value in added.items()} != want:
        fail(f"xml {args}: entries add up to {added}, total is {total}")
    return root, entries


def cloc_keys(tree, *args):
    """The header keys and the keys of each entry of cloc's own YAML report, or None."""
    cloc = shutil.which("cloc")
    if cloc is None:
        return None
    result = subprocess.run([cloc, "--quiet", "--yaml", *args, tree], capture_output=True)
    document = yaml.safe_load(result.stdout)
    header = set(document.pop("header"))
    document.pop("SUM")
    return header, {frozenset(entry) for entry in document.values()}


def main():
    with open(SCHEMA) as file:
        schema = json.load(file)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)

    work = tempfile.mkdtemp(prefix="kelvane-schema-test-")
    try:
        tree = os.path.join(work, "tree")
        write(tree, "a.c", b"int a;\n// c\n\n")
        write(tree, "sub/B.java", b"class B {}\n/* x */\n")
        write(tree, "sub/deep/d.c", b"x;\ny;\n")
        write(tree, "vb/F.frm", b"' c\nx = 1\n")
        hostile = os.path.join(work, "hostile")
        write(hostile, b"it's \"q\".c", b"x;\n")
        write(hostile, b"bad\xff/n\x1b]0;t\x07.c", b"// c\n")
        write(hostile, b"line\nbreak<&>.c", b"\n")
        os.makedirs(os.path.join(work, "empty"))

        modes = [[], ["--lang", "all"], ["--summary"], ["--summary", "--lang", "all"],
                 ["--by-dir"], ["--by-dir=1", "--lang", "all"], ["--sort", "code", "--paths"]]
        for folder in (tree, hostile, os.path.join(work, "empty")):
            for mode in modes:
                args = [*mode, folder]
                summary = check_json(validator, args)["summary"]
                header, entries = check_yaml(args, summary)
                check_xml(args, summary)
        # The report of --diff is one of the schema's two shapes.
        for mode in ([], ["--by-file"], ["--lang", "all", "--by-file"]):
            check_json(validator, ["--diff", tree, hostile, *mode])
            check_json(validator, ["--diff", hostile, tree, *mode])
        # An escaped name is flagged, so the schema's flags are met too.
        files = check_json(validator, [hostile])["files"]
        if not any(file.get("path_escaped") for file in files):
            fail("no path of the hostile tree was flagged as escaped")

        # The shape of cloc's own reports on the C and Java files.
        clocs = os.path.join(work, "cloc")
        write(clocs, "a.c", b"int a;\n// c\n\n")
        write(clocs, "sub/B.java", b"class B {}\n/* x */\n")
        for cloc_args, mode in ((["--by-file"], []), ([], ["--summary", "--lang", "c,java"])):
            theirs = cloc_keys(clocs, *cloc_args)
            if theirs is None:
                print("cloc is not installed: its shape is not compared", file=sys.stderr)
                break
            header, entries = check_yaml([*mode, clocs], check_json(validator, [*mode, clocs])
                                         ["summary"])
            ours = {frozenset(entry) for entry in entries.values()}
            if ours != theirs[1]:
                fail(f"entry keys {ours} are not cloc's {theirs[1]} ({cloc_args})")
            if set(header) - {"kelvane_version"} != theirs[0] - CLOC_ONLY_HEADER:
                fail(f"header keys {set(header)} against cloc's {theirs[0]}")
    finally:
        shutil.rmtree(work)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
