#!/usr/bin/env python3
"""Holds the README, ARCHITECTURE.md and docs/*.md to the tree, so that they
cannot drift from it: every relative link leads to a file, and to a heading
of it, that exists; every `bash scripts/X.sh ARG` they give names a script
that exists, with an argument its usage line accepts; every path they name
in the tree's own folders exists; and the README links every other page.

Usage: check_docs.py SOURCE_DIR"""
import glob
import os
import re
import sys

root = os.path.abspath(sys.argv[1])
pages = ["README.md", "ARCHITECTURE.md"] + sorted(
    os.path.relpath(p, root) for p in glob.glob(os.path.join(root, "docs", "*.md")))
# The tree's own folders; build-*/ and the like are what the commands make.
folders = {d for d in os.listdir(root) if os.path.isdir(os.path.join(root, d))
           and not d.startswith((".", "build"))}
faults = []
checked = {"links": 0, "commands": 0, "paths": 0}


def read(page):
    """The page's prose, with its code blocks blanked out line for line, and
    its code: the blocks' lines and the spans in backticks, with their lines."""
    prose, code, fenced = [], [], False
    for number, line in enumerate(open(os.path.join(root, page), encoding="utf-8"), 1):
        if line.startswith("```"):
            fenced = not fenced
            prose.append("\n")
        elif fenced or line.startswith("    "):
            prose.append("\n")
            code.append((number, line))
        else:
            prose.append(line)
    prose = "".join(prose)
    for span in re.finditer(r"`([^`]+)`", prose):
        code.append((prose.count("\n", 0, span.start()) + 1, span.group(1).replace("\n", " ")))
    return prose, code


def anchors(page):
    """The anchors of a page's headings, as GitHub makes them."""
    seen, made = {}, set()
    for heading in re.findall(r"^#+\s+(.*?)\s*$", read(page)[0], re.M):
        slug = re.sub(r"[^\w\- ]", "", heading.lower()).replace(" ", "-")
        made.add(slug if slug not in seen else f"{slug}-{seen[slug]}")
        seen[slug] = seen.get(slug, 0) + 1
    return made


def accepted(script):
    """The first arguments a script's usage line names: a set of words, None
    for any (a placeholder such as RELEASE), or no usage line at all."""
    usage = re.search(r"usage: *(?:\$0|\S+\.sh)\b([^\n\"(]*)", open(script).read(), re.I)
    if not usage:
        return None
    first = re.match(r"[\s\[]*([\w-]+)", usage.group(1))
    if first and first.group(1).isupper():
        return None
    return {w for w in re.findall(r"[\w-]+", usage.group(1)) if not w.isupper()}


def fault(page, line, what):
    faults.append(f"{page}:{line}: {what}")


linked = set()
for page in pages:
    prose, code = read(page)
    here = os.path.dirname(page)
    for link in re.finditer(r"\]\(([^)\s]+)\)|<img [^>]*src=\"([^\"]+)\"", prose):
        target = link.group(1) or link.group(2)
        line = prose.count("\n", 0, link.start()) + 1
        if re.match(r"[a-z]+:", target):
            continue
        checked["links"] += 1
        path, _, anchor = target.partition("#")
        path = os.path.normpath(os.path.join(here, path)) if path else page
        if page == "README.md":
            linked.add(path)
        if not os.path.exists(os.path.join(root, path)):
            fault(page, line, f"dead link {target}")
        elif anchor and path.endswith(".md") and anchor not in anchors(path):
            fault(page, line, f"no heading #{anchor} in {path}")
    for line, text in code:
        for command in re.finditer(r"\bbash\s+scripts/([\w.-]+)(?:[ \t]+(\w[\w-]*))?", text):
            script, argument = os.path.join(root, "scripts", command.group(1)), command.group(2)
            checked["commands"] += 1
            if not os.path.isfile(script):
                fault(page, line, f"no script scripts/{command.group(1)}")
                continue
            words = accepted(script)
            if argument and words is not None and argument not in words:
                fault(page, line, f"scripts/{command.group(1)} takes no argument {argument}")
        for word in text.split():
            word = word.strip(",;:()'\"").removeprefix("./")
            if word.split("/")[0] in folders and "/" in word and re.fullmatch(r"[\w./-]+", word):
                checked["paths"] += 1
                if not os.path.exists(os.path.join(root, word)):
                    fault(page, line, f"no such path {word}")
for page in pages[1:]:
    if page not in linked:
        fault("README.md", 1, f"no link to {page}")

for line in faults:
    print(line)
print(f"{len(pages)} pages, " + ", ".join(f"{n} {what}" for what, n in checked.items()) +
      f" checked: {len(faults)} faults")
sys.exit(1 if faults else 0)
