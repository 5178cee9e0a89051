"""Lighthouse on the page, as a phone and as a desktop see it: prints the
four scores of each and fails unless accessibility, best practices and SEO
score 100 and performance at least 95.

Usage (scripts/web.sh audit runs it): TORVIX_SITE=build-web/site
TORVIX_BOARD=path/to/torvix_board python3 tests/web/audit.py LIGHTHOUSE_CLI"""
import json
import subprocess
import sys
import tempfile

from webpage import Site

CATEGORIES = ("performance", "accessibility", "best-practices", "seo")
LEAST = {"performance": 95, "accessibility": 100, "best-practices": 100, "seo": 100}


def audit(cli, url, form):
    with tempfile.TemporaryDirectory(prefix="torvix-lighthouse-") as profile:
        run = subprocess.run(
            ["/usr/bin/node", cli, url, "--output=json", "--output-path=stdout", "--quiet",
             "--only-categories=" + ",".join(CATEGORIES), "--chrome-path=/usr/bin/chromium",
             "--chrome-flags=--headless=new --no-sandbox --disable-gpu --user-data-dir=" + profile,
             *(["--preset=desktop"] if form == "desktop" else [])],
            capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit("audit.py: Lighthouse failed on the %s run:\n%s" % (form, run.stderr[-2000:]))
    report = json.loads(run.stdout)
    return {name: round(report["categories"][name]["score"] * 100) for name in CATEGORIES}, report


def main():
    cli = sys.argv[1]
    site = Site()
    failed = []
    try:
        print("%-8s %s" % ("", " ".join("%14s" % name for name in CATEGORIES)))
        for form in ("mobile", "desktop"):
            scores, report = audit(cli, site.url, form)
            print("%-8s %s" % (form, " ".join("%14d" % scores[name] for name in CATEGORIES)))
            for name in CATEGORIES:
                if scores[name] < LEAST[name]:
                    below = [audit["title"] for audit in report["audits"].values()
                             if audit.get("score") is not None and audit["score"] < 1 and
                             any(ref["id"] == audit["id"] for ref in report["categories"][name]["auditRefs"]
                                 if ref["weight"] > 0)]
                    failed.append("%s %s %d < %d: %s" % (form, name, scores[name], LEAST[name], "; ".join(below)))
    finally:
        site.stop()
    for line in failed:
        print("audit.py: " + line, file=sys.stderr)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
