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
    /** The program's exit status: 1 where the contract's walk (or the best plan in its
     *  board's window) finds no divider set, 2 for text that is no number or out of
     *  range, and for a board refused. */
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

function isBest(options) {
  if (options !== undefined && (typeof options !== "object" || options === null)) {
    throw new TypeError('options are an object, as { plan: "best" }');
  }
  const plan = options?.plan ?? "contract";
  if (plan !== "contract" && plan !== "best") {
    throw new RangeError(`plan must be "contract" or "best", not ${JSON.stringify(plan)}`);
  }
  return plan === "best";
}

// The options that set the best plan's board, as --ref, --f3-min and --f3-max.
const BOARD_PARTS = ["reference", "f3_min_khz", "f3_max_khz"];

// Room for the texts of a short frequency text; a longer one asks again for what it needs.
const FIRST_CAPACITY = 8192;

function allocate(bytes) {
  const at = native._malloc(Math.max(bytes, 1));
  if (at === 0) throw new RangeError("out of WebAssembly memory");
  return at;
}

/**
 * What the program does for one frequency, as `pllcfg F` (or `pllcfg --best F` with
 * { plan: "best" }, and its board with reference, f3_min_khz and f3_max_khz, as --ref,
 * --f3-min and --f3-max) and `pllcfg --json [--best] F`: { status, printed, warning, record },
 * the exit status, the text on standard output (CR LF line ends included), the warning on
 * standard error without its line feed ("" when the whole text was read), and the --json
 * line with its line feed. Never throws for any text.
 */
export function run(frequency, options) {
  const input = encoder.encode(textOf(frequency));
  const best = isBest(options) ? 1 : 0;
  // The board's parts, each read as a frequency is: the option's text, or none.
  const parts = BOARD_PARTS.map((name) =>
    options?.[name] === undefined ? null : encoder.encode(textOf(options[name])));
  const text = allocate(input.length);
  const lengths = allocate(12);
  const board = allocate(24);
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
    let status = native._js_solve(text, input.length, best, board, out, capacity, lengths);
    if (status < 0) {
      const [a, b, c] = native.HEAPU32.subarray(lengths >> 2, (lengths >> 2) + 3);
      native._free(out);
      out = 0;
      capacity = a + b + c;
      out = allocate(capacity);
      status = native._js_solve(text, input.length, best, board, out, capacity, lengths);
    }
    // Views taken after the calls: memory that grew has a new buffer.
    const [a, b, c] = native.HEAPU32.subarray(lengths >> 2, (lengths >> 2) + 3);
    const piece = (from, length) => decoder.decode(native.HEAPU8.subarray(out + from, out + from + length));
    return { status, printed: piece(0, a), warning: piece(a, b), record: piece(a + b, c) + "\n" };
  } finally {
    native._free(text);
    native._free(lengths);
    native._free(board);
    for (const at of held) native._free(at);
    if (out !== 0) native._free(out);
  }
}

/**
 * Solves one frequency in MHz: a string exactly as the program reads its argument, or a
 * number as its shortest decimal text. Returns the --json record as a frozen object, plus
 * `report`, the exact text the program prints. Throws PllcfgError, with the program's
 * message and status, where the program prints a message; TypeError and RangeError for a
 * frequency that is no string or number, or an unknown plan.
 */
export function solve(frequency, options) {
  const { printed, record } = run(frequency, options);
  const fields = JSON.parse(record);
  if (fields.status !== 0) throw new PllcfgError(fields, printed);
  for (const name of ["output_low_speed_dividers", "input_range_codes"]) {
    Object.freeze(fields[name]);
  }
  return Object.freeze(Object.assign(fields, { report: printed }));
}
