// The npm package, installed from its tarball into an empty project, against the program:
// the same records, reports, statuses and messages.
//   PLLCFG_PROGRAM=.../pllcfg PLLCFG_ROOT=<project> node --test
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";

import { PllcfgError, check, run, runCheck, runTradeOff, solve, tradeOff, version } from "pllcfg";

const program = process.env.PLLCFG_PROGRAM;
const root = process.env.PLLCFG_ROOT;
// The hard cases: every status, unread text, the tie family, single-precision edges and
// texts of more than 19 digits; and one frequency whose typed fosc leaves the window.
const edgeArguments = readFileSync(join(root, "tests/edge_arguments.txt"), "utf8").split("\n").slice(0, -1);
const texts = [...edgeArguments, "0.009053", "761.899536", "8.13 MHz", "8.13\tx\u0001"];
const plans = ["contract", "best"];
const options = (plan) => (plan === "best" ? ["--best"] : []);

function programRun(args) {
  const done = spawnSync(program, args, { encoding: "utf8" });
  return { status: done.status, stdout: done.stdout, stderr: done.stderr };
}

test("records are the program's, byte for byte", () => {
  for (const plan of plans) {
    const lines = programRun(["--json", ...options(plan), ...texts]).stdout.split(/(?<=\n)/);
    assert.equal(lines.length, texts.length);
    texts.forEach((text, i) => {
      assert.equal(run(text, { plan }).record, lines[i], `${plan} ${JSON.stringify(text)}`);
      const expected = JSON.parse(lines[i]);
      try {
        const record = solve(text, { plan });
        const { report, ...fields } = record;
        assert.deepEqual(fields, expected, text);
        assert.equal(report, run(text, { plan }).printed, text);
      } catch (error) {
        if (!(error instanceof PllcfgError)) throw error;
        assert.deepEqual(error.record, expected, text);
        assert.notEqual(expected.status, 0, text);
      }
    });
  }
});

test("printed texts, warnings and statuses are the program's", () => {
  for (const plan of plans) {
    for (const text of texts) {
      const expected = programRun([...options(plan), text]);
      const got = run(text, { plan });
      const name = `${plan} ${JSON.stringify(text)}`;
      assert.equal(got.printed, expected.stdout, name);
      assert.equal(got.status, expected.status, name);
      if (got.warning !== "") assert.equal(expected.stderr, got.warning + "\n", name);
    }
  }
});

// Boards of the best plan, with the program's options that say the same.
const boards = [
  { reference: "25" },
  { reference: 38.88, f3_min_khz: 100, f3_max_khz: 200n },
  { f3_min_khz: "9000" },
  { f3_max_khz: 3 },
  { input1: "125" },
  { reference: 25, input1: "19.44", output2: 77.76 },
  { output2: 125 },
  { input1: 27, tolerance: "0.01" },
  { input1: "27", output2: "74.1758245", tolerance: 1 },
];
const boardNames = {
  reference: "--ref", f3_min_khz: "--f3-min", f3_max_khz: "--f3-max", input1: "--in1", output2: "--out2",
  tolerance: "--tolerance",
};
const boardWords = (board) => Object.entries(board).flatMap(([name, value]) => [boardNames[name], String(value)]);

test("on a board, records, texts and statuses are the program's", () => {
  for (const board of boards) {
    const lines = programRun(["--json", "--best", ...boardWords(board), ...texts]).stdout.split(/(?<=\n)/);
    assert.equal(lines.length, texts.length);
    texts.forEach((text, i) => {
      const got = run(text, { plan: "best", ...board });
      const name = `${boardWords(board).join(" ")} ${JSON.stringify(text)}`;
      assert.equal(got.record, lines[i], name);
      const expected = programRun(["--best", ...boardWords(board), text]);
      assert.equal(got.printed, expected.stdout, name);
      assert.equal(got.status, expected.status, name);
    });
  }
  for (const board of [{ reference: "abc" }, { reference: 900 }, { f3_min_khz: 1.5 },
    { f3_min_khz: 200, f3_max_khz: 100 }, { input1: "abc" }, { output2: 900 }, { tolerance: -1 },
    { tolerance: "1e-3" }, { tolerance: 101 }]) {
    const expected = programRun(["--best", ...boardWords(board), "8.13"]);
    assert.equal(expected.status, 2);
    // The program's message in the names the caller wrote: mapped back, the program's.
    // The options' names stand before the value; the rule after it names none.
    const toProgram = (message) => {
      const cut = message.includes('"') ? message.indexOf('"') : message.length;
      return Object.entries(boardNames).reduce(
        (text, [name, option]) => text.replaceAll(new RegExp(`\\b${name}\\b`, "g"), option),
        message.slice(0, cut)).replace('{ plan: "best" }', "--best") + message.slice(cut);
    };
    assert.throws(() => solve("8.13", { plan: "best", ...board }), (error) =>
      error instanceof PllcfgError && error.status === 2 && error.printed === "" &&
      expected.stderr.startsWith(`pllcfg: ${toProgram(error.message)}\n`) &&
      !/--/.test(error.message.replace(/"[^ ]*"/g, "")));
    // As the program prints no --json line for a board refused, run() gives none.
    const got = run("8.13", { plan: "best", ...board });
    assert.equal(got.record, "");
    assert.equal(programRun(["--json", "--best", ...boardWords(board), "8.13"]).stdout, "");
    assert.equal(`${got.warning}\n`, expected.stderr.split(/(?<=\n)/)[0]);
  }
  // An f3 above 2 MHz with no upper limit is said in the warning, as on standard error.
  const unlimited = { input1: 25, reference: 25 };
  const flagged = programRun(["--best", ...boardWords(unlimited), "156.25"]);
  assert.match(flagged.stderr, /no upper limit/);
  assert.equal(`${run("156.25", { plan: "best", ...unlimited }).warning}\n`, flagged.stderr);
  assert.throws(() => solve("8.13", { plan: "best", input1: "156.25MHz" }), (error) =>
    error.message === 'error in option input1 - "156.25MHz" has a unit after the number: ' +
      "input 1's frequency is a plain decimal number of MHz from 0.008 to 808, of at most 19 digits");
  for (const part of [{ reference: 25 }, { input1: 25 }, { output2: 25 }, { tolerance: 1 }]) {
    assert.throws(() => solve("8.13", part), (error) =>
      error.status === 2 && /needs? \{ plan: "best" \}/.test(error.message));
    assert.throws(() => tradeOff("8.13", { ...part, f3_min_khz: 1 }), (error) =>
      error.status === 2 && error.message.startsWith('error in option f3_min_khz - "1" is out of range'));
  }
  // A misspelt option is refused rather than left at its default; null is no maximum, as
  // in a record; a value of the wrong type is named by its option.
  assert.throws(() => solve("8.13", { plan: "best", referance: 25 }), /unknown option "referance"/);
  assert.deepEqual(solve("8.13", { plan: "best", reference: 25, f3_max_khz: null }),
    solve("8.13", { plan: "best", reference: 25 }));
  assert.throws(() => solve("8.13", { plan: "best", input1: true }), /^TypeError: input1: /);
});

test("the trade-off is the program's: table, records, reports and refusals", () => {
  for (const board of [{}, ...boards]) {
    for (const text of ["8.13", "114.285", "622.08", "abc", "8.13 MHz"]) {
      const name = `${boardWords(board).join(" ")} ${JSON.stringify(text)}`;
      const words = ["--best", "--trade-off", ...boardWords(board), text];
      const table = programRun(words), lines = programRun(["--json", ...words]);
      const got = runTradeOff(text, board, 0);
      assert.equal(got.printed, table.stdout, name);
      assert.equal(got.status, table.status, name);
      assert.equal(got.records, lines.stdout, name);
      if (got.warning !== "") assert.equal(table.stderr, got.warning + "\n", name);
      if (table.status !== 0) {
        assert.throws(() => tradeOff(text, board), (error) =>
          error instanceof PllcfgError && error.status === table.status, name);
        continue;
      }
      const sets = tradeOff(text, board);
      assert.deepEqual(sets.map((set) => JSON.stringify({ ...set, report: undefined })),
        lines.stdout.split("\n").slice(0, -1).map((line) => JSON.stringify({ ...JSON.parse(line), report: undefined })), name);
      // Each set's report, made when read: the last is the best plan's.
      assert.equal(sets.at(-1).report, programRun(["--best", ...boardWords(board), text]).stdout, name);
      assert.equal(sets[0].report, got.report, name);
    }
  }
  assert.throws(() => tradeOff("8.13", { plan: "contract" }), RangeError);
});

test("a number is read as its shortest decimal text", () => {
  for (const [number, text] of [[8.13, "8.13"], [100, "100"], [100n, "100"], [761.899536, "761.899536"]]) {
    for (const plan of plans) assert.deepEqual(solve(number, { plan }), solve(text, { plan }));
  }
});

test("refusals throw with the program's message and status", () => {
  const cases = [
    ["abc", 2, "error in argument - not a float"],
    ["0.0001", 2, "error in argument - the freuqnecy must be greater than or equal to 0.008 MHz"],
    [NaN, 2, "error in argument - not a float"],
    ["0.0095", 1, "No N2 solution found for freq  0.0094999997"],
  ];
  for (const [frequency, status, message] of cases) {
    assert.throws(() => solve(frequency), (error) =>
      error instanceof PllcfgError && error.status === status && error.message === message &&
      error.record.error === message && error.printed.includes(message));
  }
  assert.throws(() => solve("1.0000000596046447753906250001", { plan: "best" }), PllcfgError);
});

test("what is no frequency or plan is a TypeError or RangeError", () => {
  for (const frequency of [null, undefined, true, {}, ["8.13"]]) {
    assert.throws(() => solve(frequency), TypeError);
  }
  assert.throws(() => solve("8.13", "best"), TypeError);
  assert.throws(() => solve("8.13", { plan: "fast" }), RangeError);
});

test("a text too long for the first buffer comes back whole", () => {
  const tail = "x".repeat(100000);
  const got = run(`8.13${tail}`);
  assert.equal(got.status, 0);
  assert.equal(JSON.parse(got.record).unread, tail);
  assert.equal(solve(`8.13${tail}`).unread, tail);
});

test("records cannot be changed", () => {
  const record = solve("8.13");
  assert.ok(Object.isFrozen(record) && Object.isFrozen(record.input_range_codes));
  assert.throws(() => { record.N2_LS = 1; }, TypeError);
});

test("the declarations name every field a record has", () => {
  const declarations = readFileSync(join("node_modules", "pllcfg", "pllcfg.d.ts"), "utf8");
  const declared = (name) => declarations.split(`interface ${name} {`)[1].split("\n}")[0];
  const fields = (text) => new Set([...text.matchAll(/^ {2}(?:readonly )?(\w+)\??:/gm)].map((m) => m[1]));
  const record = fields(declared("PllcfgRecord"));
  const errorRecord = fields(declared("PllcfgErrorRecord"));
  for (const plan of plans) {
    for (const name of Object.keys(solve("8.13 MHz", { plan }))) assert.ok(record.has(name), `${plan}: ${name}`);
    for (const name of Object.keys(solve("156.25", { plan: "best", input1: 125, output2: 78.125 }))) {
      assert.ok(record.has(name), `on a board: ${name}`);
    }
    for (const name of Object.keys(solve("148.351648", { plan: "best", input1: 27, tolerance: "0.01" }))) {
      assert.ok(record.has(name), `within a tolerance: ${name}`);
    }
    for (const name of Object.keys(JSON.parse(run("1e9 MHz", { plan }).record))) {
      assert.ok(errorRecord.has(name), `${plan}, refused: ${name}`);
    }
    for (const name of Object.keys(JSON.parse(run("1e9", { plan: "best", reference: 25, input1: 25, output2: 25 }).record))) {
      assert.ok(errorRecord.has(name), `on a board, refused: ${name}`);
    }
  }
  const checkRecord = fields(declarations.split(/interface CheckRecord [^{]*\{/)[1].split("\n}")[0]);
  const held = { N1_HS: 6, NC1_LS: 100, N2_HS: 4, N2_LS: 81300, N31: 542, N32: 7619 };
  for (const name of Object.keys(check("8.13", held, { input1: 25, output2: 4.065, f3_max_khz: 500 }))) {
    assert.ok(checkRecord.has(name) || record.has(name), `a check: ${name}`);
  }
});

// A set's words for the program, from an object of the report's names.
const dividerWords = (dividers) => Object.entries(dividers).map(([name, value]) => `${name}=${value}`);
const setOf = (record) => ({
  N1_HS: record.N1_HS, NC1_LS: record.NC1_LS, NC2_LS: record.output_low_speed_dividers[1],
  N2_HS: record.N2_HS, N2_LS: record.N2_LS, N31: record.N31, N32: record.N32, N1: record.N1, N2: record.N2,
});

test("a check is the program's: each board's plan holds, a changed set breaks its rules", () => {
  // A check holds the outputs exact: the boards without a tolerance.
  for (const board of [{}, ...boards.filter((b) => b.tolerance === undefined)]) {
    for (const frequency of ["8.13", "19.44"]) {
      const planned = run(frequency, { plan: "best", ...board });
      if (planned.status !== 0) continue;
      const held = setOf(JSON.parse(planned.record));
      for (const dividers of [held, { ...held, N31: held.N31 + 1, N2_HS: 12 }]) {
        const words = [...boardWords(board), ...dividerWords(dividers), frequency];
        const got = runCheck(frequency, dividers, board);
        const name = `${frequency} ${words.join(" ")}`;
        assert.deepEqual(got, { ...runCheckOf(words), warning: got.warning }, name);
        assert.equal(got.status, dividers === held ? 0 : 1, name);
        assert.equal(check(frequency, dividers, board).broken.length === 0, dividers === held, name);
      }
      // A report read back as the program reads it on standard input.
      assert.equal(check(frequency, planned.printed, board).status, 0);
    }
  }
});

// What `pllcfg [--json] --check WORDS...` gives, in runCheck's shape.
function runCheckOf(words) {
  const shown = programRun(["--check", ...words]);
  const json = programRun(["--json", "--check", ...words]);
  assert.equal(shown.status, json.status);
  return { status: shown.status, printed: shown.stdout, record: json.stdout };
}

test("a set refused is the program's refusal, in the caller's names", () => {
  const held = { N1_HS: 6, NC1_LS: 100, N2_HS: 4, N2_LS: 81300, N31: 542, N32: 7619 };
  const { N32, ...missing } = held;
  for (const [dividers, board] of [
    [{ ...held, N31: 0 }, {}], [{ ...held, N2_HS: 100 }, {}], [{ ...held, N31: 1.5 }, {}],
    [{ ...held, N33: 1 }, {}], [missing, {}], [held, { input1: "25MHz" }],
  ]) {
    const words = [...boardWords(board), ...dividerWords(dividers), "8.13"];
    const program = programRun(["--check", ...words]);
    const got = runCheck("8.13", dividers, board);
    assert.deepEqual([got.status, got.printed, got.record], [2, "", ""], words.join(" "));
    assert.equal(got.warning, program.stderr.split("\n")[0], words.join(" "));
    assert.throws(() => check("8.13", dividers, board), (e) => e instanceof PllcfgError && e.status === 2);
  }
  assert.throws(() => check("abc", held), (e) => e instanceof PllcfgError && e.status === 2);
  assert.throws(() => check("8.13", { ...held, N31: [542] }), TypeError);
  assert.throws(() => check("8.13", held, { plan: "best" }), TypeError);
});

test("the version is the program's", () => {
  assert.ok(programRun(["--version"]).stdout.split(/\s/).includes(version));
});

test("the package's README example prints what it shows", () => {
  // The README the package carries: its page on a package index.
  const section = readFileSync(join("node_modules", "pllcfg", "README.md"), "utf8");
  const [code, output] = [...section.matchAll(/```(?:js|text)\n([\s\S]*?)```/g)].map((m) => m[1]);
  // Saved and run as the README says, where Node.js would warn of anything amiss.
  writeFileSync("example.mjs", code);
  const done = spawnSync(process.execPath, ["example.mjs"], { encoding: "utf8" });
  assert.equal(done.stderr, "");
  assert.equal(done.stdout, output);
});
