// pllcfg for JavaScript: the divider ratios of the Si5328 clock multiplier for one output
// frequency in MHz, from the pllcfg library compiled to WebAssembly, giving exactly what
// the program gives: its --json record and its printed report.
//
// Emscripten puts this after the module's own code (its factory, createPllcfgNative), in
// the one file the package and the page both load. The WebAssembly is inside that file
// and compiled as it loads, so every call below is synchronous.

const native = await createPllcfgNative();
const encoder = new TextEncoder();
const decoder = new TextDecoder();

/** The library's version, as "1.4.0". */
export const version = "@PROJECT_VERSION@";

/** What the program answers with a message instead of a report. */
export class PllcfgError extends Error {
  constructor(record, printed) {
    super(record.error);
    this.name = "PllcfgError";
    /** The program's exit status: 1 where the contract's walk finds no divider set, or
     *  the best plan none on its board ("No plan ..."); 2 for text that is no number or
     *  out of range, and for a board refused. */
    this.status = record.status;
    /** The --json record, with its "error" field. */
    this.record = record;
    /** What the program prints on standard output. */
    this.printed = printed;
  }
}

function textOf(frequency) {
  if (typeof frequency === "string") return frequency;
  // A number's shortest decimal text, as the program reads it: 8.13 is "8.13", 1e-7
  // is "1e-7".
  if (typeof frequency === "number" || typeof frequency === "bigint") return String(frequency);
  throw new TypeError(`a frequency is a string or a number, not ${typeof frequency}`);
}

// The options that set the best plan's board, as --ref, --f3-min, --f3-max, --in1,
// --out2 and --tolerance, in the order the native half reads them.
const BOARD_PARTS = ["reference", "f3_min_khz", "f3_max_khz", "input1", "output2", "tolerance"];
const OPTIONS = ["plan", ...BOARD_PARTS];

// A board option's text; a value of the wrong type named by its option.
function optionText(name, value) {
  try {
    return textOf(value);
  } catch (error) {
    throw new TypeError(`${name}: ${error.message}`);
  }
}

function isBest(options) {
  if (options !== undefined && (typeof options !== "object" || options === null)) {
    throw new TypeError('options are an object, as { plan: "best" }');
  }
  // A misspelt option would otherwise leave its part at the default unnoticed.
  for (const name of Object.keys(options ?? {})) {
    if (!OPTIONS.includes(name)) {
      throw new TypeError(`unknown option ${JSON.stringify(name)}; the options are ${OPTIONS.join(", ")}`);
    }
  }
  const plan = options?.plan ?? "contract";
  if (plan !== "contract" && plan !== "best") {
    throw new RangeError(`plan must be "contract" or "best", not ${JSON.stringify(plan)}`);
  }
  return plan === "best";
}

// Room for the texts of a short frequency text; a longer one asks again for what it needs.
const FIRST_CAPACITY = 8192;

function allocate(bytes) {
  const at = native._malloc(Math.max(bytes, 1));
  if (at === 0) throw new RangeError("out of WebAssembly memory");
  return at;
}

/**
 * What the program does for one frequency, as `pllcfg F` (or `pllcfg --best F` with
 * { plan: "best" }, and its board with reference, f3_min_khz, f3_max_khz, input1 and
 * output2, as --ref, --f3-min, --f3-max, --in1 and --out2) and `pllcfg --json [--best] F`: { status, printed, warning, record },
 * the exit status, the text on standard output (CR LF line ends included), the warning on
 * standard error without its line feed ("" when the whole text was read), and the --json
 * line with its line feed: "" for a board refused, for which the program prints no line
 * either (its message is the warning, as it is on standard error). Never throws for any
 * text.
 */
export function run(frequency, options) {
  const best = isBest(options) ? 1 : 0;
  const [status, printed, warning, record] = call(frequency, options, 3,
    (text, length, board, out, capacity, lengths) =>
      native._js_solve(text, length, best, board, out, capacity, lengths));
  return { status, printed, warning, record: record === "" ? "" : record + "\n" };
}

// The program's options, as a caller of this module names them.
const NAME_OF_OPTION = {
  "--ref": "reference", "--f3-min": "f3_min_khz", "--f3-max": "f3_max_khz", "--in1": "input1",
  "--out2": "output2", "--tolerance": "tolerance", "--best": '{ plan: "best" }',
};

// The program's message for a board refused ("pllcfg: " and all), in the names this
// module's caller wrote: input1 for --in1, { plan: "best" } for --best. The value as given,
// between the message's first and last quotes, stays as it is.
function inCallersTerms(warning) {
  const message = warning.replace(/^pllcfg: /, "");
  const named = (text) => text.replace(/--[a-z0-9-]+/g, (option) => NAME_OF_OPTION[option] ?? option);
  const first = message.indexOf('"'), last = message.lastIndexOf('"');
  if (first === last) return named(message);
  return named(message.slice(0, first)) + message.slice(first, last + 1) + named(message.slice(last + 1));
}

// The error for a board refused, which has no --json record: a record made as the others'
// are, whose error is the program's message in the caller's names.
function boardRefused(frequency, status, warning) {
  return new PllcfgError({ argument: textOf(frequency), status, error: inCallersTerms(warning) }, "");
}

// Calls a native function of the module with the frequency's text and the board's, and
// reads back the `count` texts it writes one after another: asked again with room when
// they did not fit. Returns [exit status, ...texts].
function call(frequency, options, count, native_call) {
  const input = encoder.encode(textOf(frequency));
  // The board's parts, each read as a frequency is: the option's text, or none (undefined
  // or null, as a record's f3_max_khz says "no maximum").
  const parts = BOARD_PARTS.map((name) =>
    options?.[name] === undefined || options[name] === null
      ? null
      : encoder.encode(optionText(name, options[name])));
  const text = allocate(input.length);
  const lengths = allocate(4 * count);
  const board = allocate(8 * BOARD_PARTS.length);
  const held = [];
  let capacity = FIRST_CAPACITY;
  let out = allocate(capacity);
  try {
    native.HEAPU8.set(input, text);
    parts.forEach((part, k) => {
      const at = part === null ? 0 : allocate(part.length);
      if (part !== null) {
        held.push(at);
        native.HEAPU8.set(part, at);
      }
      native.HEAPU32.set([at, part === null ? 0 : part.length], (board >> 2) + 2 * k);
    });
    const sizes = () => Array.from(native.HEAPU32.subarray(lengths >> 2, (lengths >> 2) + count));
    let status = native_call(text, input.length, board, out, capacity, lengths);
    if (status < 0) {
      native._free(out);
      out = 0;
      capacity = sizes().reduce((a, b) => a + b, 0);
      out = allocate(capacity);
      status = native_call(text, input.length, board, out, capacity, lengths);
    }
    // Views taken after the calls: memory that grew has a new buffer.
    const texts = [];
    let from = out;
    for (const size of sizes()) {
      texts.push(decoder.decode(native.HEAPU8.subarray(from, from + size)));
      from += size;
    }
    return [status, ...texts];
  } finally {
    native._free(text);
    native._free(lengths);
    native._free(board);
    for (const at of held) native._free(at);
    if (out !== 0) native._free(out);
  }
}

// The trade-off's texts: [status, printed, warning, lines, report, record].
function tradeOffTexts(frequency, options, index, points) {
  if (!isBest({ plan: "best", ...options })) {
    throw new RangeError('the trade-off is the best plan\'s: plan "contract" gives one set');
  }
  const chosen = Number.isInteger(index) && index >= 0 && index < 0xffffffff ? index : 0xffffffff;
  return call(frequency, options, 5, (text, length, board, out, capacity, lengths) =>
    native._js_trade_off(text, length, board, chosen, points ? 1 : 0, out, capacity, lengths));
}

/**
 * What the program does for the trade-off of one frequency, as `pllcfg --best
 * --trade-off F` and `pllcfg --json --best --trade-off F` on the board of `options`
 * (reference, f3_min_khz, f3_max_khz, input1 and output2; the plan is always the best
 * plan's):
 * { status, printed, warning, records, report }, the exit status, the table (or message)
 * on standard output, the warning on standard error, every set's --json line with its
 * line feed, and the report of set number `index` (highest f3 first; "" when not given
 * or past the last). Never throws for any text.
 */
export function runTradeOff(frequency, options, index) {
  const [status, printed, warning, records, report] = tradeOffTexts(frequency, options, index, false);
  return { status, printed, warning, records, report };
}

/**
 * The trade-off for a plot, cheap for fronts of tens of thousands of sets: { status,
 * printed, warning, f3, error, report, record }, with f3 (kHz) and input 2's error (ppm)
 * of every set in two Float64Arrays, highest f3 first, and the report and --json line of
 * set number `index` alone; `printed` is the program's message when there is no set
 * (status 1 or 2), "" otherwise. Never throws for any text.
 */
export function tradeOffPoints(frequency, options, index) {
  const [status, printed, warning, lines, report, record] = tradeOffTexts(frequency, options, index, true);
  const numbers = lines === "" ? [] : lines.slice(0, -1).split(/[ \n]/);
  const f3 = new Float64Array(numbers.length / 2), error = new Float64Array(numbers.length / 2);
  for (let k = 0; k < f3.length; ++k) {
    f3[k] = Number(numbers[2 * k]);
    error[k] = Number(numbers[2 * k + 1]);
  }
  return { status, printed, warning, f3, error, report, record };
}

/**
 * The trade-off between f3 and input 2's error for the best plan: the divider sets that
 * no other beats on both input 1's f3 and the error, as frozen records like solve's,
 * from the highest f3 to the lowest error; the last is solve's with { plan: "best" }.
 * Each record's `report`, the program's report for its set, is made when first read.
 * Throws PllcfgError as solve does.
 */
export function tradeOff(frequency, options) {
  const { status, printed, warning, records } = runTradeOff(frequency, options);
  if (records === "") throw boardRefused(frequency, status, warning);
  const lines = records.split("\n").slice(0, -1);
  const first = JSON.parse(lines[0]);
  if (first.status !== 0) throw new PllcfgError(first, printed);
  return lines.map((line, k) => {
    const fields = JSON.parse(line);
    for (const name of ["output_low_speed_dividers", "input_range_codes"]) {
      Object.freeze(fields[name]);
    }
    let report;
    Object.defineProperty(fields, "report", {
      enumerable: true,
      get: () => (report ??= runTradeOff(frequency, options, k).report),
    });
    return Object.freeze(fields);
  });
}

/**
 * Solves one frequency in MHz: a string exactly as the program reads its argument, or a
 * number as its shortest decimal text. Returns the --json record as a frozen object, plus
 * `report`, the exact text the program prints. Throws PllcfgError, with the program's
 * message and status, where the program prints a message; TypeError and RangeError for a
 * frequency that is no string or number, or an unknown plan.
 */
export function solve(frequency, options) {
  const { status, printed, warning, record } = run(frequency, options);
  if (record === "") throw boardRefused(frequency, status, warning);
  const fields = JSON.parse(record);
  if (fields.status !== 0) throw new PllcfgError(fields, printed);
  for (const name of ["output_low_speed_dividers", "input_range_codes"]) {
    Object.freeze(fields[name]);
  }
  return Object.freeze(Object.assign(fields, { report: printed }));
}

// The dividers for the native half: a report's text or NAME=VALUE lines as given, or an
// object's names and values as NAME=VALUE words, one a line. [bytes, whether a text].
function dividerText(dividers) {
  if (typeof dividers === "string") return [encoder.encode(dividers), 1];
  if (typeof dividers !== "object" || dividers === null) {
    throw new TypeError("dividers are an object, as { N1_HS: 6, NC1_LS: 100, ... }, or a report's text");
  }
  const words = Object.entries(dividers).map(([name, value]) => {
    if (!["number", "string", "bigint"].includes(typeof value) || String(value).includes("\n")) {
      throw new TypeError(`${name}: a divider is a whole number, not ${JSON.stringify(value) ?? typeof value}`);
    }
    return `${name}=${value}`;
  });
  return [encoder.encode(words.join("\n")), 0];
}

/**
 * What the program does for a divider set of your own, as `pllcfg --check [board]
 * NAME=VALUE... F` and `pllcfg --json --check ...`: `dividers` an object of the report's
 * names (N1_HS, NC1_LS, N2_HS, N2_LS, N31 and N32; NC2_LS, N1 and N2 if you will), or a
 * report's text, whose NAME=VALUE lines are read as the program reads them on standard
 * input; `options` the board (reference, f3_min_khz, f3_max_khz, input1, output2).
 * Returns { status, printed, warning, record } as run does: status 0 when the set keeps
 * every rule, 1 when it breaks one, 2 for a frequency, board or divider refused (for a
 * board or divider, no record: the message is the warning). Throws only TypeError, for
 * dividers or options of the wrong kind.
 */
export function runCheck(frequency, dividers, options) {
  if (options !== undefined && (typeof options !== "object" || options === null)) {
    throw new TypeError("options are an object, as { input1: 25 }");
  }
  for (const name of Object.keys(options ?? {})) {
    if (!BOARD_PARTS.includes(name)) {
      throw new TypeError(`unknown option ${JSON.stringify(name)}; a check's options are ${BOARD_PARTS.join(", ")}`);
    }
  }
  const [bytes, report] = dividerText(dividers);
  const at = allocate(bytes.length);
  try {
    native.HEAPU8.set(bytes, at);
    const [status, printed, warning, record] = call(frequency, options, 3,
      (text, length, board, out, capacity, lengths) =>
        native._js_check(text, length, board, at, bytes.length, report, out, capacity, lengths));
    return { status, printed, warning, record: record === "" ? "" : record + "\n" };
  } finally {
    native._free(at);
  }
}

/**
 * Checks a divider set for one frequency on a board (see runCheck): the --json check
 * record as a frozen object, plus `report`, the text the program prints. A set that
 * breaks a rule is an answer: status 1, the rules named in `broken`, and each input's
 * drift range in input1_range_mhz and input2_range_mhz ([low, high], or null where no
 * frequency keeps both windows). Throws PllcfgError for a frequency, board or divider
 * refused (status 2, with the program's message in the caller's names).
 */
export function check(frequency, dividers, options) {
  const { status, printed, warning, record } = runCheck(frequency, dividers, options);
  if (record === "") throw boardRefused(frequency, status, warning);
  const fields = JSON.parse(record);
  if (fields.status === 2) throw new PllcfgError(fields, printed);
  for (const [name, value] of Object.entries(fields)) {
    if (Array.isArray(value)) Object.freeze(value);
  }
  return Object.freeze(Object.assign(fields, { report: printed }));
}
