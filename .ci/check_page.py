#!/usr/bin/env python3
"""Checks the browser page against the command line in headless Chromium.

  check_page.py PAGE PLLCFG DIAGRAM ARGUMENT_FILE...

Every argument (one a line of the files) runs through the page's own calculate() in one
page load, and for each plan the page shows (the contract's walk and the best) the
report text, the status line, the warning, the JSON copy and the diagram must match what
PLLCFG prints for the same argument (`PLLCFG ARG` and `PLLCFG --best ARG`), and the line
comparing the plans must give both plans' error against the frequency as typed and f3.
A handful of real addresses then check how the page reads ?f= and &plan= (plus signs,
empty values, percent escapes, markup shown as text), and that the diagram file DIAGRAM
shows the values the page draws for 8.13 MHz. Last, the page at 375 px: the report wraps
inside its box, nothing runs past the screen, each plan's label stays on its radio
button's line, no code in the note is split, the diagram's labels are at least 10 px and
a cue says it scrolls, every text has at least 4.5:1 contrast, and switching the plan
rewrites the address at once; and the trade-off's plot there, against
`PLLCFG --json --best --trade-off`: its sets, chosen by keys and by pointer, their texts,
and a front of 77,760 sets drawn thinned with every set reachable.
"""
import concurrent.futures
import html
import html.parser
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import time
import urllib.parse

STATUS_OF_CLASS = {"found": 0, "unsolved": 1, "refused": 2}
PLAN_IDS = ["plan-in1-name", "plan-in1", "plan-in2", "plan-out-name", "plan-out", "plan-n31", "plan-n32", "plan-f3", "plan-lbw",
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


def command_line(pllcfg, argument, plan="contract", board=()):
    """The status, standard output (line ends as the page shows them) and warning: the
    first line of standard error, as the page shows a board refused too."""
    done = subprocess.run([pllcfg] + PLAN_OPTIONS[plan] + list(board) + [argument],
                          capture_output=True, stdin=subprocess.DEVNULL)
    return (done.returncode, done.stdout.decode("utf-8").replace("\r", ""),
            done.stderr.decode("utf-8").split("\n")[0])


def chromium_text(url, user_data_dir, element_id, frames=False, limit=300):
    """The text of element_id once the page has filled it, however long its own work takes
    (its worker's included, which --dump-dom does not wait for): asked for over the
    DevTools protocol on a pipe (--remote-debugging-pipe: messages ended by NUL on file
    descriptors 3 and 4), every fifth of a second, for `limit` seconds at most."""
    to_browser_r, to_browser_w = os.pipe()
    from_browser_r, from_browser_w = os.pipe()
    command = ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
               "--no-first-run", "--disable-background-networking", "--disable-component-update",
               "--disable-sync", "--user-data-dir=" + user_data_dir, "--remote-debugging-pipe"]
    if frames:
        command += ["--allow-file-access-from-files", "--force-device-scale-factor=1"]
    def child():
        os.dup2(to_browser_r, 3)
        os.dup2(from_browser_w, 4)
    browser = subprocess.Popen(command + ["about:blank"], pass_fds=(3, 4), preexec_fn=child,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(to_browser_r)
    os.close(from_browser_w)
    pending = b""
    counter = [0]
    def send(method, params=None, session=None):
        counter[0] += 1
        message = {"id": counter[0], "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(to_browser_w, json.dumps(message).encode() + b"\0")
        return counter[0]
    def reply(wanted):
        nonlocal pending
        while True:
            while b"\0" not in pending:
                chunk = os.read(from_browser_r, 1 << 16)
                if not chunk:
                    sys.exit("chromium closed its DevTools pipe")
                pending += chunk
            raw, pending = pending.split(b"\0", 1)
            message = json.loads(raw)
            if message.get("id") == wanted:
                if "error" in message:
                    sys.exit("DevTools: %r" % message["error"])
                return message["result"]
    try:
        target = reply(send("Target.createTarget", {"url": url}))["targetId"]
        session = reply(send("Target.attachToTarget",
                             {"targetId": target, "flatten": True}))["sessionId"]
        started = time.time()
        while time.time() - started < limit:
            read = "(document.getElementById(%s) || {}).textContent || ''" % json.dumps(element_id)
            got = reply(send("Runtime.evaluate", {"expression": read, "returnByValue": True},
                             session))
            text = got.get("result", {}).get("value", "")
            if text:
                return text
            time.sleep(0.2)
        sys.exit("%s: nothing in #%s after %d s" % (url, element_id, limit))
    finally:
        try:
            send("Browser.close")
        except OSError:
            pass
        try:
            browser.wait(timeout=10)
        except subprocess.TimeoutExpired:
            browser.kill()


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
        error = json.loads(line).get("typed_error_ppm")
        f3 = re.search(r"f3=([0-9.]+)KHz", report).group(1)
        said = ("unknown (over 19 digits)" if error is None else
                ("0" if error == 0 else to_precision_3(error)) + " ppm")
        parts.append("%s %s, f3 %s kHz" % (name, said, f3))
    return "Input-2 error against the frequency as typed: " + "; ".join(parts)


OUTSIDE_WINDOW = ("fosc is in its window for the frequency as read in single precision, not "
                  "for the decimal as typed: the contract keeps its plan as it is.")


# The board's options and the page's fields that set them.
FIELD_OF_OPTION = {"--ref": "Input 2, MHz", "--f3-min": "f3 from, kHz", "--f3-max": "f3 to, kHz",
                   "--in1": "Input 1, MHz", "--out2": "Output 2, MHz",
                   "--tolerance": "Tolerance, ppm"}


def warning_shown(warning, status, line, printed=None):
    """The page's warning line: the command line's, and the window note for a record
    that carries the flag; a board refused named by the page's fields."""
    said = [warning] if warning else []
    if status == 2 and printed == "" and warning:
        named = re.sub(r"--[a-z0-9-]+", lambda m: '"%s"' % FIELD_OF_OPTION[m.group(0)]
                       if m.group(0) in FIELD_OF_OPTION else m.group(0),
                       re.sub(r"^pllcfg: ", "", warning))
        said = [named.replace('error in option "', 'error in the field "')]
    if status == 0 and json.loads(line).get("typed_fosc_outside_window"):
        said.append(OUTSIDE_WINDOW)
    return " ".join(said)


def plan_texts(report):
    """The diagram's texts as the page must draw them from a report."""
    def value(name, unit=""):
        return re.search(r"(?:^|[ \n])%s=([0-9.]+)%s" % (name, unit), report).group(1)
    freq = value("Freq", "MHz")
    # Input 2's, input 1's and output 2's frequencies: the board's, after the report, or
    # the defaults.
    def board(name):
        found = re.search(r"(?:^|[ \n])%s=([0-9.]+)MHz" % name, report)
        return found.group(1) if found else None
    reference, input1, output2 = board("Ref"), board("In1"), board("Out2")
    return ["Input 1" if input1 else "Input 1 at F", (input1 or freq) + " MHz",
            (reference or "114.285") + " MHz",
            "Outputs 1, 3, 4 and 2" if output2 else "Outputs 1-4 at F",
            freq + (" and " + output2 if output2 else "") + " MHz", value("N31"), value("N32"),
            "f3 = %s kHz" % value("f3", "KHz"), "LBW = %s kHz" % value("LBW", "KHz"),
            value("fosc", "MHz") + " MHz",
            "%s \u00d7 %s = %s" % (value("N2_HS"), value("N2_LS"), value("N2")),
            "%s \u00d7 %s = %s" % (value("N1_HS"), value("NC1_LS"), value("N1"))
            + (", NC2_LS = " + value("NC2_LS") if output2 else "")]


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
            expected = {"report": report, "status": status,
                        "warning": warning_shown(warning, status, json_line, report),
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


def board_words(query, check=False):
    """The program's options for the board fields of an address; for a check, all but the
    tolerance (a check holds the outputs exact)."""
    board = []
    for name, option in (("ref", "--ref"), ("f3min", "--f3-min"), ("f3max", "--f3-max"),
                         ("in1", "--in1"), ("out2", "--out2"), ("tol", "--tolerance")):
        found = re.search("[?&]" + name + "=([^&]*)", query)
        if found and not (check and option == "--tolerance"):
            board += [option, found.group(1)]
    return board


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
        ("?f=0.009053", "0.009053"),
        # The best plan's board, as its options set it; the contract's plan ignores it.
        ("?f=155.52&plan=best&ref=38.88&f3min=100&f3max=200", "155.52"),
        ("?f=8.13&plan=best&f3min=9000", "8.13"),
        ("?f=8.13&plan=best&ref=25MHz", "8.13"),
        ("?f=8.13&ref=25", "8.13"),
        ("?f=156.25&plan=best&in1=125&out2=78.125", "156.25"),
        ("?f=156.25&plan=best&out2=125", "156.25"),
        # Outputs within a tolerance: video's rate typed rounded, which has no exact plan;
        # a tolerance refused.
        ("?f=148.351648&plan=best&in1=27&tol=0.01", "148.351648"),
        ("?f=8.13&plan=best&tol=-1", "8.13"),
        # A set checked: typed (one that holds, one that breaks two rules, one refused)
        # and a report pasted in, on the board.
        ("?f=8.13&set=N1_HS%3D6%0ANC1_LS%3D100%0AN2_HS%3D4%0AN2_LS%3D81300%0AN31%3D542%0AN32%3D7619",
         "8.13"),
        ("?f=8.13&plan=best&set=N1_HS%3D6%0ANC1_LS%3D100%0AN2_HS%3D4%0AN2_LS%3D81300%0AN31%3D1000%0AN32%3D1000",
         "8.13"),
        ("?f=8.13&set=N1_HS%3D6%0AN31%3D0", "8.13"),
        ("?f=156.25&plan=best&in1=125&out2=78.125&set=N1_HS%3D6%0D%0ANC1_LS%3D4%0D%0ANC2_LS%3D8%0D%0A"
         "N2_HS%3D10%0D%0AN2_LS%3D3000%0D%0AN31%3D1250%0D%0AN32%3D1143%0D%0A", "156.25"),
    ]
    # The pages are read two at a time, one a core (each Chromium start is seconds of
    # work), each Chromium with a profile folder of its own; then checked in order.
    def read(numbered):
        i, query = numbered
        url = "file://" + os.path.abspath(page) + query.replace(" ", "%20")
        return chromium(url, os.path.join(user_data_dir, "address-%d" % i))

    with concurrent.futures.ThreadPoolExecutor(2) as pool:
        pages = list(pool.map(read, enumerate(query for query, _ in addresses)))
    for (query, argument), shown in zip(addresses, pages):
        report = shown.text["report"]
        if shown.has_child.get("report"):
            sys.exit("%s: markup in the address became elements in the report" % query)
        if argument is None:
            if report != "" or shown.attrs["status"].get("class"):
                sys.exit("%s: the page without an argument shows a result" % query)
            continue
        plan = "best" if "plan=best" in query else "contract"
        board = board_words(query) if plan == "best" else []
        status, expected, warning = command_line(pllcfg, argument, plan, board)
        line = subprocess.run([pllcfg, "--json"] + PLAN_OPTIONS[plan] + board + [argument],
                              capture_output=True).stdout.decode("utf-8")
        warning = warning_shown(warning, status, line, expected)
        got_status = STATUS_OF_CLASS.get(shown.attrs["status"].get("class"))
        got = (got_status, report, shown.text["warning"])
        if got != (status, expected, warning):
            sys.exit("%s: the page shows %r, the command line %r"
                     % (query, got, (status, expected, warning)))
        # The contract's walk says that it ignores a board's fields, and only then.
        board_fields = re.search(r"[?&](ref|f3min|f3max|in1|out2|tol)=", query) is not None
        said_ignored = "walk ignores the board's fields" in shown.text["status"]
        if said_ignored != (plan == "contract" and board_fields):
            sys.exit("%s: the status line reads %r" % (query, shown.text["status"]))
        # Under the best plan, how far its inputs may drift: the program's check of its
        # report, on the same board.
        ranges = []
        if plan == "best" and status == 0:
            checked = subprocess.run([pllcfg, "--check"] + board_words(query, check=True) +
                                     [argument], capture_output=True,
                                     input=expected.replace("\n", "\r\n").encode()).stdout
            ranges = [line for line in checked.decode().replace("\r", "").split("\n")
                      if re.match(r"In[12] range=", line)]
        if shown.text["ranges"].split("\n")[1:] != ranges:
            sys.exit("%s: the ranges read %r, the program's check %r"
                     % (query, shown.text["ranges"], ranges))
        # A set in the address is checked as `pllcfg --check` reads it on standard input.
        found = re.search(r"[?&]set=([^&]*)", query)
        if found:
            checked = subprocess.run([pllcfg, "--check"] + board_words(query, check=True) +
                                     [argument],
                                     capture_output=True,
                                     input=urllib.parse.unquote(found.group(1)).encode())
            got = (STATUS_OF_CLASS.get(shown.attrs["check-status"].get("class")),
                   shown.text["check-report"])
            if got != (checked.returncode, checked.stdout.decode().replace("\r", "")):
                sys.exit("%s: the check shows %r, the program %r" % (query, got, checked))
        drawn = [shown.text[i] for i in PLAN_IDS]
        if query == "?f=8.13" and drawn != diagram_texts(diagram):
            sys.exit("%s shows %r; %s shows %r" % (diagram, diagram_texts(diagram), query, drawn))
        if board and status == 0 and drawn != plan_texts(expected):
            sys.exit("%s: the diagram shows %r for the report's %r" % (query, drawn, plan_texts(expected)))
    print("%d addresses read as the shell would pass them; %s shows the page's 8.13 MHz values"
          % (len(addresses), diagram))


# The page in a 375 px frame (headless Chromium's window is never narrower than 500 px),
# measured from outside once for each plan.
NARROW = """<!doctype html>
<html><body><pre id="check-narrow"></pre>
<iframe id="frame" style="width: 375px; height: 900px; border: 0" src="%s?f=8.13"></iframe>
<script>
// WCAG's contrast of two sRGB colours given as [r, g, b] in 0-255.
function contrast(a, b) {
  function luminance(c) {
    var l = c.map(function (v) {
      v /= 255;
      return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
    });
    return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
  }
  var x = luminance(a), y = luminance(b);
  return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05);
}
function rgba(text) { return text.match(/[0-9.]+/g).map(Number); }
// The colour of an element's text as it reaches the eye, against the first background
// behind it (the canvas's white when none): blended by its alpha and every opacity on
// the way up.
function seenContrast(w, element) {
  var color = rgba(w.getComputedStyle(element).color);
  var alpha = color.length > 3 ? color[3] : 1, behind = null;
  for (var e = element; e && e.nodeType === 1; e = e.parentElement) {
    var style = w.getComputedStyle(e), bg = rgba(style.backgroundColor);
    alpha *= Number(style.opacity);
    if (behind === null && (bg.length < 4 || bg[3] > 0)) behind = bg.slice(0, 3);
  }
  behind = behind || [255, 255, 255];
  var blended = [0, 1, 2].map(function (k) { return alpha * color[k] + (1 - alpha) * behind[k]; });
  return contrast(blended, behind);
}
document.getElementById('frame').addEventListener('load', async function () {
  var w = this.contentWindow, d = w.document, seen = [];
  // The page's worker, ready (a page without one would work the trade-off out on its own
  // thread, which the check of the long front below shows).
  for (var waited = 0; w.worker === null && waited < 500; waited++) {
    await new Promise(function (r) { setTimeout(r, 20); });
  }
  for (const name of ['contract', 'best']) {
    w.show(name);
    await w.updateTradeOff();  // the best plan's trade-off, drawn at once
    var report = d.getElementById('report');
    var svg = d.querySelector('#plan svg');
    var smallest = Infinity;
    svg.querySelectorAll('text').forEach(function (t) {
      var size = parseFloat(w.getComputedStyle(t).fontSize) * svg.getScreenCTM().a;
      smallest = Math.min(smallest, size);
    });
    var diagram = d.getElementById('diagram'), cue = d.getElementById('scroll-cue');
    // Each plan's label on one line, its radio button on the same line as its words.
    var labels = Array.prototype.map.call(d.querySelectorAll('#plans label'), function (l) {
      var radio = l.querySelector('input').getBoundingClientRect();
      var lines = l.getClientRects().length;
      var words = d.createRange();
      words.selectNodeContents(l);
      var rects = words.getClientRects(), last = rects[rects.length - 1];
      return lines === 1 && Math.abs(last.bottom - radio.bottom) < radio.height;
    });
    var codes = Array.prototype.map.call(d.querySelectorAll('code'), function (c) {
      return c.getClientRects().length;
    });
    // Every text the page may show, in both statuses' colours and with the warning.
    var texts = ['status', 'warning', 'compare'].map(function (id) { return d.getElementById(id); })
        .concat(Array.prototype.slice.call(d.querySelectorAll('.note, figcaption, #scroll-cue')));
    var lowest = Infinity;
    ['found', 'unsolved', 'refused'].forEach(function (status) {
      d.getElementById('status').className = status;
      d.getElementById('warning').textContent = 'a warning';
      texts.forEach(function (t) { lowest = Math.min(lowest, seenContrast(w, t)); });
    });
    w.show(name);
    seen.push({plan: name, viewport: w.innerWidth, page: d.documentElement.scrollWidth,
               report: [report.scrollWidth, report.clientWidth], smallest_label_px: smallest,
               diagram_scrolls: diagram.scrollWidth > diagram.clientWidth,
               cue_shown: !cue.hidden && cue.getClientRects().length > 0,
               labels_on_their_line: labels, code_lines: codes, lowest_contrast: lowest});
  }
  // A switch of plan rewrites the address at once, Calculate or not.
  var best = d.querySelector('input[name=plan][value=best]');
  best.checked = true;
  best.dispatchEvent(new w.Event('change', {bubbles: true}));
  var after_best = w.location.search;
  var contract = d.querySelector('input[name=plan][value=contract]');
  contract.checked = true;
  contract.dispatchEvent(new w.Event('change', {bubbles: true}));
  var after_contract = w.location.search;
  // The board answers as it is typed: the best plan, its errors and the address.
  best.checked = true;
  best.dispatchEvent(new w.Event('change', {bubbles: true}));
  var board = [];
  [['ref', '25'], ['f3min', '9000'], ['f3min', '']].forEach(function (typed) {
    var field = d.getElementById(typed[0]);
    field.value = typed[1];
    field.dispatchEvent(new w.Event('input', {bubbles: true}));
    board.push([w.location.search, d.getElementById('status').className,
                d.getElementById('report').textContent.split('\\n').pop() ||
                d.getElementById('report').textContent.split('\\n').slice(-2)[0],
                d.getElementById('compare').textContent.indexOf('best: no solution') >= 0]);
  });
  // The trade-off, drawn for the best plan: its sets, reached by keys and by pointer,
  // each with its texts; its plot within the screen, labels at 10 px or more.
  ['ref', 'f3min'].forEach(function (id) { d.getElementById(id).value = ''; });
  w.calculate('8.13', 'best');
  await w.updateTradeOff();
  var svg = d.querySelector('#trade-plot svg');
  async function key(name) {
    svg.dispatchEvent(new w.KeyboardEvent('keydown', {key: name, bubbles: true}));
    await w.chosenTexts();
    return [Number(svg.getAttribute('aria-valuenow')), d.getElementById('trade-record').textContent,
            d.getElementById('trade-report').textContent];
  }
  var trade = {count: Number(svg.getAttribute('aria-valuemax')), home: await key('Home'),
               end: await key('End'), left_of_end: await key('ArrowLeft'),
               right: await key('ArrowRight')};
  await key('Home');
  var ring = d.getElementById('trade-current').getBoundingClientRect();
  svg.dispatchEvent(new w.MouseEvent('click', {clientX: ring.left + ring.width / 2,
                                                clientY: ring.top + ring.height / 2, bubbles: true}));
  trade.clicked = Number(svg.getAttribute('aria-valuenow'));
  trade.width = [svg.getBoundingClientRect().width, w.innerWidth, d.documentElement.scrollWidth];
  trade.smallest_px = Math.min.apply(null, Array.prototype.map.call(svg.querySelectorAll('text'),
      function (t) { return parseFloat(w.getComputedStyle(t).fontSize); }));
  // A front of 77,760 sets: drawn thinned, every set still reached. While the worker
  // works it out, a key typed into the frequency field is handled: the page's thread is
  // free, and the key comes before the front.
  d.getElementById('ref').value = '0.008';
  w.calculate('622.08', 'best');
  var started = w.performance.now(), order = [];
  var frequency = d.getElementById('frequency');
  frequency.addEventListener('keydown', function () { order.push('key'); });
  var front = w.updateTradeOff().then(function () { order.push('front'); });
  setTimeout(function () {
    frequency.dispatchEvent(new w.KeyboardEvent('keydown', {key: '5', bubbles: true}));
  }, 0);
  await front;
  trade.long_ms = Math.round(w.performance.now() - started);
  trade.order = order;
  svg = d.querySelector('#trade-plot svg');
  trade.long_count = Number(svg.getAttribute('aria-valuemax'));
  trade.long_dots = d.getElementById('trade-dots').getAttribute('d').split('M').length - 1;
  trade.long_home = (await key('Home'))[0];
  trade.long_end = (await key('End'))[0];
  document.getElementById('check-narrow').textContent = JSON.stringify(
      {plans: seen, address_after_switch: [after_best, after_contract], board: board,
       trade: trade});
});
</script>
</body></html>
"""


def check_trade_off(trade, pllcfg):
    """The trade-off as the 375 px page drew it, against `pllcfg --json --best --trade-off`."""
    lines = subprocess.run([pllcfg, "--json", "--best", "--trade-off", "8.13"],
                           capture_output=True).stdout.decode("utf-8").splitlines(True)
    best = subprocess.run([pllcfg, "--best", "8.13"], capture_output=True).stdout.decode("utf-8")
    n = len(lines)
    expected = {"count": n, "home": [1, lines[0]], "end": [n, lines[-1]],
                "left_of_end": [n, lines[-1]], "right": [n - 1, lines[-2]], "clicked": n}
    got = {name: trade[name][:2] if isinstance(trade[name], list) else trade[name]
           for name in expected}
    if got != expected:
        sys.exit("the trade-off of 8.13 MHz shows %r, the command line %r" % (got, expected))
    if trade["end"][2] != best.replace("\r", ""):
        sys.exit("the trade-off's last set shows the report %r, not --best's" % trade["end"][2])
    if "N31=%d" % json.loads(lines[0])["N31"] not in trade["home"][2]:
        sys.exit("the trade-off's first set shows the report %r" % trade["home"][2])
    plot, viewport, page_width = trade["width"]
    if plot > viewport or page_width > viewport or trade["smallest_px"] < 10:
        sys.exit("at 375 px the trade-off's plot is %r px wide (page %r), labels %r px"
                 % (plot, page_width, trade["smallest_px"]))
    long_count = len(subprocess.run([pllcfg, "--json", "--best", "--trade-off", "--ref", "0.008",
                                     "622.08"], capture_output=True).stdout.splitlines())
    if [trade["long_count"], trade["long_home"], trade["long_end"]] != [long_count, 1, long_count]:
        sys.exit("the front of 622.08 MHz on 8 kHz shows %r of %d sets"
                 % ([trade["long_count"], trade["long_home"], trade["long_end"]], long_count))
    if trade["long_dots"] > 5000:
        sys.exit("the front of %d sets is drawn with %d dots" % (long_count, trade["long_dots"]))
    if trade["order"] != ["key", "front"]:
        sys.exit("while the front of %d sets was worked out, the page handled %r: the search "
                 "ran on the page's own thread" % (long_count, trade["order"]))
    print("the trade-off shows the command line's %d sets of 8.13 MHz, by keys and by pointer, "
          "the last with --best's report; at 375 px it fits with %.0f px labels; the front of %d "
          "sets draws as %d dots in %d ms, worked out by the page's worker while a key typed "
          "meanwhile is handled first, every set reached by keys"
          % (n, trade["smallest_px"], long_count, trade["long_dots"], trade["long_ms"]))


def check_narrow_screen(page, pllcfg, user_data_dir):
    narrow_page = os.path.join(os.path.dirname(os.path.abspath(page)), "pllcfg-narrow.html")
    with open(narrow_page, "w", encoding="utf-8") as f:
        f.write(NARROW % os.path.basename(page))
    checked = json.loads(chromium_text("file://" + narrow_page, user_data_dir, "check-narrow",
                                       frames=True))
    for s in checked["plans"]:
        if s["viewport"] != 375:
            sys.exit("the narrow check ran at %d px, not 375" % s["viewport"])
        if s["page"] > s["viewport"]:
            sys.exit("at 375 px the %s plan's page is %d px wide" % (s["plan"], s["page"]))
        if s["report"][0] > s["report"][1]:
            sys.exit("at 375 px the %s report runs past its box: %r" % (s["plan"], s["report"]))
        if s["smallest_label_px"] < 10:
            sys.exit("at 375 px the diagram's labels shrink to %.1f px" % s["smallest_label_px"])
        if s["diagram_scrolls"] and not s["cue_shown"]:
            sys.exit("at 375 px the diagram scrolls sideways with no cue that it does")
        if not all(s["labels_on_their_line"]):
            sys.exit("at 375 px a plan's label wraps away from its radio button: %r"
                     % s["labels_on_their_line"])
        # 0: in a part the plan does not show.
        if any(lines > 1 for lines in s["code_lines"]):
            sys.exit("at 375 px a code text is split over lines: %r" % s["code_lines"])
        if s["lowest_contrast"] < 4.5:
            sys.exit("a text's contrast is %.2f:1, below 4.5:1" % s["lowest_contrast"])
    if checked["address_after_switch"] != ["?f=8.13&plan=best", "?f=8.13"]:
        sys.exit("switching the plan leaves the address at %r" % checked["address_after_switch"])
    typed = [
        ["?f=8.13&plan=best&ref=25", "found", "Ref=25MHz f3ref=10.000000KHz f3min=2KHz f3max=none", False],
        ["?f=8.13&plan=best&ref=25&f3min=9000", "unsolved",
         "No plan in this window for freq 8.13 MHz: f3 from 9000 kHz up, input 2 at 25 MHz", True],
        ["?f=8.13&plan=best&ref=25", "found", "Ref=25MHz f3ref=10.000000KHz f3min=2KHz f3max=none", False],
    ]
    if checked["board"] != typed:
        sys.exit("typing the board gives %r, not %r" % (checked["board"], typed))
    print("the board's fields answer as they are typed: the best plan, its status and the "
          "address")
    check_trade_off(checked["trade"], pllcfg)
    print("at 375 px the page fits, the report wraps in its box, labels stay with their radio "
          "buttons, the diagram's smallest label is %.1f px with a scroll cue, the lowest text "
          "contrast is %.1f:1, and a plan switch rewrites the address"
          % (min(s["smallest_label_px"] for s in checked["plans"]),
             min(s["lowest_contrast"] for s in checked["plans"])))


# The trade-off's axes at several widths, each address in a frame of its own: every
# tick label inside the plot's box, at least two numbered ticks on each axis whatever
# the span, one notation per axis.
AXES_ADDRESSES = ["?f=155.52&plan=best&ref=25&f3min=100&f3max=400",
                  "?f=155.52&plan=best&ref=38.88&f3min=100&f3max=200",
                  "?f=100&plan=best&ref=25&f3min=333&f3max=334", "?f=8.13&plan=best",
                  # The lowest error just above 0.1 ppm: a tick of 0.1 beside the floor's 0.
                  "?f=19.44&plan=best"]
AXES_WIDTHS = [320, 375, 1280]
AXES = """<!doctype html>
<html><body><pre id="check-axes"></pre>
<script>
var addresses = %s, widths = %s, page = %s, frames = [], results = [], loaded = 0;
addresses.forEach(function (address) {
  widths.forEach(function (width) {
    var frame = document.createElement('iframe');
    frame.style.cssText = 'width: ' + width + 'px; height: 900px; border: 0';
    frame.addEventListener('load', async function () {
      var w = frame.contentWindow, d = w.document;
      await w.updateTradeOff();  // drawn at once, not after the pause for typing
      var svg = d.querySelector('#trade-plot svg'), box = svg.getBoundingClientRect();
      function labels(kind) {
        return Array.prototype.map.call(svg.querySelectorAll('text.' + kind), function (t) {
          var r = t.getBoundingClientRect();
          return [t.textContent, r.left >= box.left - 0.5 && r.right <= box.right + 0.5 &&
                                 r.top >= box.top - 0.5 && r.bottom <= box.bottom + 0.5,
                  r.top, r.bottom];
        });
      }
      var every = Array.prototype.every.call(svg.querySelectorAll('text'), function (t) {
        var r = t.getBoundingClientRect();
        return r.left >= box.left - 0.5 && r.right <= box.right + 0.5;
      });
      results.push({address: address, width: width, x: labels('tick-x'), y: labels('tick-y'),
                    all_inside: every});
      if (++loaded === frames.length) {
        document.getElementById('check-axes').textContent = JSON.stringify(results);
      }
    });
    frame.src = page + address;
    frames.push(frame);
    document.body.appendChild(frame);
  });
});
</script>
</body></html>
"""


def check_axes(page, user_data_dir):
    axes_page = os.path.join(os.path.dirname(os.path.abspath(page)), "pllcfg-axes.html")
    with open(axes_page, "w", encoding="utf-8") as f:
        f.write(AXES % (json.dumps(AXES_ADDRESSES), json.dumps(AXES_WIDTHS),
                        json.dumps(os.path.basename(page))))
    checked = json.loads(chromium_text("file://" + axes_page, user_data_dir, "check-axes",
                                       frames=True))
    if len(checked) != len(AXES_ADDRESSES) * len(AXES_WIDTHS):
        sys.exit("the axes check drew %d plots" % len(checked))
    for plot in checked:
        where = "%s at %d px" % (plot["address"], plot["width"])
        # The error axis' labels stacked apart, the floor's 0 too: none touches the next.
        stacked = sorted(plot["y"], key=lambda label: label[2])
        for upper, lower in zip(stacked, stacked[1:]):
            if lower[2] - upper[3] < 2:
                sys.exit("%s: the error labels %r and %r touch" % (where, upper[0], lower[0]))
        for axis in ("x", "y"):
            numbered = [label for label, *_ in plot[axis] if label != "0"]
            if len(numbered) < 2:
                sys.exit("%s: the %s axis has the numbered ticks %r" % (where, axis, numbered))
            if len({"e" in label for label in numbered}) != 1:
                sys.exit("%s: the %s axis mixes notations: %r" % (where, axis, numbered))
            outside = [label for label, inside, *_ in plot[axis] if not inside]
            if outside:
                sys.exit("%s: the %s axis' labels %r leave the plot" % (where, axis, outside))
        if not plot["all_inside"]:
            sys.exit("%s: a text of the plot leaves its box" % where)
    print("the trade-off's axes at %s px: at least two numbered ticks each, one notation, "
          "every label inside the plot, the error labels apart, on %d addresses"
          % (", ".join(map(str, AXES_WIDTHS)), len(AXES_ADDRESSES)))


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
        check_narrow_screen(page, pllcfg, user_data_dir)
        check_axes(page, user_data_dir)


if __name__ == "__main__":
    main()
