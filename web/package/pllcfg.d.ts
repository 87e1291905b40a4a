// pllcfg for JavaScript: the divider ratios of the Si5328 clock multiplier.

/** "contract": the register contract's walk, as `pllcfg F` prints it. "best": as
 *  `pllcfg --best F`, the valid divider set whose input 2 comes closest to F as typed. */
export type Plan = "contract" | "best";

/** A frequency in MHz: a string read exactly as the program reads its argument, or a
 *  number taken as its shortest decimal text. */
export type Frequency = string | number | bigint;

export interface Options {
  plan?: Plan;
  /** With plan "best": the board, as --ref, --f3-min, --f3-max, --in1 and --out2.
   *  Input 2's frequency in MHz (0.008 to 808, default 114.285), the window both phase
   *  detectors' f3 must lie in, in kHz (from 2, the default, to none: null as in a
   *  record), and input 1's and output 2's frequencies in MHz (0.008 to 808, default
   *  the frequency solved); each a plain decimal, read as a frequency is. A board
   *  refused throws PllcfgError with status 2; an option not named here, TypeError. */
  reference?: Frequency;
  f3_min_khz?: Frequency;
  f3_max_khz?: Frequency | null;
  input1?: Frequency;
  output2?: Frequency;
  /** How far each output may lie from its frequency, in ppm (0 to 100, default 0:
   *  exact), as --tolerance; the record then carries the outputs' errors. */
  tolerance?: Frequency;
}

/** The `--json` record the program prints for a frequency it solves, and its report.
 *  Frequencies in MHz, f3 and LBW in kHz, errors in ppm. */
export interface PllcfgRecord {
  readonly argument: string;
  readonly status: 0;
  /** "best" in the best plan's records; absent for the contract's plan. */
  readonly plan?: "best";
  /** The board the plan was chosen on, when one was given: input 2's frequency (MHz)
   *  and the f3 window (kHz; null for no maximum). */
  readonly reference_mhz?: number;
  readonly f3_min_khz?: number;
  readonly f3_max_khz?: number | null;
  /** Input 1's and output 2's frequencies (MHz), when the board sets them. */
  readonly input1_mhz?: number;
  readonly output2_mhz?: number;
  /** With a tolerance given (0 too): the tolerance, and how far outputs 1 and 2 lie
   *  from their frequencies, (achieved - wanted) / wanted in ppm. */
  readonly tolerance_ppm?: number;
  readonly output1_error_ppm?: number;
  readonly output2_error_ppm?: number;
  /** The text after the number that was not read; absent when there is none. */
  readonly unread?: string;
  readonly frequency_mhz: number;
  readonly fosc_mhz: number;
  readonly f3_khz: number;
  readonly lbw_khz: number;
  /** Input 2's error against the frequency as the plan reads it (single precision for
   *  the contract). */
  readonly error_ppm: number;
  /** Input 2's error against the decimal exactly as typed, the one on which the plans
   *  compare; absent for a text of more than 19 significant digits. */
  readonly typed_error_ppm?: number;
  /** Present, true, where the contract's fosc for the decimal as typed lies just outside
   *  4850 to 5670 MHz. */
  readonly typed_fosc_outside_window?: true;
  readonly N1: number;
  readonly N1_HS: number;
  readonly NC1_LS: number;
  readonly N2: number;
  readonly N2_HS: number;
  readonly N2_LS: number;
  readonly N31: number;
  readonly N32: number;
  readonly N33: number;
  readonly N34: number;
  readonly output_low_speed_dividers: readonly [number, number, number, number];
  readonly input_range_codes: readonly [number, number, number, number];
  /** The exact text the program prints: banner and register report, CR LF line ends. */
  readonly report: string;
}

/** The `--json` record of a frequency the program answers with a message. */
export interface PllcfgErrorRecord {
  argument: string;
  status: 1 | 2;
  plan?: "best";
  reference_mhz?: number;
  f3_min_khz?: number;
  f3_max_khz?: number | null;
  input1_mhz?: number;
  output2_mhz?: number;
  tolerance_ppm?: number;
  unread?: string;
  error: string;
}

/** What the program answers with a message instead of a report: `message` is its
 *  message, `status` its exit status (1 no divider set by the contract's walk, or none
 *  for the best plan on its board, "No plan ..."; 2 no number or out of range, or a
 *  board refused). For a board refused, which has no `--json` record, `record` holds
 *  the argument, the status and the message, which names the options as the caller
 *  does: input1 where the program says --in1. */
export class PllcfgError extends Error {
  readonly name: "PllcfgError";
  readonly status: 1 | 2;
  readonly record: PllcfgErrorRecord;
  /** What the program prints on standard output. */
  readonly printed: string;
}

/** What the program does for one frequency, whatever it is: never throws for any text. */
export interface Run {
  /** The exit status: 0, 1 or 2. */
  status: number;
  /** The text on standard output, CR LF line ends included. */
  printed: string;
  /** What standard error says, without its last line feed, one warning a line: text that
   *  was not read, then a best plan's f3 above 2 MHz on a board with no f3_max_khz (or a
   *  board refused: its message); "" when there is none. */
  warning: string;
  /** The `--json` line, with its line feed; "" for a board refused, for which the program
   *  prints none either (its message is the warning). */
  record: string;
}

/** The library's version, as "1.4.0". */
export const version: string;

/** Solves one frequency; throws PllcfgError where the program prints a message. */
export function solve(frequency: Frequency, options?: Options): PllcfgRecord;

/** Runs one frequency as `pllcfg [--best] F` and `pllcfg --json [--best] F` do. */
export function run(frequency: Frequency, options?: Options): Run;

/** The trade-off of one frequency, whatever it is: never throws for any text. */
export interface TradeOffRun {
  /** The exit status: 0, 1 or 2. */
  status: number;
  /** The table on standard output (or the message), CR LF line ends included. */
  printed: string;
  /** What standard error says, without its last line feed, one warning a line: text that
   *  was not read, then a best plan's f3 above 2 MHz on a board with no f3_max_khz (or a
   *  board refused: its message); "" when there is none. */
  warning: string;
  /** Every set's `--json` line, each with its line feed; "" for a board refused. */
  records: string;
  /** The report of the set asked for by its index; "" when none was asked for. */
  report: string;
}

/** The options of the trade-off: the board, as for the best plan; `plan` may only be
 *  "best". */
export type TradeOffOptions = Omit<Options, "plan"> & { plan?: "best" };

/** The trade-off between f3 and input 2's error for the best plan, as `pllcfg --json
 *  --best --trade-off F`: the divider sets no other beats on both, from the highest f3
 *  to the lowest error, whose set is solve's with { plan: "best" }. Each record's
 *  `report` is made when first read. Throws PllcfgError where the program prints a
 *  message. */
export function tradeOff(frequency: Frequency, options?: TradeOffOptions): PllcfgRecord[];

/** Runs one frequency as `pllcfg --best --trade-off F` and `pllcfg --json --best
 *  --trade-off F` do, with the report of set `index` (highest f3 first) when given. */
export function runTradeOff(frequency: Frequency, options?: TradeOffOptions,
                            index?: number): TradeOffRun;

/** The trade-off for a plot: f3 (kHz) and input 2's error (ppm) of every set, highest f3
 *  first, and the report and `--json` line of one set. */
export interface TradeOffPoints {
  /** The exit status: 0, 1 or 2. */
  status: number;
  /** The program's message when there is no set (status 1 or 2); "" otherwise. */
  printed: string;
  /** What standard error says, without its last line feed, one warning a line: text that
   *  was not read, then a best plan's f3 above 2 MHz on a board with no f3_max_khz (or a
   *  board refused: its message); "" when there is none. */
  warning: string;
  f3: Float64Array;
  error: Float64Array;
  /** The report and `--json` line (with its line feed) of set `index`; "" when none. */
  report: string;
  record: string;
}

/** The trade-off's f3 and error of every set, cheap for fronts of tens of thousands of
 *  sets, with the texts of set `index` alone. Never throws for any text. */
export function tradeOffPoints(frequency: Frequency, options?: TradeOffOptions,
                               index?: number): TradeOffPoints;

/** A divider set to check, by the report's names: N1_HS, NC1_LS, N2_HS, N2_LS, N31 and
 *  N32 needed; NC2_LS (default NC1_LS), N1 and N2 (checked as products) if you will.
 *  Each a whole number from 1 to 16777215 (N1_HS and N2_HS to 99); a name not among
 *  these is refused with the program's message. */
export interface Dividers {
  N1_HS: number | string;
  NC1_LS: number | string;
  NC2_LS?: number | string;
  N2_HS: number | string;
  N2_LS: number | string;
  N31: number | string;
  N32: number | string;
  N1?: number | string;
  N2?: number | string;
}

/** The board of a check, as for the best plan. */
export type CheckOptions = Omit<Options, "plan">;

/** The rules a set may break, as a check record names them. */
export type Rule = "N1_HS" | "NC1_LS" | "NC2_LS" | "N2_HS" | "N2_LS" | "N1" | "N2" | "fosc" |
  "f3" | "f3ref" | "output1" | "output2";

/** The `--json` record of a check, and its report: what the set produces with fosc
 *  locked to input 1, the rules it breaks, and how far each input may drift. */
export interface CheckRecord extends Omit<PllcfgRecord, "status" | "plan"> {
  /** 0 when the set keeps every rule, 1 when it breaks one. */
  readonly status: 0 | 1;
  readonly plan: "check";
  /** The rules broken; empty when it keeps them all. */
  readonly broken: readonly Rule[];
  /** What outputs 1 and 2 run at: fosc / (N1_HS x NC1_LS) and fosc / (N1_HS x NC2_LS). */
  readonly output1_actual_mhz: number;
  readonly output2_actual_mhz: number;
  /** [low, high] over which fosc stays from 4850 to 5670 MHz and that input's f3 in the
   *  window, in MHz and in ppm from the input's frequency; null where none does. */
  readonly input1_range_mhz: readonly [number, number] | null;
  readonly input2_range_mhz: readonly [number, number] | null;
  readonly input1_range_ppm: readonly [number, number] | null;
  readonly input2_range_ppm: readonly [number, number] | null;
  /** The exact text `pllcfg --check` prints: the report, a "Broken:" line per rule
   *  broken, the ranges; CR LF line ends. */
  readonly report: string;
}

/** Checks a divider set (an object, or a report's text) for one frequency on a board,
 *  as `pllcfg --json --check`; throws PllcfgError for a frequency, board or divider
 *  refused (status 2). A set that breaks a rule is a record of status 1. */
export function check(frequency: Frequency, dividers: Dividers | string,
                      options?: CheckOptions): CheckRecord;

/** Runs a check as `pllcfg [--json] --check [board] NAME=VALUE... F` does: status 0, 1
 *  or 2; for a board or divider refused no record, its message the warning. Throws
 *  only TypeError, for dividers or options of the wrong kind. */
export function runCheck(frequency: Frequency, dividers: Dividers | string,
                         options?: CheckOptions): Run;
