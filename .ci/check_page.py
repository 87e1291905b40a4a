#!/usr/bin/env python3
"""Checks the browser page against the command line in headless Chromium.

  check_page.py PAGE PLLCFG DIAGRAM ARGUMENT_FILE...

Every argument (one a line of the files) runs through the page's own calculate() in one
page load, and the report text, the status line, the JSON copy and the diagram it shows
must match what PLLCFG prints for the same argument. A handful of real addresses then
check how the page reads ?f= (plus signs, empty values, percent escapes, markup shown as
text), and that the diagram file DIAGRAM shows the values the page draws for 8.13 MHz.
"""
import html
import html.parser
import json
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


def chromium(url, user_data_dir):
    command = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
               "--no-first-run", "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--user-data-dir=" + user_data_dir, "--dump-dom", url]
    done = subprocess.run(command, capture_output=True, timeout=300)
    if done.returncode != 0:
        sys.exit("chromium failed on %s: %s" % (url, done.stderr.decode(errors="replace")[-2000:]))
    page = ElementsById()
    page.feed(done.stdout.decode("utf-8"))
    return page


def command_line(pllcfg, argument):
    done = subprocess.run([pllcfg, argument], capture_output=True)
    return done.returncode, done.stdout.decode("utf-8").replace("\r", "")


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
    calculate(args[i]);
    var plan = document.getElementById('plan');
    results.push({
      report: document.getElementById('report').textContent,
      status: document.getElementById('status').className,
      json: record,
      plan: plan.hidden ? null : ids.map(function (id) {
        return document.getElementById(id).textContent;
      })
    });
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
    json_lines = subprocess.run([pllcfg, "--json"] + arguments,
                                capture_output=True).stdout.decode("utf-8").splitlines(True)
    failures = 0
    for argument, shown, json_line in zip(arguments, results, json_lines):
        status, report = command_line(pllcfg, argument)
        expected = {"report": report, "status": status, "json": json_line,
                    "plan": plan_texts(report) if status == 0 else None}
        got = dict(shown, status=STATUS_OF_CLASS.get(shown["status"], shown["status"]))
        if got != expected:
            failures += 1
            if failures <= 5:
                print("argument %r: the page shows %r, the command line prints %r"
                      % (argument, got, expected))
    if failures:
        sys.exit("the page differs from the command line for %d arguments" % failures)
    print("the page shows the command line's report, status, JSON line and diagram for %d "
          "arguments, in one page load" % len(arguments))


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
        status, expected = command_line(pllcfg, argument)
        got_status = STATUS_OF_CLASS.get(shown.attrs["status"].get("class"))
        if (got_status, report) != (status, expected):
            sys.exit("%s: the page shows status %s and %r, the command line %s and %r"
                     % (query, got_status, report, status, expected))
        if query == "?f=8.13":
            drawn = [shown.text[i] for i in PLAN_IDS]
            if drawn != diagram_texts(diagram):
                sys.exit("%s shows %r; %s shows %r" % (diagram, diagram_texts(diagram), query, drawn))
    print("%d addresses read as the shell would pass them; %s shows the page's 8.13 MHz values"
          % (len(addresses), diagram))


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


if __name__ == "__main__":
    main()
