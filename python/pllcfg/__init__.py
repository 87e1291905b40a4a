"""The divider ratios of the Si5328 clock multiplier for one output frequency in MHz.

A thin layer on the pllcfg C library: each call gives exactly what the program gives for
the same frequency, its ``--json`` record and its printed report.

    >>> import pllcfg
    >>> record = pllcfg.solve("8.13")
    >>> record.N1_HS, record.NC1_LS, record.N2_HS, record.N2_LS, record.N31
    (6, 100, 4, 574350, 3829)
    >>> pllcfg.solve("8.13", plan="best").N2_LS
    81300
    >>> pllcfg.check("8.13", N1_HS=6, NC1_LS=100, N2_HS=4, N2_LS=81300, N31=1000, N32=1000).broken
    ('fosc', 'output1')
"""

from __future__ import annotations

import concurrent.futures
import dataclasses
import decimal
import json
import os
import re
import warnings
from typing import (Any, Dict, Iterable, List, Literal, Mapping, Optional, Tuple, Union,
                    overload)

try:
    from . import _native
except ImportError as error:  # pragma: no cover - what a user sees, not a test
    raise ImportError(
        "pllcfg's native module is not here: this is the package's source folder (python/ "
        "in the project), which Python finds first when run from inside it. Run Python "
        "from another folder, with the package installed (see the project's README).",
        name=__name__) from error

__version__: str = _native.version

__all__ = [
    "BoardError",
    "Check",
    "Error",
    "F3LimitWarning",
    "Frequency",
    "FrequencyError",
    "NoSolutionError",
    "Plan",
    "Record",
    "UnreadTextWarning",
    "check",
    "solve",
    "solve_many",
    "trade_off",
]

#: What ``solve`` reads: a text exactly as the program reads its argument, or a number,
#: taken as its shortest decimal text (``solve(8.13)`` is ``solve("8.13")``).
Frequency = Union[str, bytes, int, float, decimal.Decimal]
#: "contract": the register contract's walk, as ``pllcfg F`` prints it. "best": as
#: ``pllcfg --best F``, the valid divider set whose input 2 comes closest to F as typed.
Plan = Literal["contract", "best"]

# Beyond this many places either side of the point, a number is written with an
# exponent, which the program reads as well; the range ends long before.
_MOST_PLACES = 30


class Error(Exception):
    """A frequency the program answers with a message instead of a report.

    ``message`` is the program's message, ``status`` its exit status (1 or 2),
    ``argument`` the text read, ``report`` what the program prints on standard output,
    and ``as_dict()`` its ``--json`` record.
    """

    def __init__(self, record: dict[str, Any], report: str) -> None:
        super().__init__(record["error"])
        self.message: str = record["error"]
        self.status: int = record["status"]
        self.argument: str = record["argument"]
        self.report: str = report
        self._record = record

    def as_dict(self) -> dict[str, Any]:
        """The ``--json`` record the program prints for this frequency."""
        return json.loads(json.dumps(self._record))


class FrequencyError(Error, ValueError):
    """The text is no number, or a number outside 0.008 to 808 MHz (status 2)."""


class NoSolutionError(Error):
    """The register contract's walk finds no divider set (status 1), or the best plan none
    in the board's f3 window; on the default board the best plan always has one."""


class BoardError(Error, ValueError):
    """A board refused before any frequency is read (status 2): a reference, f3 minimum
    or maximum that is no plain decimal or out of range, a window whose minimum is above
    its maximum, or a board given to the contract's plan."""


class UnreadTextWarning(UserWarning):
    """Text after the number was not read; the program's warning names it."""


class F3LimitWarning(UserWarning):
    """A best plan on a board given without ``f3_max_khz`` took an f3, input 1's or
    input 2's, above 2 MHz: pllcfg knows only the chip's 2 kHz floor, and the upper limit
    of the board's phase detector is the caller's to give."""


@dataclasses.dataclass(frozen=True)
class Record:
    """One frequency solved: the ``--json`` record's fields, by their names.

    Frequencies are in MHz, f3 and LBW in kHz, errors in ppm, each the double the
    program prints. ``error_ppm`` is input 2's error against the frequency as the plan
    reads it (single precision for the contract), ``typed_error_ppm`` against the decimal
    exactly as typed: the one on which the plans compare.
    """

    argument: str
    status: int
    #: The text after the number that was not read, or None.
    unread: Optional[str]
    frequency_mhz: float
    fosc_mhz: float
    f3_khz: float
    lbw_khz: float
    error_ppm: float
    #: None for a text of more than 19 significant digits.
    typed_error_ppm: Optional[float]
    #: The contract's fosc for the frequency as typed lies just outside 4850 to 5670 MHz.
    typed_fosc_outside_window: bool
    N1: int
    N1_HS: int
    NC1_LS: int
    N2: int
    N2_HS: int
    N2_LS: int
    N31: int
    N32: int
    N33: int
    N34: int
    output_low_speed_dividers: Tuple[int, int, int, int]
    input_range_codes: Tuple[int, int, int, int]
    #: The plan that chose the dividers.
    plan: Plan
    #: The exact text the program prints: banner and register report, CR LF line ends.
    report: str = dataclasses.field(repr=False)
    #: The ``--json`` record line, without its line feed.
    json: str = dataclasses.field(repr=False)
    #: The board the best plan was chosen on, when one was given: input 2's frequency
    #: (MHz) and the f3 window (kHz; no maximum is None); None otherwise.
    reference_mhz: Optional[float] = None
    f3_min_khz: Optional[float] = None
    f3_max_khz: Optional[float] = None
    #: Input 1's and output 2's frequencies (MHz) when the board sets them; None at F.
    input1_mhz: Optional[float] = None
    output2_mhz: Optional[float] = None
    #: With ``tolerance`` given (0 too): the outputs' tolerance and how far outputs 1 and
    #: 2 lie from their frequencies, (achieved - wanted) / wanted, in ppm; None otherwise.
    tolerance_ppm: Optional[float] = None
    output1_error_ppm: Optional[float] = None
    output2_error_ppm: Optional[float] = None

    def as_dict(self) -> dict[str, Any]:
        """The ``--json`` record the program prints for this frequency."""
        return json.loads(self.json)

    def __getattr__(self, name: str) -> Any:
        # report and json, made when first read from the library's record, which the
        # native half keeps beside the text it points into: a sweep's Records cost a
        # fraction without them.
        if name in ("report", "json") and "_result" in self.__dict__:
            made = _native.format(self.__dict__["_result"], self.__dict__["_text"], name == "json")
            object.__setattr__(self, name, made)
            return made
        raise AttributeError(f"'Record' object has no attribute '{name}'")


def _decimal_text(number: decimal.Decimal) -> bytes:
    if not number.is_finite():
        return str(number).encode()
    sign, digits, exponent = number.as_tuple()
    kept = len(digits)
    while kept > 1 and digits[kept - 1] == 0:  # 8.130 is 8.13
        kept -= 1
    shortest = decimal.Decimal((sign, digits[:kept], int(exponent) + len(digits) - kept))
    if -_MOST_PLACES <= shortest.adjusted() <= _MOST_PLACES:
        return format(shortest, "f").encode()
    return str(shortest).encode()


def _text_of(frequency: Frequency) -> bytes:
    if isinstance(frequency, str):
        try:
            # Bytes that came in undecodable (os.fsdecode, sys.argv) go back as they were.
            return frequency.encode("utf-8", "surrogateescape")
        except UnicodeEncodeError:
            # A lone surrogate has no UTF-8 of its own: its code point's three bytes, which
            # the program reads as it reads any bytes that are not UTF-8.
            return frequency.encode("utf-8", "surrogatepass")
    if isinstance(frequency, (bytes, bytearray, memoryview)):
        return bytes(frequency)
    if isinstance(frequency, bool):
        raise TypeError("a frequency is a number or a text, not a bool")
    if isinstance(frequency, int):
        try:
            return str(int(frequency)).encode()
        except ValueError:
            # More digits than str() writes (4300): still a number, one far out of range,
            # and written shorter through Decimal, which has no such limit.
            return _decimal_text(decimal.Decimal(int(frequency)))
    if isinstance(frequency, float):
        return _decimal_text(decimal.Decimal(repr(float(frequency))))
    if isinstance(frequency, decimal.Decimal):
        return _decimal_text(frequency)
    raise TypeError("a frequency is a str, bytes, int, float or decimal.Decimal, not "
                    + type(frequency).__name__)


def _is_best(plan: Plan) -> bool:
    if plan not in ("contract", "best"):
        raise ValueError(f"plan must be 'contract' or 'best', not {plan!r}")
    return plan == "best"


def _option_text(name: str, value: Frequency) -> bytes:
    """A board option's text, read as a frequency is; a value of the wrong type named by
    its option."""
    try:
        return _text_of(value)
    except TypeError as wrong:
        raise TypeError(f"{name}: {wrong}") from None


def _board_of(plan: Plan, reference: Optional[Frequency], f3_min_khz: Optional[Frequency],
              f3_max_khz: Optional[Frequency], input1: Optional[Frequency] = None,
              output2: Optional[Frequency] = None,
              tolerance: Optional[Frequency] = None) -> Optional[Tuple[Optional[bytes], ...]]:
    """The board's texts for the native half, read as a frequency is; None when no part
    is given. A board refused raises BoardError, before any frequency is solved."""
    parts = {"reference": reference, "f3_min_khz": f3_min_khz, "f3_max_khz": f3_max_khz,
             "input1": input1, "output2": output2, "tolerance": tolerance}
    if all(part is None for part in parts.values()):
        return None
    board = tuple(None if part is None else _option_text(name, part)
                  for name, part in parts.items())
    refused = _native.check_board(board, _is_best(plan))
    if refused is not None:
        raise BoardError({"argument": "", "status": 2, "error": _in_callers_terms(refused)}, "")
    return board


# The program's options, as a caller of this package names them.
_ARGUMENT_OF_OPTION = {"--ref": "reference", "--f3-min": "f3_min_khz",
                       "--f3-max": "f3_max_khz", "--in1": "input1", "--out2": "output2",
                       "--tolerance": "tolerance", "--check": "check()",
                       "--best": 'plan="best"'}


def _in_callers_terms(message: str) -> str:
    """The program's message for a board refused, in the names this package's caller
    wrote: input1 for --in1, plan="best" for --best. The value as given, between the
    message's first and last quotes, stays as it is."""
    def named(text: str) -> str:
        text = text.replace("error in options - ", "error in arguments - ")
        text = text.replace("error in option --", "error in argument --")
        return re.sub(r"--[a-z0-9-]+",
                      lambda option: _ARGUMENT_OF_OPTION.get(option.group(0), option.group(0)),
                      text)
    first, last = message.find('"'), message.rfind('"')
    if first == last:
        return named(message)
    return named(message[:first]) + message[first:last + 1] + named(message[last + 1:])


# The native half makes Records itself, past the frozen dataclass's __init__ (which sets
# each of its 33 fields through object.__setattr__): a sweep's records cost a fraction.
_native.configure(Record, tuple(field.name for field in dataclasses.fields(Record)))


def _record_of(solved: Any) -> Record:
    """The Record the native half made, or the Error it stands for; its warning given."""
    if type(solved) is Record:
        return solved
    exit_status, report, line, warning, record = solved
    if record is None:
        raise (NoSolutionError if exit_status == 1 else FrequencyError)(json.loads(line), report)
    # The program's warnings, one a line: text left unread, an f3 with no upper limit.
    for said in warning.split("\n") if warning else ():
        unread = said.startswith("pllcfg: warning: read ")
        warnings.warn(said, UnreadTextWarning if unread else F3LimitWarning, stacklevel=3)
    return record


# Below this many frequencies a share of a sweep stays on one thread: starting another
# costs about as much as solving a few frequencies.
_SHARE_PER_THREAD = 64


def _cores() -> int:
    """The cores this process may run on (taskset and containers limit them)."""
    try:
        return len(os.sched_getaffinity(0))
    except AttributeError:  # pragma: no cover - not on Linux
        return os.cpu_count() or 1


def _solve_all(texts: List[bytes], best: bool, board: Any) -> List[Any]:
    """Every text through the native half, spread over the cores: thread k takes every
    count-th text from k (neighbours in a sweep cost alike, so the shares come out even),
    each share in one call that lets go of the GIL."""
    count = min(_cores(), max(1, len(texts) // _SHARE_PER_THREAD))
    if count == 1:
        return _native.solve_many(texts, best, board)
    with concurrent.futures.ThreadPoolExecutor(count) as pool:
        shares = list(pool.map(lambda k: _native.solve_many(texts[k::count], best, board),
                               range(count)))
    solved: List[Any] = [None] * len(texts)
    for k, share in enumerate(shares):
        solved[k::count] = share
    return solved


def solve(frequency: Frequency, plan: Plan = "contract", *,
          reference: Optional[Frequency] = None, f3_min_khz: Optional[Frequency] = None,
          f3_max_khz: Optional[Frequency] = None, input1: Optional[Frequency] = None,
          output2: Optional[Frequency] = None, tolerance: Optional[Frequency] = None) -> Record:
    """Solves one frequency in MHz as ``pllcfg F`` (or ``pllcfg --best F``) does.

    For the best plan, ``reference`` (input 2's frequency in MHz), ``f3_min_khz``,
    ``f3_max_khz``, ``input1`` and ``output2`` (input 1's and output 2's frequencies in
    MHz, F by default) set the board as ``--ref``, ``--f3-min``, ``--f3-max``, ``--in1``
    and ``--out2`` do: each a str, int, float or Decimal read as the frequency is, a
    plain decimal. ``tolerance`` (ppm, 0 to 100) lets each output lie that far from its
    frequency, as ``--tolerance`` does; the Record then carries ``output1_error_ppm`` and
    ``output2_error_ppm``.

    Raises FrequencyError (also a ValueError) for a text that is no number or out of
    range, NoSolutionError where the contract's walk, or the best plan in the board's
    window, finds no divider set, BoardError (also a ValueError) for a board refused,
    each with the program's message and status; warns with UnreadTextWarning, as the
    program does, when text after the number was not read. The calculation runs
    without the GIL.
    """
    best = _is_best(plan)
    board = _board_of(plan, reference, f3_min_khz, f3_max_khz, input1, output2, tolerance)
    return _record_of(_native.solve(_text_of(frequency), best, board))


@overload
def solve_many(frequencies: Iterable[Frequency], plan: Plan = ...,
               *, errors: Literal["raise"] = ..., reference: Optional[Frequency] = ...,
               f3_min_khz: Optional[Frequency] = ...,
               f3_max_khz: Optional[Frequency] = ..., input1: Optional[Frequency] = ...,
               output2: Optional[Frequency] = ...,
               tolerance: Optional[Frequency] = ...) -> List[Record]: ...
@overload
def solve_many(frequencies: Iterable[Frequency], plan: Plan = ...,
               *, errors: Literal["return"], reference: Optional[Frequency] = ...,
               f3_min_khz: Optional[Frequency] = ...,
               f3_max_khz: Optional[Frequency] = ..., input1: Optional[Frequency] = ...,
               output2: Optional[Frequency] = ...,
               tolerance: Optional[Frequency] = ...) -> List[Union[Record, Error]]: ...
def solve_many(frequencies: Iterable[Frequency], plan: Plan = "contract",
               *, errors: Literal["raise", "return"] = "raise",
               reference: Optional[Frequency] = None, f3_min_khz: Optional[Frequency] = None,
               f3_max_khz: Optional[Frequency] = None, input1: Optional[Frequency] = None,
               output2: Optional[Frequency] = None,
               tolerance: Optional[Frequency] = None) -> List[Any]:
    """Solves every frequency, in order, in one call without the GIL, spread over the
    machine's cores: for sweeps. The board, as for ``solve``, is the whole sweep's: one
    refused raises BoardError whatever ``errors`` says.

    With ``errors="raise"`` the first frequency that fails raises its Error, as
    ``solve`` would; with ``errors="return"`` its Error takes its place in the list.
    """
    if errors not in ("raise", "return"):
        raise ValueError(f"errors must be 'raise' or 'return', not {errors!r}")
    if isinstance(frequencies, (str, bytes, bytearray)):
        # One text is not a sweep of its characters.
        raise TypeError("solve_many takes an iterable of frequencies; solve takes one")
    best = _is_best(plan)
    board = _board_of(plan, reference, f3_min_khz, f3_max_khz, input1, output2, tolerance)
    records: List[Any] = []
    for solved in _solve_all([_text_of(f) for f in frequencies], best, board):
        try:
            records.append(_record_of(solved))
        except Error as error:
            if errors == "raise":
                raise
            records.append(error)
    return records


def trade_off(frequency: Frequency, *, reference: Optional[Frequency] = None,
              f3_min_khz: Optional[Frequency] = None,
              f3_max_khz: Optional[Frequency] = None, input1: Optional[Frequency] = None,
              output2: Optional[Frequency] = None,
              tolerance: Optional[Frequency] = None) -> List[Record]:
    """The trade-off between f3 and input 2's error for the best plan, as
    ``pllcfg --json --best --trade-off F`` lists it: the divider sets that no other beats
    on both input 1's f3 and the error, one Record each, from the highest f3 to the lowest
    error; the last is ``solve(F, "best")``'s. The board as for ``solve``.

    Raises as ``solve`` does for the best plan: FrequencyError, NoSolutionError (no set in
    the window) or BoardError. Runs without the GIL.
    """
    board = _board_of("best", reference, f3_min_khz, f3_max_khz, input1, output2, tolerance)
    solved = _native.trade_off(_text_of(frequency), board)
    # Text left unread is one warning for the frequency, not one per set, and an f3 with
    # no upper limit is the best plan's: both from the last set, the best plan's.
    last = len(solved) - 1
    return [_record_of(one if k == last or type(one) is Record else one[4])
            for k, one in enumerate(solved)]


@dataclasses.dataclass(frozen=True)
class Check:
    """A divider set checked on a board, as ``pllcfg --json --check`` records it: what
    the set produces with the oscillator locked to input 1 (fosc = input 1 x N2 / N31),
    the rules it breaks, and how far each input may drift while fosc stays from 4850 to
    5670 MHz and that input's f3 in the window.

    Frequencies are in MHz, f3 and LBW in kHz, errors and drift in ppm, each the double
    the program prints.
    """

    argument: str
    #: 0 when the set keeps every rule, 1 when it breaks one.
    status: int
    #: The rules broken, as the record names them ("fosc", "output1", "N2_LS", ...);
    #: empty when the set keeps them all.
    broken: Tuple[str, ...]
    frequency_mhz: float
    fosc_mhz: float
    f3_khz: float
    lbw_khz: float
    error_ppm: float
    N1: int
    N1_HS: int
    NC1_LS: int
    NC2_LS: int
    N2: int
    N2_HS: int
    N2_LS: int
    N31: int
    N32: int
    #: What outputs 1 and 2 run at: fosc / (N1_HS x NC1_LS) and fosc / (N1_HS x NC2_LS).
    output1_actual_mhz: float
    output2_actual_mhz: float
    #: Each input's drift range, (low, high) in MHz and in ppm from its frequency; None
    #: where no frequency keeps both windows.
    input1_range_mhz: Optional[Tuple[float, float]]
    input2_range_mhz: Optional[Tuple[float, float]]
    input1_range_ppm: Optional[Tuple[float, float]]
    input2_range_ppm: Optional[Tuple[float, float]]
    #: The exact text the program prints: the report, its broken rules and ranges.
    report: str = dataclasses.field(repr=False)
    #: The ``--json`` record line, without its line feed.
    json: str = dataclasses.field(repr=False)

    @property
    def ok(self) -> bool:
        """Whether the set keeps every rule."""
        return self.status == 0

    def as_dict(self) -> dict[str, Any]:
        """The ``--json`` record the program prints for this check."""
        return json.loads(self.json)


# The names of a divider set, as the report prints them, and the largest value each takes
# (every divider of the chip is below 2^21; a value past its register's range is checked
# and breaks that rule). The first seven but NC2_LS are needed.
_DIVIDERS = {"N1_HS": 99, "NC1_LS": 16777215, "NC2_LS": 16777215, "N2_HS": 99,
             "N2_LS": 16777215, "N31": 16777215, "N32": 16777215, "N1": 16777215,
             "N2": 16777215}
_NEEDED = ("N1_HS", "NC1_LS", "N2_HS", "N2_LS", "N31", "N32")
_DIVIDER_LINE = re.compile(r"\r?([A-Za-z0-9_]+)=([^ \t]*?)\r?")

Dividers = Union[Mapping[str, Union[int, str]], "Record", Check, str]


def _named_dividers(dividers: Dividers) -> List[Tuple[str, Any]]:
    """The (name, value) pairs of a divider set given as a mapping, a Record or Check (its
    dividers, NC2_LS included), or a text whose lines NAME=VALUE name them (a report's
    lines are; its other lines are left)."""
    if isinstance(dividers, (Record, Check)):
        names = ("N1_HS", "NC1_LS", "N2_HS", "N2_LS", "N31", "N32", "N1", "N2")
        pairs = [(name, getattr(dividers, name)) for name in names]
        output2 = (dividers.output_low_speed_dividers[1] if isinstance(dividers, Record)
                   else dividers.NC2_LS)
        return pairs + [("NC2_LS", output2)]
    if isinstance(dividers, str):
        lines = (_DIVIDER_LINE.fullmatch(line) for line in dividers.split("\n"))
        return [(line.group(1), line.group(2)) for line in lines if line]
    if isinstance(dividers, Mapping):
        return list(dividers.items())
    raise TypeError("dividers are a mapping of names to values, a Record, a Check or a "
                    "report's text, not " + type(dividers).__name__)


def _divider_values(pairs: Iterable[Tuple[str, Any]]) -> Tuple[int, ...]:
    """The nine values the native half takes, 0 for those not given; ValueError or
    TypeError naming the divider that is unknown, given twice, missing or out of range."""
    given: Dict[str, int] = {}
    for name, value in pairs:
        if name not in _DIVIDERS:
            raise ValueError(f"unknown divider {name!r}: the names are "
                             + ", ".join(_DIVIDERS))
        if name in given:
            raise ValueError(f"{name} given twice")
        if isinstance(value, str) and value.isascii() and value.isdigit() and len(value) <= 9:
            value = int(value)
        if isinstance(value, bool) or not isinstance(value, int):
            raise TypeError(f"{name} is a whole number, not {value!r}")
        if not 1 <= value <= _DIVIDERS[name]:
            raise ValueError(f"{name} is a whole number from 1 to {_DIVIDERS[name]}, "
                             f"not {value}")
        given[name] = value
    for name in _NEEDED:
        if name not in given:
            raise ValueError(f"{name} is missing: " + ", ".join(_NEEDED[:-1])
                             + f" and {_NEEDED[-1]} are needed")
    return tuple(given.get(name, 0) for name in _DIVIDERS)


def check(frequency: Frequency, dividers: Optional[Dividers] = None, *,
          reference: Optional[Frequency] = None, f3_min_khz: Optional[Frequency] = None,
          f3_max_khz: Optional[Frequency] = None, input1: Optional[Frequency] = None,
          output2: Optional[Frequency] = None, **named: Union[int, str]) -> Check:
    """Checks a divider set for one frequency in MHz on a board, as ``pllcfg --check``
    does: which rules it breaks, what its outputs run at, and how far its inputs may
    drift.

    The set is given by name, ``check("8.13", N1_HS=6, NC1_LS=100, N2_HS=4,
    N2_LS=81300, N31=1000, N32=1000)``, or as ``dividers``: a mapping of the same names,
    a Record of a plan (``check(F, solve(F, "best"))``), or a report's text. N1_HS,
    NC1_LS, N2_HS, N2_LS, N31 and N32 are needed; NC2_LS is NC1_LS's unless given; N1 and
    N2, where given, are checked as products. The board as for ``solve``'s best plan.

    A set that breaks a rule is an answer, not an error: its Check has status 1 and
    names the rules in ``broken``. Raises ValueError or TypeError for a divider that is
    unknown, given twice, missing or no whole number in range, FrequencyError for a
    frequency text the program refuses, BoardError for a board refused.
    """
    pairs = [] if dividers is None else _named_dividers(dividers)
    values = _divider_values(pairs + list(named.items()))
    board = _board_of("best", reference, f3_min_khz, f3_max_khz, input1, output2)
    status, report, line, warning = _native.check(_text_of(frequency), board, values)
    record = json.loads(line)
    if status == 2:
        raise FrequencyError(record, report)
    if warning:
        warnings.warn(warning, UnreadTextWarning, stacklevel=2)
    fields: Dict[str, Any] = {field.name: record.get(field.name)
                              for field in dataclasses.fields(Check)}
    fields.update(broken=tuple(record["broken"]), NC2_LS=record["output_low_speed_dividers"][1],
                  report=report, json=line)
    for name in ("input1_range_mhz", "input2_range_mhz", "input1_range_ppm",
                 "input2_range_ppm"):
        fields[name] = None if record[name] is None else tuple(record[name])
    return Check(**fields)
