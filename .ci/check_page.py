#!/usr/bin/env python3
"""Checks the browser page against the command line in headless Chromium.

  check_page.py PAGE PLLCFG DIAGRAM ARGUMENT_FILE...

Every argument (one a line of the files) runs through the page's own calculate() in one
page load, and for each plan the page shows (the contract's walk and the best) the
report text, the status line, the warning, the JSON copy and the diagram must match what
PLLCFG prints for the same argument (`PLLCFG ARG` and `PLLCFG --best ARG`), and the line
comparing the plans must give both plans' error and f3. A handful of real addresses then
check how the page reads ?f= and &plan= (plus signs, empty values, percent escapes,
markup shown as text), that the diagram file DIAGRAM shows the values the page draws for
8.13 MHz, and that at 375 px the report wraps inside its box, nothing runs past the
screen, and the diagram's labels are at least 10 px.
"""
import html
import html.parser
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import urllib.parse

STATUS_OF_CLASS = {"found": 0, "unsolved": 1, "refused": 2}
PLAN_IDS = ["plan-in1", "plan-out", "plan-n31", "plan-n32", "plan-f3", "plan-lbw",
            "plan-fosc", "plan-n2", "plan-n1"]


class ElementsById(html.parser.HTMLParser):
    """The attributes, inner text and whether any element lies inside, per id."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.attrs, self.text, self.has_child = {}, {}, {}
        self.open = []  # (tag, id or None)

    def handle_starttag(self, tag, attrs):
        for _, element_id in self.open:
            if element_id is not None:
                self.has_child[element_id] = True
        element_id = dict(attrs).get("id")
        if element_id is not None:
            self.attrs[element_id] = dict(attrs)
            self.text.setdefault(element_id, "")
        if tag not in ("br", "img", "input", "meta", "link", "path", "rect", "hr"):
            self.open.append((tag, element_id))

    def handle_endtag(self, tag):
        for i in range(len(self.open) - 1, -1, -1):
            if self.open[i][0] == tag:
                del self.open[i:]
                break

    def handle_data(self, data):
        for _, element_id in self.open:
            if element_id is not None:
                self.text[element_id] += data


def chromium(url, user_data_dir, frames=False):
    command = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
               "--no-first-run", "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--user-data-dir=" + user_data_dir, "--dump-dom", url]
    if frames:  # a page that reaches into a frame of another file
        command[1:1] = ["--allow-file-access-from-files", "--force-device-scale-factor=1"]
    done = subprocess.run(command, capture_output=True, timeout=300)
    if done.returncode != 0:
        sys.exit("chromium failed on %s: %s" % (url, done.stderr.decode(errors="replace")[-2000:]))
    page = ElementsById()
    page.feed(done.stdout.decode("utf-8"))
    return page


PLAN_OPTIONS = {"contract": [], "best": ["--best"]}
PLAN_NAMES = {"contract": "contract's walk", "best": "best"}


def command_line(pllcfg, argument, plan="contract"):
    """The status, standard output (line ends as the page shows them) and warning."""
    done = subprocess.run([pllcfg] + PLAN_OPTIONS[plan] + [argument], capture_output=True,
                          stdin=subprocess.DEVNULL)
    return (done.returncode, done.stdout.decode("utf-8").replace("\r", ""),
            done.stderr.decode("utf-8").rstrip("\n"))


def to_precision_3(x):
    """JavaScript's x.toPrecision(3)."""
    mantissa, exponent = ("%.2e" % x).split("e")
    e = int(exponent)
    if e < -6 or e >= 3:
        return "%se%s%d" % (mantissa, "+" if e >= 0 else "-", abs(e))
    return "%.*f" % (2 - e, x)


def comparison(expected):
    """The line that sets the plans side by side, from what the command line printed."""
    parts = []
    for plan in ("contract", "best"):
        status, report, _, line = expected[plan]
        name = PLAN_NAMES[plan]
        if status != 0:
            parts.append("%s: %s" % (name, "no solution" if status == 1 else "refused"))
            continue
        error = json.loads(line)["error_ppm"]
        f3 = re.search(r"f3=([0-9.]+)KHz", report).group(1)
        parts.append("%s: input-2 error %s ppm, f3 %s kHz"
                     % (name, "0" if error == 0 else to_precision_3(error), f3))
    return "; ".join(parts)


def plan_texts(report):
    """The diagram's texts as the page must draw them from a report."""
    def value(name, unit=""):
        return re.search(r"(?:^|[ \n])%s=([0-9.]+)%s" % (name, unit), report).group(1)
    freq = value("Freq", "MHz")
    return [freq + " MHz", freq + " MHz", value("N31"), value("N32"),
            "f3 = %s kHz" % value("f3", "KHz"), "LBW = %s kHz" % value("LBW", "KHz"),
            value("fosc", "MHz") + " MHz",
            "%s \u00d7 %s = %s" % (value("N2_HS"), value("N2_LS"), value("N2")),
            "%s \u00d7 %s = %s" % (value("N1_HS"), value("NC1_LS"), value("N1"))]


HARNESS = """<pre id="check-results"></pre>
<script>
window.addEventListener('load', function () {
  var args = %s, ids = %s, results = [];
  for (var i = 0; i < args.length; i++) {
    calculate(args[i], 'contract');
    var both = {};
    ['contract', 'best'].forEach(function (name) {
      show(name);
      var plan = document.getElementById('plan');
      both[name] = {
        report: document.getElementById('report').textContent,
        status: document.getElementById('status').className,
        warning: document.getElementById('warning').textContent,
        compare: document.getElementById('compare').textContent,
        json: record,
        plan: plan.hidden ? null : ids.map(function (id) {
          return document.getElementById(id).textContent;
        })
      };
    });
    results.push(both);
  }
  document.getElementById('check-results').textContent = JSON.stringify(results);
});
</script>
"""


def check_every_argument(page, pllcfg, arguments, user_data_dir):
    with open(page, encoding="utf-8") as f:
        text = f.read()
    at = text.rindex("</body>")
    harness_page = os.path.join(os.path.dirname(os.path.abspath(page)), "pllcfg-check.html")
    with open(harness_page, "w", encoding="utf-8") as f:
        f.write(text[:at] + HARNESS % (json.dumps(arguments), json.dumps(PLAN_IDS)) + text[at:])
    results = json.loads(chromium("file://" + harness_page, user_data_dir).text["check-results"])
    if len(results) != len(arguments):
        sys.exit("the page answered %d of %d arguments" % (len(results), len(arguments)))
    json_lines = {}
    for plan in ("contract", "best"):
        json_lines[plan] = subprocess.run(
            [pllcfg, "--json"] + PLAN_OPTIONS[plan] + arguments, capture_output=True,
            stdin=subprocess.DEVNULL).stdout.decode("utf-8").splitlines(True)
    failures = 0
    for i, (argument, shown) in enumerate(zip(arguments, results)):
        printed = {plan: command_line(pllcfg, argument, plan) + (json_lines[plan][i],)
                   for plan in ("contract", "best")}
        for plan in ("contract", "best"):
            status, report, warning, json_line = printed[plan]
            expected = {"report": report, "status": status, "warning": warning,
                        "json": json_line, "compare": comparison(printed),
                        "plan": plan_texts(report) if status == 0 else None}
            got = dict(shown[plan], status=STATUS_OF_CLASS.get(shown[plan]["status"],
                                                               shown[plan]["status"]))
            if got != expected:
                failures += 1
                if failures <= 5:
                    print("argument %r, %s plan: the page shows %r, the command line prints %r"
                          % (argument, plan, got, expected))
    if failures:
        sys.exit("the page differs from the command line %d times" % failures)
    print("the page shows the command line's report, status, warning, JSON line, diagram and "
          "comparison for %d arguments in both plans, in one page load" % len(arguments))


def diagram_texts(path):
    page = ElementsById()
    with open(path, encoding="utf-8") as f:
        page.feed(f.read())
    return [page.text[i] for i in PLAN_IDS]


def check_addresses(page, pllcfg, diagram, user_data_dir):
    # Each query, and the argument the page must take from it (None: no argument).
    addresses = [
        ("?f=8.13", "8.13"),
        ("?f=1e%2B2", "1e+2"),
        ("?f=1e+2", "1e+2"),
        ("?f=", ""),
        ("", None),
        ("?x=1&f=808", "808"),
        ("?f=%20155.52", " 155.52"),
        ("?f=0.0095", "0.0095"),
        ("?f=%3Cb%3E8.13%3C%2Fb%3E", "<b>8.13</b>"),
        ("?f=<img src=x onerror=alert(1)>", "<img src=x onerror=alert(1)>"),
        ("?f=%E2%82%AC", "\u20ac"),
        ("?f=%ZZ", "%ZZ"),
        ("?f=8.13&plan=best", "8.13"),
        ("?plan=best&f=148%2C5", "148,5"),
    ]
    for query, argument in addresses:
        url = "file://" + os.path.abspath(page) + query.replace(" ", "%20")
        shown = chromium(url, user_data_dir)
        report = shown.text["report"]
        if shown.has_child.get("report"):
            sys.exit("%s: markup in the address became elements in the report" % query)
        if argument is None:
            if report != "" or shown.attrs["status"].get("class"):
                sys.exit("%s: the page without an argument shows a result" % query)
            continue
        plan = "best" if "plan=best" in query else "contract"
        status, expected, warning = command_line(pllcfg, argument, plan)
        got_status = STATUS_OF_CLASS.get(shown.attrs["status"].get("class"))
        got = (got_status, report, shown.text["warning"])
        if got != (status, expected, warning):
            sys.exit("%s: the page shows %r, the command line %r"
                     % (query, got, (status, expected, warning)))
        if query == "?f=8.13":
            drawn = [shown.text[i] for i in PLAN_IDS]
            if drawn != diagram_texts(diagram):
                sys.exit("%s shows %r; %s shows %r" % (diagram, diagram_texts(diagram), query, drawn))
    print("%d addresses read as the shell would pass them; %s shows the page's 8.13 MHz values"
          % (len(addresses), diagram))


# The page in a 375 px frame (headless Chromium's window is never narrower than 500 px),
# measured from outside once for each plan.
NARROW = """<!doctype html>
<html><body><pre id="check-narrow"></pre>
<iframe id="frame" style="width: 375px; height: 900px; border: 0" src="%s?f=8.13"></iframe>
<script>
document.getElementById('frame').addEventListener('load', function () {
  var w = this.contentWindow, d = w.document, seen = [];
  ['contract', 'best'].forEach(function (name) {
    w.show(name);
    var report = d.getElementById('report');
    var svg = d.querySelector('#plan svg');
    var smallest = Infinity;
    svg.querySelectorAll('text').forEach(function (t) {
      var size = parseFloat(w.getComputedStyle(t).fontSize) * svg.getScreenCTM().a;
      smallest = Math.min(smallest, size);
    });
    seen.push({plan: name, viewport: w.innerWidth, page: d.documentElement.scrollWidth,
               report: [report.scrollWidth, report.clientWidth], smallest_label_px: smallest});
  });
  document.getElementById('check-narrow').textContent = JSON.stringify(seen);
});
</script>
</body></html>
"""


def check_narrow_screen(page, user_data_dir):
    narrow_page = os.path.join(os.path.dirname(os.path.abspath(page)), "pllcfg-narrow.html")
    with open(narrow_page, "w", encoding="utf-8") as f:
        f.write(NARROW % os.path.basename(page))
    seen = json.loads(chromium("file://" + narrow_page, user_data_dir, frames=True)
                      .text["check-narrow"])
    for s in seen:
        if s["viewport"] != 375:
            sys.exit("the narrow check ran at %d px, not 375" % s["viewport"])
        if s["page"] > s["viewport"]:
            sys.exit("at 375 px the %s plan's page is %d px wide" % (s["plan"], s["page"]))
        if s["report"][0] > s["report"][1]:
            sys.exit("at 375 px the %s report runs past its box: %r" % (s["plan"], s["report"]))
        if s["smallest_label_px"] < 10:
            sys.exit("at 375 px the diagram's labels shrink to %.1f px" % s["smallest_label_px"])
    print("at 375 px the page fits, the report wraps in its box, and the smallest diagram "
          "label is %.1f px" % min(s["smallest_label_px"] for s in seen))


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    page, pllcfg, diagram = sys.argv[1:4]
    arguments = []
    for name in sys.argv[4:]:
        with open(name, encoding="utf-8") as f:
            arguments += f.read().splitlines()
    with tempfile.TemporaryDirectory() as user_data_dir:
        check_every_argument(page, pllcfg, arguments, user_data_dir)
        check_addresses(page, pllcfg, diagram, user_data_dir)
        check_narrow_screen(page, user_data_dir)


if __name__ == "__main__":
    main()
